#include "arena/commands/fight_commands.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include <fmt/format.h>

namespace arena {
namespace {

constexpr double defaultTimeLimit = 600;
const char* const defaultAssets = "assets";

// What both sides share: the seed, the world, the time limit and the skills.
std::string runWords(const RunConfiguration& run, bool worldGiven) {
    std::string text = fmt::format(" --seed {}", run.seed);
    if (worldGiven) text += fmt::format(" --world {}x{}", run.world.width, run.world.height);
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

}  // namespace

std::string shellWord(const std::string& word) {
    const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::string_view("_./:=,+-@%").find(c) != std::string_view::npos;
    });
    if (plain) return word;
    std::string quoted = "'";
    for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string saveFightCommand(const RunConfiguration& side, bool worldGiven, int index, const std::string& path) {
    std::string text = fmt::format("kelvaro-arena --fights {}", index + 1) + runWords(side, worldGiven);
    if (side.assetsDirectory != defaultAssets) text += " --assets " + shellWord(side.assetsDirectory);
    return text + setWords(side) + fmt::format(" --save-fight {} {}", index, shellWord(path));
}

std::vector<std::string> watchCommands(const SidesGiven& sides, int index, const std::string& a, const std::string& b) {
    return {saveFightCommand(sides.baseline, sides.worldGiven, index, a),
            saveFightCommand(sides.candidate, sides.worldGiven, index, b),
            fmt::format("kelvaro --replay {} --beside {}", shellWord(a), shellWord(b))};
}

std::string explainCommand(const SidesGiven& sides, int index) {
    const RunConfiguration& base = sides.baseline;
    const RunConfiguration& cand = sides.candidate;
    std::string text = "kelvaro-arena explain";
    if (base.assetsDirectory != defaultAssets) text += " --baseline " + shellWord(base.assetsDirectory);
    if (cand.assetsDirectory != base.assetsDirectory) text += " --candidate " + shellWord(cand.assetsDirectory);
    text += setWords(cand) + runWords(base, sides.worldGiven);
    if (cand.skillA != base.skillA) text += fmt::format(" --candidate-skill-a {}", cand.skillA);
    if (cand.skillB != base.skillB) text += fmt::format(" --candidate-skill-b {}", cand.skillB);
    if (!sides.primary.empty()) text += " --primary " + sides.primary;
    return text + fmt::format(" --fight {}", index);
}

}  // namespace arena
