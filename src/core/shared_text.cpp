#include "core/shared_text.h"

#include <mutex>
#include <unordered_set>

namespace util {
namespace {

struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Texts are interned from the loading thread and the main thread alike.
struct Interned {
    std::mutex mutex;
    std::unordered_set<std::string, TextHash, std::equal_to<>> texts;  // node-based: a text never moves
};

Interned& interned() {
    static Interned table;
    return table;
}

const std::string& intern(std::string_view text) {
    auto& table = interned();
    const std::lock_guard lock{table.mutex};
    if (const auto found = table.texts.find(text); found != table.texts.end()) return *found;
    return *table.texts.emplace(text).first;
}

}  // namespace

SharedText::SharedText() {
    static const std::string& empty = intern({});
    text_ = &empty;
}

SharedText::SharedText(std::string_view text) : text_{&intern(text)} {}

}  // namespace util
