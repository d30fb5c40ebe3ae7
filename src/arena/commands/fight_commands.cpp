#include "arena/commands/fight_commands.h"


#include <algorithm>

#include <fmt/format.h>

namespace arena {
namespace {

constexpr double defaultTimeLimit = 600;
const char* const defaultAssets = "assets";

// What both sides share: the seed, the world, the time limit and the skills.
std::string runWords(const RunConfiguration& run, bool worldNamed) {
    std::string text = fmt::format(" --seed {}", run.seed);
    if (worldNamed) text += fmt::format(" --world {}x{}", run.world.width, run.world.height);
    if (run.timeLimitSeconds != defaultTimeLimit) text += fmt::format(" --time-limit {}", run.timeLimitSeconds);
    if (run.skillA != 0) text += fmt::format(" --skill-a {}", run.skillA);
    if (run.skillB != 0) text += fmt::format(" --skill-b {}", run.skillB);
    return text;
}

std::string setWords(const RunConfiguration& run) {
    std::string text;
    for (const auto& setting : run.overrides) text += " --set " + shellWord(setting.text());
    return text;
}

bool namesWorld(const FightSides& sides) { return !setsWorld(sides.baseline) && !setsWorld(sides.candidate); }

}  // namespace

bool setsWorld(const RunConfiguration& side) {
    return std::any_of(side.overrides.begin(), side.overrides.end(), [](const overrides::Override& o) {
        return o.file == "config.json" && o.pointer.starts_with("/world_data");
    });
}

std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                               "0123456789_./:=,+-%@") == std::string::npos;
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string saveFightCommand(const RunConfiguration& side, bool worldNamed, int index, const std::string& path) {
    std::string text = fmt::format("kelvaro-arena --fights {}", index + 1) + runWords(side, worldNamed);
    if (side.assetsDirectory != defaultAssets) text += " --assets " + shellWord(side.assetsDirectory);
    return text + setWords(side) + fmt::format(" --save-fight {} {}", index, shellWord(path));
}

std::vector<std::string> watchCommands(const FightSides& sides, int index, const std::string& a, const std::string& b) {
    return {saveFightCommand(sides.baseline, namesWorld(sides), index, a),
            saveFightCommand(sides.candidate, namesWorld(sides), index, b),
            fmt::format("kelvaro --replay {} --beside {}", shellWord(a), shellWord(b))};
}

std::string explainCommand(const FightSides& sides, int index) {
    const RunConfiguration& base = sides.baseline;
    const RunConfiguration& cand = sides.candidate;
    std::string text = "kelvaro-arena explain";
    if (base.assetsDirectory != defaultAssets) text += " --baseline " + shellWord(base.assetsDirectory);
    if (cand.assetsDirectory != base.assetsDirectory) text += " --candidate " + shellWord(cand.assetsDirectory);
    text += setWords(cand) + runWords(base, namesWorld(sides));
    if (cand.skillA != base.skillA) text += fmt::format(" --candidate-skill-a {}", cand.skillA);
    if (cand.skillB != base.skillB) text += fmt::format(" --candidate-skill-b {}", cand.skillB);
    if (!sides.primary.empty()) text += " --primary " + sides.primary;
    return text + fmt::format(" --fight {}", index);
}

}  // namespace arena
