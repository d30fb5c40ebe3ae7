// The combat files from memory: the first byte picks the state chances, the wound chances
// or the actions per state, the rest is that file's text for its checker rule.
#include "content_fuzz.h"

namespace {

struct CombatFile {
    const char* path;
    fuzzing::CheckRule rule;
};

const CombatFile files[] = {
    {"raws/en/combat_action_to_state_map.json", content_check::checkStateChances},
    {"raws/en/combat_attack_wounds_map.json", content_check::checkWoundChances},
    {"raws/en/combat_available_actions_per_state.json", content_check::checkActionsPerState},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& file = files[fuzzing::pick(data, std::size(files))];
    fuzzing::contentFile(fuzzing::text(data + 1, size - 1), file.path, file.rule, {}, [](const json&) {});
    return 0;
}
