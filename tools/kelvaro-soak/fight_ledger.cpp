/*
 * Tracks which fighters are in a fight and judges how each fight ends. After every frame, observe
 * opens or extends an engagement for each fighter that is alive and not idle, and hands it to
 * close once that no longer holds. Closing adds to one of two counters or records a fault line,
 * and the engagement is then erased. The report functions read what is still open.
 */
#include "fight_ledger.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <magic_enum/magic_enum.hpp>

#include "core/components.h"
#include "world/world_state.h"

namespace soak {
namespace {

bool isDead(entt::entity e) { return registry.get<CombatantComponent>(e).isDead; }

// The task is left out when the index lies past the queue's end or the task is NONE, so a fighter
// without work still gets a line.
std::string describeFighter(entt::entity e) {
    const auto& location = registry.get<LocationComponent>(e);
    const auto& assigned = registry.get<AssignedTaskComponent>(e);
    const auto index = static_cast<std::size_t>(assigned.currentTaskIndex);
    auto text = fmt::format("{} {} at ({}, {})", entt::to_integral(e),
                            magic_enum::enum_name(registry.get<EntityStateComponent>(e).workerState), location.x,
                            location.y);
    if (registry.get<CombatantComponent>(e).isDead) text += " dead";
    if (index < assigned.taskQueue.size() && assigned.taskQueue[index].taskID != TaskID::NONE) {
        const auto& task = assigned.taskQueue[index];
        text += fmt::format(" task {} to ({}, {})", magic_enum::enum_name(task.taskID), task.targetLocation.x,
                            task.targetLocation.y);
    }
    return text;
}

float distance(entt::entity a, entt::entity b) {
    const auto& la = registry.get<LocationComponent>(a);
    const auto& lb = registry.get<LocationComponent>(b);
    return std::hypot(lb.x - la.x, lb.y - la.y);
}

}  // namespace

void FightLedger::observe(const std::vector<entt::entity>& fighters, float now) {
    for (const auto fighter : fighters) {
        const auto& combatant = registry.get<CombatantComponent>(fighter);
        const bool engaged =
            !combatant.isDead && registry.get<EntityStateComponent>(fighter).workerState != WorkerState::IDLE;
        const auto found = open_.find(fighter);
        if (engaged) {
            auto& engagement = found != open_.end() ? found->second : open_[fighter];
            // The iterator was taken before open_[fighter] inserted the entry, and a map insertion
            // leaves it unchanged, so it still tells a new engagement from a running one.
            if (found == open_.end()) engagement.since = now;
            // Opponents pile up over the frames, so one that has since dropped off the target list
            // is still judged when the fight closes.
            engagement.opponents.insert(combatant.listOfTargets.begin(), combatant.listOfTargets.end());
        } else if (found != open_.end()) {
            // close reads the entry by reference, so the erase has to come after it.
            close(fighter, found->second, now);
            open_.erase(found);
        }
    }
}

// The fighter's own death settles the matter before any opponent is looked at. Otherwise one dead
// opponent is enough to count the end as a death, even if the others are merely far away; an
// engagement that had no opponents counts as out of range.
void FightLedger::close(entt::entity fighter, const Engagement& engagement, float now) {
    if (isDead(fighter)) {
        ++endedByDeath_;
        return;
    }
    bool anOpponentDied = false;
    for (const auto opponent : engagement.opponents) {
        // An entity no longer in the registry counts as dead, and testing that first keeps isDead
        // from reading its components.
        if (!registry.valid(opponent) || isDead(opponent)) {
            anOpponentDied = true;
        } else if (distance(fighter, opponent) < range_) {
            faults_.push_back(fmt::format("t={:.1f}s: fighter {} left its fight while opponent {} lives {:.1f} tiles away",
                                          now, entt::to_integral(fighter), entt::to_integral(opponent),
                                          distance(fighter, opponent)));
            // A faulty end goes into neither counter, and only the first such opponent is
            // reported.
            return;
        }
    }
    if (anOpponentDied) {
        ++endedByDeath_;
    } else {
        ++endedOutOfRange_;
    }
}

std::vector<std::string> FightLedger::describeEngagedLongerThan(float seconds, float now) const {
    std::vector<std::string> lines;
    for (const auto& [fighter, engagement] : open_) {
        if (now - engagement.since <= seconds) continue;
        auto line = fmt::format("engaged {:.0f} s: {}; opponents:", now - engagement.since, describeFighter(fighter));
        const auto& targets = registry.get<CombatantComponent>(fighter).listOfTargets;
        // The set gives each opponent one entry, while the count runs over the raw list and so
        // shows repeated targets. For the list 7, 9, 7 the line names 7 as listed 2 times and 9
        // once.
        for (const auto opponent : std::set<entt::entity>(targets.begin(), targets.end())) {
            line += fmt::format(" [{}] listed {} times", describeFighter(opponent),
                                std::count(targets.begin(), targets.end(), opponent));
        }
        lines.push_back(line);
    }
    return lines;
}

// Gives 0 when no fight is open.
float FightLedger::longestOngoingSeconds(float now) const {
    float longest = 0;
    for (const auto& [fighter, engagement] : open_) longest = std::max(longest, now - engagement.since);
    return longest;
}

}  // namespace soak
