// Enumerator names to enumerators through a hash table, for the readers of fight records: a
// merge looks up tens of millions of them.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>

#include <magic_enum/magic_enum.hpp>

namespace arena {

template <typename Enum>
std::optional<Enum> enumNamed(std::string_view name) {
    static const auto table = [] {
        std::unordered_map<std::string_view, Enum> names;
        for (const auto& [value, text] : magic_enum::enum_entries<Enum>()) names.emplace(text, value);
        return names;
    }();
    const auto found = table.find(name);
    if (found == table.end()) return std::nullopt;
    return found->second;
}

}  // namespace arena
