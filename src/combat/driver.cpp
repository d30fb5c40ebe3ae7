#include "combat/driver.h"

#include <algorithm>
#include <utility>

#include <spdlog/spdlog.h>

#include "combat/cave_opponents.h"
#include "combat/combatant_state.h"
#include "combat/vitals.h"
#include "core/components.h"
#include "services/events.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace game {

entt::entity findCombatantinRange(entt::entity combatant, float range) {
    const auto& here = registry.get<LocationComponent>(combatant);
    for (const auto other : registry.view<LocationComponent, CombatantComponent>()) {
        if (other == combatant) continue;
        const auto& candidate = registry.get<CombatantComponent>(other);
        if (!candidate.canAttack || candidate.isDead) continue;
        const auto& there = registry.get<LocationComponent>(other);
        if (util::getDistance(here.x, here.y, there.x, there.y) < range) return other;
    }
    return entt::null;
}

}  // namespace game

namespace combat {

float combatUpdateTimer = 0;
float searchRange = opponentSearchRange;

namespace {

// The world's opponent rule: by path in the cave, the first in range on the open floor.
entt::entity opponentFor(entt::entity entity) {
    return seekOpponentsByPath ? nearestOpponentByPath(entity) : game::findCombatantinRange(entity, searchRange);
}

// Whether opponentFor finds anyone; in the cave, without measuring the paths to them.
bool hasOpponent(entt::entity entity) {
    return seekOpponentsByPath ? hasOpponentByPath(entity) : game::findCombatantinRange(entity, searchRange) != entt::null;
}

}  // namespace

// Vitals run for every living combatant every frame. Once an idle attacker has to
// wait for the assignment timer, the rest of the frame assigns nothing.
void updateCombatants(float delta) {
    combat::bloodLossTimer += delta;
    bool assignmentsClosed = false;
    for (const auto entity : registry.view<CombatantComponent>()) {
        auto& combatant = registry.get<CombatantComponent>(entity);
        if (combatant.isDead) continue;
        game::updateCombatantVitals(entity, delta);
        if (combatant.isDead || assignmentsClosed) continue;
        if (!combatant.canAttack) {
            event::dispatcher.trigger(event::CannotAttackEvent{entity});
            continue;
        }
        combatUpdateTimer += delta;
        // Only an idle attacker is sent off: the search is for it alone.
        const auto* state = registry.try_get<EntityStateComponent>(entity);
        if (state != nullptr && state->workerState != WorkerState::IDLE) continue;
        if (!hasOpponent(entity)) {
            SPDLOG_DEBUG("No target found for combatant {}", entity);
            continue;
        }
        if (registry.get<EntityStateComponent>(entity).workerState != WorkerState::IDLE) continue;
        if (combatUpdateTimer < secondsBetweenAssignments) {
            assignmentsClosed = true;
            continue;
        }
        combatUpdateTimer = 0;
        // Which opponent is only worked out once it is sent off.
        event::dispatcher.trigger(event::SeekOutCombatEvent{entity, opponentFor(entity)});
    }
}

// Walks the combatants as updateCombatants does, noting what a step would change.
QuietSteps::QuietSteps(float delta, int most) : delta_{delta} {
    bool assignmentsClosed = false;
    for (const auto entity : registry.view<CombatantComponent>()) {
        auto& combatant = registry.get<CombatantComponent>(entity);
        if (combatant.isDead) continue;
        if (!note(entity, combatant)) return;
        if (assignmentsClosed) continue;
        if (!combatant.canAttack) {
            standingDown_.push_back(entity);
            continue;
        }
        ++assignmentTimerTurns_;
        // Only an idle attacker with a target goes further: it is sent off, or it waits.
        const auto* state = registry.try_get<EntityStateComponent>(entity);
        if (state == nullptr) return;
        if (state->workerState != WorkerState::IDLE) continue;
        if (!hasOpponent(entity)) continue;
        assignmentWaits_ = true;
        assignmentsClosed = true;
    }
    countSteps(most);
}

// The values the combatant's vitals advance; false when a step would add an entry to a map.
bool QuietSteps::note(entt::entity, CombatantComponent& combatant) {
    for (const auto& [state, active] : combatant.applicableStates) {
        if (!active) continue;
        const auto duration = combatant.stateDuration.find(state);
        if (duration == combatant.stateDuration.end()) return false;
        durations_.push_back(&duration->second);
    }
    if (combatant.bloodLossRatePerSecond.empty()) return true;
    Bleeder bleeder{losses_.size(), 0, wounds_.size(), 0};
    for (auto& [part, lost] : combatant.totalBloodLoss) losses_.push_back(&lost);
    bleeder.endLoss = losses_.size();
    for (const auto& [part, rate] : combatant.bloodLossRatePerSecond) {
        const auto lost = combatant.totalBloodLoss.find(part);
        if (lost == combatant.totalBloodLoss.end()) return false;
        const auto at = std::find(losses_.begin() + static_cast<std::ptrdiff_t>(bleeder.firstLoss), losses_.end(), &lost->second);
        wounds_.push_back({&lost->second, rate, static_cast<std::size_t>(at - losses_.begin())});
    }
    bleeder.endWound = wounds_.size();
    bleeders_.push_back(bleeder);
    return true;
}

// The steps before one that acts, counted on copies with the vitals' and the driver's own arithmetic.
void QuietSteps::countSteps(int most) {
    count_ = most;
    const auto before = [&](float value, auto due) {
        int steps = 0;
        while (steps < count_ && !due(value)) ++steps;
        count_ = steps;
    };
    if (!bleeders_.empty()) {
        before(bloodLossTimer, [&](float& timer) {
            timer += delta_;
            return game::bloodSplatterDue(timer);
        });
    }
    if (assignmentWaits_) {
        before(combatUpdateTimer, [&](float& timer) {
            for (int turn = 0; turn < assignmentTimerTurns_; ++turn) timer += delta_;
            return !(timer < secondsBetweenAssignments);
        });
    }
    for (const auto& bleeder : bleeders_) countStepsBeforeBleedingOut(bleeder);
}

// Losses only grow, and a float sum of growing terms only grows: a combatant still alive after
// count_ steps was alive after each of them. Only otherwise are the steps taken one by one.
void QuietSteps::countStepsBeforeBleedingOut(const Bleeder& bleeder) {
    boost::container::small_vector<float, 16> losses(bleeder.endLoss - bleeder.firstLoss);
    const auto reset = [&] {
        for (std::size_t l = bleeder.firstLoss; l < bleeder.endLoss; ++l) losses[l - bleeder.firstLoss] = *losses_[l];
    };
    const auto bleedFor = [&](int steps) {
        for (std::size_t w = bleeder.firstWound; w < bleeder.endWound; ++w) {
            float& lost = losses[wounds_[w].loss - bleeder.firstLoss];
            for (int step = 0; step < steps; ++step) game::bleed(lost, wounds_[w].ratePerSecond, delta_);
        }
    };
    const auto bledOut = [&] {
        float total = 0;
        for (const float lost : losses) total += lost;
        return game::bledOut(total);
    };
    bool growing = delta_ >= 0;
    for (std::size_t w = bleeder.firstWound; w < bleeder.endWound; ++w) growing = growing && wounds_[w].ratePerSecond >= 0;
    reset();
    if (growing) {
        bleedFor(count_);
        if (!bledOut()) return;
        reset();
    }
    for (int steps = 0; steps < count_; ++steps) {
        bleedFor(1);
        if (bledOut()) {
            count_ = steps;
            return;
        }
    }
}

void QuietSteps::advance(int steps) const {
    // Each value gets its own additions in its own order; taking a step of all of them at a
    // time lets the processor overlap them instead of waiting for one sum after another.
    boost::container::small_vector<float, 16> durations(durations_.size());
    for (std::size_t i = 0; i < durations_.size(); ++i) durations[i] = *durations_[i];
    boost::container::small_vector<float, 16> losses(wounds_.size());
    for (std::size_t i = 0; i < wounds_.size(); ++i) losses[i] = *wounds_[i].lost;
    float splatterTimer = bloodLossTimer;
    float assignmentTimer = combatUpdateTimer;
    for (int step = 0; step < steps; ++step) {
        splatterTimer += delta_;
        for (float& duration : durations) game::lastLonger(duration, delta_);
        for (std::size_t i = 0; i < losses.size(); ++i) game::bleed(losses[i], wounds_[i].ratePerSecond, delta_);
        for (int turn = 0; turn < assignmentTimerTurns_; ++turn) assignmentTimer += delta_;
    }
    for (std::size_t i = 0; i < durations_.size(); ++i) *durations_[i] = durations[i];
    for (std::size_t i = 0; i < wounds_.size(); ++i) *wounds_[i].lost = losses[i];
    bloodLossTimer = splatterTimer;
    combatUpdateTimer = assignmentTimer;
}

}  // namespace combat
