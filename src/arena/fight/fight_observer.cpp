#include "arena/fight/fight_observer.h"

#include <utility>

#include "core/components.h"
#include "core/vocabulary_tables.h"
#include "world/world_state.h"

namespace arena {

FightObserver::FightObserver(entt::entity sideA, entt::entity sideB) : fighters_{look(sideA), look(sideB)} {}

void FightObserver::onTurn(game::ActionEvent action, const game::ActionEventResult& result) {
    ++record_.turns;
    ++record_.actions[action];
    if (!game::isActionOffensive(action)) return;
    ++record_.attacks;
    const auto& counter = result.counterResult;
    if (counter.countered && !counter.fumbled) ++record_.counters;
    if (counter.countered && counter.fumbled) ++record_.counterFumbles;
    if (!result.actionEventSuccessful) ++record_.attackerFumbles;
    if (result.environmentFumble && !result.actionEventSuccessful) ++record_.slips;
    // The wound drawn is only dealt when the attack neither fumbled nor was turned aside.
    if (result.resultingWound != game::WoundType::NONE && result.actionEventSuccessful &&
        !(counter.countered && !counter.fumbled)) {
        ++record_.woundsByAction[action];
    }
    if (result.resultingBreakableBodyPart != game::BreakableBodyPart::NONE) {
        ++record_.innerDamage[result.resultingBreakableBodyPart];
    }
}

void FightObserver::afterFrame() {
    for (Seen& seen : fighters_) compare(seen);
}

FightObserver::Seen FightObserver::look(entt::entity fighter) {
    Seen seen{fighter};
    const auto& combatant = std::as_const(registry).get<CombatantComponent>(fighter);
    for (const auto& [state, holds] : combatant.applicableStates) {
        if (const auto index = magic_enum::enum_index(state)) seen.states[*index] = holds;
    }
    for (const auto& [part, wounds] : combatant.wounds) {
        if (const auto index = magic_enum::enum_index(part)) seen.woundCounts[*index] = wounds.size();
    }
    return seen;
}

void FightObserver::compare(Seen& seen) {
    const auto& combatant = std::as_const(registry).get<CombatantComponent>(seen.fighter);
    // A state missing from the map holds no more than one that is off.
    decltype(seen.states) now{};
    for (const auto& [state, holds] : combatant.applicableStates) {
        const auto index = magic_enum::enum_index(state);
        if (!index) continue;
        if (holds && !seen.states[*index]) ++record_.statesEntered[state];
        now[*index] = holds;
    }
    seen.states = now;
    // Wounds are only ever appended, so the new ones are those past the count seen before.
    for (const auto& [part, wounds] : combatant.wounds) {
        const auto index = magic_enum::enum_index(part);
        if (!index) continue;
        std::size_t& counted = seen.woundCounts[*index];
        for (std::size_t i = counted; i < wounds.size(); ++i) ++record_.wounds[{part, wounds[i]}];
        counted = wounds.size();
    }
}

}  // namespace arena
