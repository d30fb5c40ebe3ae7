#include "arena/evaluation/override_checks.h"

#include <stdexcept>

#include <fmt/format.h>

#include "content/overrides.h"

namespace arena {
namespace {

// Content values the arena never reads: an override of one would change nothing.
struct UnreadValue {
    const char* file;
    const char* pointer;
    const char* instead;
};
constexpr UnreadValue unreadValues[] = {
    {"config.json", "/seed", "the arena's seed is --seed"},
    {"config.json", "/render_data", "the arena opens no window"},
    {"config.json", "/fonts", "the arena opens no window"},
    {"config.json", "/global_tick_settings", "the arena runs no AI ticks"},
};
constexpr UnreadValue worldSize[] = {
    {"config.json", "/world_data/width", "--world gives the world's size"},
    {"config.json", "/world_data/height", "--world gives the world's size"},
};

bool within(const std::string& pointer, const std::string& outer) {
    return pointer.starts_with(outer) && (pointer.size() == outer.size() || pointer[outer.size()] == '/');
}

template <std::size_t N>
const UnreadValue* unread(const overrides::Override& o, const UnreadValue (&table)[N]) {
    for (const UnreadValue& value : table) {
        if (o.file == value.file && within(o.pointer, value.pointer)) return &value;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> overrideFaults(const LoadedRun& loaded) {
    const RunConfiguration& run = loaded.run();
    std::vector<std::string> faults;
    bool worldSet = false;
    for (const auto& o : run.overrides) {
        const UnreadValue* value = unread(o, unreadValues);
        if (value == nullptr && run.worldGiven()) value = unread(o, worldSize);
        if (value != nullptr) {
            faults.push_back(fmt::format("{}: the arena does not read {} {}: {}", o.option(), value->file, value->pointer,
                                         value->instead));
        }
        worldSet = worldSet || (o.file == "config.json" && within(o.pointer, "/world_data"));
    }
    if (!faults.empty()) return faults;
    faults = overrides::problems(loaded.content());
    if (faults.empty() && worldSet) {
        try {
            static_cast<void>(loaded.world());
        } catch (const std::exception& error) {
            std::string options;
            for (const auto& o : run.overrides) {
                if (o.file == "config.json" && within(o.pointer, "/world_data")) options += (options.empty() ? "" : ", ") + o.option();
            }
            faults.push_back(options + ": " + error.what());
        }
    }
    return faults;
}

}  // namespace arena
