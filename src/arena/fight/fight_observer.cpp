#include "arena/fight/fight_observer.h"

#include <utility>

#include "core/components.h"
#include "core/vocabulary_tables.h"
#include "world/world_state.h"

namespace arena {

// What the fighters already carry at this point is the baseline and is never counted.
FightObserver::FightObserver(entt::entity sideA, entt::entity sideB) : fighters_{look(sideA), look(sideB)} {}

void FightObserver::onTurn(game::ActionEvent action, const game::ActionEventResult& result) {
    ++record_.turns;
    actions_.add(action);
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
        woundsByAction_.add(action);
    }
    if (result.resultingBreakableBodyPart != game::BreakableBodyPart::NONE) {
        innerDamage_.add(result.resultingBreakableBodyPart);
    }
}

void FightObserver::afterFrame() {
    for (Seen& seen : fighters_) compare(seen);
}

FightRecord& FightObserver::record() {
    actions_.into(record_.actions);
    woundsByAction_.into(record_.woundsByAction);
    innerDamage_.into(record_.innerDamage);
    statesEntered_.into(record_.statesEntered);
    record_.wounds.clear();
    for (std::size_t i = 0; i < wounds_.size(); ++i) {
        const auto part = magic_enum::enum_value<game::BodyPart>(i);
        wounds_[i].forEach([&](game::WoundType wound, int count) {
            record_.wounds.emplace_hint(record_.wounds.end(), std::pair{part, wound}, count);
        });
    }
    return record_;
}

FightObserver::Seen FightObserver::look(entt::entity fighter) {
    const auto& combatant = std::as_const(registry).get<CombatantComponent>(fighter);
    Seen seen{fighter, combatant.applicableStates};
    for (const auto& [part, wounds] : combatant.wounds) seen.woundCounts[static_cast<std::size_t>(part)] = wounds.size();
    return seen;
}

void FightObserver::compare(Seen& seen) {
    const auto& combatant = std::as_const(registry).get<CombatantComponent>(seen.fighter);
    // Most frames change no state: one pass over the flat copy says so.
    if (!(combatant.applicableStates == seen.states)) {
        for (const auto& [state, holds] : combatant.applicableStates) {
            // A state missing from the map holds no more than one that is off.
            if (holds && !(seen.states.contains(state) && seen.states.at(state))) statesEntered_.add(state);
        }
        seen.states = combatant.applicableStates;
    }
    // Wounds are only ever appended, so the new ones are those past the count seen before.
    for (const auto& [part, wounds] : combatant.wounds) {
        std::size_t& counted = seen.woundCounts[static_cast<std::size_t>(part)];
        for (std::size_t i = counted; i < wounds.size(); ++i) wounds_[static_cast<std::size_t>(part)].add(wounds[i]);
        counted = wounds.size();
    }
}

}  // namespace arena
