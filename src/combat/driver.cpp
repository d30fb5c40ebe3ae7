#include "combat/driver.h"

#include <algorithm>
#include <utility>

#include <spdlog/spdlog.h>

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
        const auto target = game::findCombatantinRange(entity, searchRange);
        if (target == entt::null) {
            SPDLOG_DEBUG("No target found for combatant {}", entity);
            continue;
        }
        if (registry.get<EntityStateComponent>(entity).workerState != WorkerState::IDLE) continue;
        if (combatUpdateTimer < secondsBetweenAssignments) {
            assignmentsClosed = true;
            continue;
        }
        combatUpdateTimer = 0;
        event::dispatcher.trigger(event::SeekOutCombatEvent{entity, target});
    }
}

// Walks the combatants as updateCombatants does, noting what a step would change.
QuietSteps::QuietSteps(float delta, int most) : delta_{delta} {
    bool assignmentsClosed = false;
    for (const auto entity : registry.view<CombatantComponent>()) {
        auto& combatant = registry.get<CombatantComponent>(entity);
        if (combatant.isDead) continue;
        Combatant& noted = combatants_.emplace_back();
        for (const auto& [state, active] : combatant.applicableStates) {
            if (!active) continue;
            const auto duration = combatant.stateDuration.find(state);
            if (duration == combatant.stateDuration.end()) return;  // the step would add it
            noted.durations.push_back(&duration->second);
        }
        for (const auto& [part, rate] : combatant.bloodLossRatePerSecond) {
            const auto lost = combatant.totalBloodLoss.find(part);
            if (lost == combatant.totalBloodLoss.end()) return;
            noted.wounds.push_back({&lost->second, rate});
        }
        if (!combatant.bloodLossRatePerSecond.empty()) {
            anyBleeding_ = true;
            for (auto& [part, lost] : combatant.totalBloodLoss) noted.losses.push_back(&lost);
        }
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
        if (game::findCombatantinRange(entity, searchRange) == entt::null) continue;
        assignmentWaits_ = true;
        assignmentsClosed = true;
    }
    countSteps(most);
}

// Steps on copies of the values the step's tests read, with the vitals' own arithmetic.
void QuietSteps::countSteps(int most) {
    float splatterTimer = bloodLossTimer;
    float assignmentTimer = combatUpdateTimer;
    std::vector<std::vector<float>> losses;
    std::vector<std::vector<std::pair<std::size_t, float>>> bleeding;
    for (const auto& combatant : combatants_) {
        auto& values = losses.emplace_back();
        auto& open = bleeding.emplace_back();
        for (const float* lost : combatant.losses) values.push_back(*lost);
        for (const auto& wound : combatant.wounds) {
            const auto at = std::find(combatant.losses.begin(), combatant.losses.end(), wound.lost);
            if (at != combatant.losses.end()) open.emplace_back(static_cast<std::size_t>(at - combatant.losses.begin()), wound.ratePerSecond);
        }
    }
    for (count_ = 0; count_ < most; ++count_) {
        splatterTimer += delta_;
        if (anyBleeding_ && game::bloodSplatterDue(splatterTimer)) return;
        for (std::size_t i = 0; i < combatants_.size(); ++i) {
            if (combatants_[i].losses.empty()) continue;
            auto& values = losses[i];
            for (const auto& [index, rate] : bleeding[i]) game::bleed(values[index], rate, delta_);
            float total = 0;
            for (const float lost : values) total += lost;
            if (game::bledOut(total)) return;
        }
        for (int turn = 0; turn < assignmentTimerTurns_; ++turn) assignmentTimer += delta_;
        if (assignmentWaits_ && !(assignmentTimer < secondsBetweenAssignments)) return;
    }
}

void QuietSteps::advance(int steps) const {
    for (int step = 0; step < steps; ++step) bloodLossTimer += delta_;
    for (const auto& combatant : combatants_) {
        for (float* duration : combatant.durations) {
            for (int step = 0; step < steps; ++step) game::lastLonger(*duration, delta_);
        }
        for (const auto& wound : combatant.wounds) {
            for (int step = 0; step < steps; ++step) game::bleed(*wound.lost, wound.ratePerSecond, delta_);
        }
    }
    for (int step = 0; step < steps; ++step) {
        for (int turn = 0; turn < assignmentTimerTurns_; ++turn) combatUpdateTimer += delta_;
    }
}

}  // namespace combat
