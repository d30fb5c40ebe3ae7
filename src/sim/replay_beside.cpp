#include "sim/replay_beside.h"

#include <stdexcept>

#include <fmt/format.h>

namespace sim {
namespace {

// The file that holds the parting, and the parting; the played file's when both hold the same.
std::pair<const std::string*, const std::optional<ReplayParting>*> partingOf(const Replay& played,
                                                                          const std::string& playedPath,
                                                                          const Replay& other,
                                                                          const std::string& otherPath) {
    if (played.parting || !other.parting) return {&playedPath, &played.parting};
    return {&otherPath, &other.parting};
}

}  // namespace

void checkBelongTogether(const Replay& played, const std::string& playedPath, const Replay& other,
                         const std::string& otherPath) {
    struct Key {
        const char* name;
        long long played;
        long long other;
    };
    const Key keys[] = {{"seed", played.runSeed, other.runSeed},
                        {"fight", played.fightIndex, other.fightIndex},
                        {"world_width", played.worldWidth, other.worldWidth},
                        {"world_height", played.worldHeight, other.worldHeight}};
    for (const auto& key : keys) {
        if (key.played == key.other) continue;
        throw std::runtime_error(fmt::format("{} and {} are not one fight: \"{}\" is {} in {} and {} in {}", playedPath,
                                             otherPath, key.name, key.played, playedPath, key.other, otherPath));
    }
    if (played.parting && other.parting && *played.parting != *other.parting) {
        throw std::runtime_error(fmt::format("{} and {} disagree on \"parting\": \"{}\" at {} against \"{}\" at {}",
                                             playedPath, otherPath, played.parting->draw,
                                             stepTime(played.parting->step), other.parting->draw,
                                             stepTime(other.parting->step)));
    }
    const auto [path, parting] = partingOf(played, playedPath, other, otherPath);
    if (!*parting) return;
    // The narrations cannot part before the draw that parted the fights.
    const auto lined = alignNarrations(played.lines, other.lines);
    const auto row = lined.partingRow();
    if (!row || (*parting)->step <= lined.rows()[*row].step) return;
    const int lineStep = lined.rows()[*row].step;
    throw std::runtime_error(fmt::format("{}: \"parting/step\": {} ({}) comes after the narrations of {} and {} part, "
                                         "at line {} ({})",
                                         *path, (*parting)->step, stepTime((*parting)->step), playedPath, otherPath,
                                         *row + 1, stepTime(lineStep)));
}

Beside::Beside(const Replay& played, std::string playedPath, Replay other, std::string otherPath)
    : playedPath_{std::move(playedPath)},
      otherPath_{std::move(otherPath)},
      parting_{played.parting ? played.parting : other.parting},
      otherTimeLimit_{other.timeLimitSeconds},
      otherEnd_{outcomeOf(other.lines, {}, timeLimitSteps(other.timeLimitSeconds)).endStep},
      alignment_{std::move(other.lines)} {}

void Beside::follow(const std::vector<ReplayLine>& played, int step, bool over,
                    const std::array<std::string, 2>& fighters) {
    for (; taken_ < played.size(); ++taken_) alignment_.addLeft(played[taken_]);
    if (over) {
        alignment_.closeAll();
    } else {
        alignment_.closeUpTo(step);
    }
    if (over && !playedOutcome_) playedOutcome_ = outcomeOf(played, fighters, step);
    if (!otherOutcome_ && (over || step >= otherEnd_)) {
        otherOutcome_ = outcomeOf(alignment_.right(), fighters, timeLimitSteps(otherTimeLimit_));
    }
}

}  // namespace sim
