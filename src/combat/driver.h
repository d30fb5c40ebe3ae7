// The combat driver: each frame every living combatant's vitals advance, and idle
// attackers are sent (an event::SeekOutCombatEvent) to walk up to an opponent within range.
#pragma once

#include <vector>

#include <boost/container/small_vector.hpp>

#include <kelvaro_ecs/ecs.hpp>

#include "core/components.h"
#include "world/world_state.h"  // game::isPaused

namespace game {

// The first other living attacker strictly closer than `range` tiles, or null.
entt::entity findCombatantinRange(entt::entity combatant, float range);

}  // namespace game

namespace combat {

// Seconds towards the next seek-out-combat assignment, shared by all combatants.
extern float combatUpdateTimer;

constexpr float opponentSearchRange = 10.0f;
// The range idle attackers search: opponentSearchRange on the open floor; the cave world's
// fighters start scattered, so there it spans the world.
extern float searchRange;
constexpr float secondsBetweenAssignments = 5.0f;

void updateCombatants(float delta);

// The coming steps in which updateCombatants(delta) would only let time pass, at most `most`:
// held states last longer, open wounds bleed and the shared timers grow, but no splatter is
// due, nobody bleeds out and no assignment is made. advance() then makes `steps` of them (no
// more than count()) with the very same arithmetic. Non-attackers are told each step that they
// cannot attack (event::CannotAttackEvent): whether that changes anything is for the caller to
// judge from standingDown(). Valid until anything else changes the combatants.
class QuietSteps {
public:
    QuietSteps(float delta, int most);
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] const auto& standingDown() const { return standingDown_; }
    void advance(int steps) const;

private:
    struct Bleeding {
        float* lost;
        float ratePerSecond;
        std::size_t loss;  // its place in losses_
    };
    // A bleeding combatant's parts: losses_[firstLoss, endLoss) in the order of the map, and
    // the wounds_[firstWound, endWound) that grow them.
    struct Bleeder {
        std::size_t firstLoss, endLoss, firstWound, endWound;
    };
    bool note(entt::entity entity, CombatantComponent& combatant);
    void countSteps(int most);
    void countStepsBeforeBleedingOut(const Bleeder& bleeder);

    float delta_;
    int count_ = 0;
    boost::container::small_vector<float*, 16> durations_;  // of the states held
    boost::container::small_vector<Bleeding, 16> wounds_;   // the parts losing blood
    boost::container::small_vector<float*, 24> losses_;     // every part's blood lost, of the bleeding combatants
    boost::container::small_vector<Bleeder, 4> bleeders_;
    boost::container::small_vector<entt::entity, 4> standingDown_;
    int assignmentTimerTurns_ = 0;  // how often a step adds delta to combatUpdateTimer
    bool assignmentWaits_ = false;  // an idle attacker with a target waits for that timer
};

}  // namespace combat
