/*
 * Fills a fight record from outside the fight. Turns are counted from their results as they come,
 * while states and wounds are found by comparing each fighter's component with what was last seen.
 * The constructor takes the first look, so whatever a fighter starts with is not counted.
 */
#include "arena/fight_observer.h"

#include "core/components.h"
#include "core/vocabulary_tables.h"
#include "world/world_state.h"

namespace arena {

FightObserver::FightObserver(entt::entity sideA, entt::entity sideB) : fighters_{look(sideA), look(sideB)} {}

void FightObserver::onTurn(game::ActionEvent action, const game::ActionEventResult& result) {
    ++record_.turns;
    ++record_.actions[action];
    // Turns and actions count for every action, the figures below only for offensive ones.
    if (!game::isActionOffensive(action)) return;
    ++record_.attacks;
    const auto& counter = result.counterResult;
    if (counter.countered && !counter.fumbled) ++record_.counters;
    if (counter.countered && counter.fumbled) ++record_.counterFumbles;
    if (!result.actionEventSuccessful) ++record_.attackerFumbles;
    // A slip was already counted as an attacker's fumble above, so slips never exceed those.
    if (result.environmentFumble && !result.actionEventSuccessful) ++record_.slips;
    if (result.resultingBreakableBodyPart != game::BreakableBodyPart::NONE) {
        ++record_.innerDamage[result.resultingBreakableBodyPart];
    }
}

void FightObserver::afterFrame() {
    for (Seen& seen : fighters_) compare(seen);
}

FightObserver::Seen FightObserver::look(entt::entity fighter) {
    const auto& combatant = registry.get<CombatantComponent>(fighter);
    Seen seen{fighter, combatant.applicableStates, {}};
    for (const auto& [part, wounds] : combatant.wounds) seen.woundCounts[part] = wounds.size();
    return seen;
}

void FightObserver::compare(Seen& seen) {
    const auto& combatant = registry.get<CombatantComponent>(seen.fighter);
    // Most frames change no state: comparing is cheaper than copying the map each time.
    if (seen.states != combatant.applicableStates) {
        for (const auto& [state, holds] : combatant.applicableStates) {
            const auto before = seen.states.find(state);
            // A state missing from the earlier map counts as not held.
            if (holds && (before == seen.states.end() || !before->second)) ++record_.statesEntered[state];
        }
        seen.states = combatant.applicableStates;
    }
    // Wounds are only ever appended, so the new ones are those past the count seen before.
    for (const auto& [part, wounds] : combatant.wounds) {
        // A part not seen before starts at 0. With 2 counted and 5 present, the wounds at 2, 3 and
        // 4 are added.
        std::size_t& counted = seen.woundCounts[part];
        for (std::size_t i = counted; i < wounds.size(); ++i) ++record_.wounds[{part, wounds[i]}];
        counted = wounds.size();
    }
}

}  // namespace arena
