#include "combat/combatant_state.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>
#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "combat/narration.h"
#include "combat/traced_draws.h"
#include "content/content.h"
#include "core/components.h"
#include "core/draw_trace.h"
#include "services/events.h"
#include "services/random.h"
#include "world/world_state.h"

// States only change here, in the combat driver's recovery actions, and nowhere on a
// timer: a state's duration counts up every frame, but only a recalibration (after an
// attack or a recovery) acts on it. Entering a state restarts its duration; clearing it
// leaves the duration alone. Blood loss above the rules' maxBloodLoss kills for good; total
// pain (each open wound's pain weight, summed) above painFaintThreshold knocks out, and an
// unconscious or dead combatant that is not on the ground starts falling, landing on the
// ground at the first recalibration more than fallingDuration later (core/combat_rules.h).

namespace game {
namespace {

using CS = CombatantState;

struct ReadyRecovery {
    CS state;
    bool blockedWhileUnconscious;
    double CombatRules::*chance;
    const char* recovered;  // completes "[ECS] Combatant {name} "
    const char* botched;
};

// Asked to get ready for combat, a combatant tries to shake off each of these in turn.
const ReadyRecovery readyRecoveries[] = {
    {CS::UNCONSCIOUS, false, &CombatRules::chanceToRecoverUnconscious, "is unconscious. Recovering.",
     "is unconscious. Attempt to recover consciousness botched."},
    {CS::UNABLE_TO_BREATHE, false, &CombatRules::chanceToRecoverUnableToBreathe, "is unable to breathe. Recovering.",
     "is unable to breathe. Attempt to ready for combat botched."},
    {CS::OFF_BALANCE, true, &CombatRules::chanceToRecoverOffBalance, "is off balance. Recovering balance.",
     "is off balance. Attempt to ready for combat botched."},
    {CS::ON_GROUND, true, &CombatRules::chanceToRecoverOnGround, "is on ground. Recovering.",
     "is on ground. Attempt to ready for combat botched."},
    {CS::PINNED_TO_WALL, true, &CombatRules::chanceToRecoverPinnedToWall, "is pinned to wall. Recovering.",
     "is pinned to wall. Attempt to ready for combat botched."},
};

// Death leaves COMBAT_READY and VOMITING as they were.
const CS clearedOnDeath[] = {CS::UNCONSCIOUS, CS::ON_GROUND, CS::PINNED_TO_WALL, CS::UNABLE_TO_BREATHE, CS::STUNNED,
                             CS::BLEEDING,    CS::PARALYZED, CS::FALLING,        CS::OFF_BALANCE,      CS::FLYING};

// Fainting from pain clears every state but these.
const CS keptWhenFainting[] = {CS::ON_GROUND, CS::PINNED_TO_WALL, CS::UNABLE_TO_BREATHE, CS::STUNNED, CS::BLEEDING,
                               CS::UNCONSCIOUS, CS::PARALYZED, CS::FALLING, CS::OFF_BALANCE, CS::FLYING};

// A state missing from the map and one stored as false both count as not held, and asking adds no
// entry.
bool holds(const CombatantComponent& cc, CS state) {
    const auto found = cc.applicableStates.find(state);
    return found != cc.applicableStates.end() && found->second;
}

// A state never entered reads as 0, so it cannot pass a duration limit.
float durationOf(const CombatantComponent& cc, CS state) {
    const auto found = cc.stateDuration.find(state);
    return found == cc.stateDuration.end() ? 0.0f : found->second;
}

// Restarts the duration even when the state is already held, so callers check first where the
// running time must survive.
void enter(CombatantComponent& cc, CS state) {
    cc.applicableStates[state] = true;
    cc.stateDuration[state] = 0.0f;
}

void clear(CombatantComponent& cc, CS state) { cc.applicableStates[state] = false; }

// Added in the map's order; another order could round differently right at the limit.
float totalBloodLoss(const CombatantComponent& cc) {
    float total = 0;
    for (const auto& [part, lost] : cc.totalBloodLoss) total += lost;
    return total;
}

// Sums the enumerators' numeric values over every entry, so several pains in one body part all
// count. A total of 10 stays awake, 11 faints.
int totalPain(const CombatantComponent& cc) {
    int total = 0;
    for (const auto& [part, pains] : cc.painLevels) {
        for (const auto pain : pains) total += static_cast<int>(pain);
    }
    return total;
}

// Expects newState to be entered already and the combatant to have been down before it. Of
// ON_GROUND, PINNED_TO_WALL and OFF_BALANCE, only ON_GROUND is left, with a fresh duration. Any
// other new state passes through unchanged.
void replaceWithGround(CombatantComponent& cc, CS newState, const std::string& name) {
    switch (newState) {
        case CS::PINNED_TO_WALL:
            clear(cc, CS::OFF_BALANCE);
            enter(cc, CS::ON_GROUND);
            clear(cc, CS::PINNED_TO_WALL);
            SPDLOG_DEBUG("[ECS] Combatant {} is off balance or on ground. Replacing it with ON_GROUND.", name);
            break;
        case CS::OFF_BALANCE:
            clear(cc, CS::PINNED_TO_WALL);
            enter(cc, CS::ON_GROUND);
            clear(cc, CS::OFF_BALANCE);
            SPDLOG_DEBUG("[ECS] Combatant {} is pinned to wall or on ground. Replacing it with ON_GROUND, ignoring off "
                         "balance request.",
                         name);
            break;
        case CS::ON_GROUND:
            clear(cc, CS::OFF_BALANCE);
            clear(cc, CS::PINNED_TO_WALL);
            enter(cc, CS::ON_GROUND);
            SPDLOG_DEBUG("[ECS] Combatant {} is off balance or pinned to wall. Replacing it with ON_GROUND.", name);
            break;
        default:
            break;
    }
}

// One Bernoulli draw per row whose condition holds, in row order.
void tryToGetReady(CombatantComponent& cc, const std::string& name) {
    for (const auto& row : readyRecoveries) {
        if (!holds(cc, row.state) || (row.blockedWhileUnconscious && holds(cc, CS::UNCONSCIOUS))) continue;
        const double chance = combatRules.*row.chance;
        const auto trial = rng::trial(chance);
        if (auto* r = trace::recorder()) {
            traced::trial(*r, trace::Decision::RECOVERY, name, std::string(magic_enum::enum_name(row.state)), trial.drawn,
                          chance, {traced::rule(row.chance)});
        }
        if (trial.success) {
            SPDLOG_DEBUG("[ECS] Combatant {} {}", name, row.recovered);
            clear(cc, row.state);
        } else {
            SPDLOG_DEBUG("[ECS] Combatant {} {}", name, row.botched);
            clear(cc, CS::COMBAT_READY);
        }
    }
}

void dieFromBloodLoss(entt::entity combatant, CombatantComponent& cc, const std::string& name) {
    narrate(fmt::format("[color:255:0:0]{} has died from blood loss.[/color]", name));
    SPDLOG_DEBUG("[ECS] Combatant {} has lost too much blood. Setting to dead.", name);
    // Read before the flag is overwritten: this function runs again for a combatant already dead,
    // and the death event must go out only on the change.
    const bool alreadyDead = cc.isDead;
    cc.isDead = true;
    for (const auto state : clearedOnDeath) clear(cc, state);
    if (auto* animations = registry.try_get<AnimationQueueComponent>(combatant)) {
        animations->defaultAnimation = animationsMap["combatant_dead"];
    }
    if (!alreadyDead) event::dispatcher.trigger(event::CreatureDiedEvent{combatant});
}

void faintFromPain(CombatantComponent& cc, const std::string& name) {
    SPDLOG_DEBUG("[ECS] Combatant {} is in too much pain. Setting to unconscious.", name);
    // Set without enter, so repeated recalibrations under the same pain do not restart the
    // duration of UNCONSCIOUS.
    cc.applicableStates[CS::UNCONSCIOUS] = true;
    for (auto& [state, active] : cc.applicableStates) {
        if (std::find(std::begin(keptWhenFainting), std::end(keptWhenFainting), state) == std::end(keptWhenFainting)) {
            active = false;
        }
    }
}

}  // namespace

void attemptToApplyNewState(entt::entity combatant, CombatantState newState) {
    auto& cc = registry.get<CombatantComponent>(combatant);
    const auto& name = registry.get<InfoComponent>(combatant).name;
    // Asking again for a held state leaves its duration running and, for COMBAT_READY, rolls no
    // recoveries.
    if (holds(cc, newState)) {
        SPDLOG_DEBUG("[ECS] Combatant {} is already in state {}", name, magic_enum::enum_name(newState));
        return;
    }
    // Must be read before newState is entered; otherwise a first OFF_BALANCE would count as
    // already down and turn into ON_GROUND at once.
    const bool wasDown = holds(cc, CS::ON_GROUND) || holds(cc, CS::PINNED_TO_WALL) || holds(cc, CS::OFF_BALANCE);

    SPDLOG_DEBUG("[ECS] Combatant {} is now in state {}", name, magic_enum::enum_name(newState));
    enter(cc, newState);

    if (wasDown) replaceWithGround(cc, newState, name);
    // Someone lying down cannot fall, so the request becomes FLYING, whose duration starts at 0
    // for the flight limit in recalibration.
    if (holds(cc, CS::ON_GROUND) && newState == CS::FALLING) {
        clear(cc, CS::FALLING);
        enter(cc, CS::FLYING);
        clear(cc, CS::ON_GROUND);
        SPDLOG_DEBUG("[ECS] Combatant {} is on ground. Replacing FALLING with FLYING.", name);
    }
    if (newState == CS::COMBAT_READY) tryToGetReady(cc, name);
}

// Losses of 12.5 and 7.5 total exactly 20 and are survived; 12.5 and 8 are not.
bool dieIfBledOut(entt::entity combatant) {
    auto& cc = registry.get<CombatantComponent>(combatant);
    if (!bledOut(totalBloodLoss(cc))) return false;
    dieFromBloodLoss(combatant, cc, registry.get<InfoComponent>(combatant).name);
    return true;
}

void recalibrateCombatantState(entt::entity combatant) {
    if (dieIfBledOut(combatant)) return;
    auto& cc = registry.get<CombatantComponent>(combatant);
    const auto& name = registry.get<InfoComponent>(combatant).name;

    const int pain = totalPain(cc);
    SPDLOG_DEBUG("[ECS] Total pain for combatant {} is {}", name, pain);
    if (static_cast<float>(pain) > combatRules.painFaintThreshold) faintFromPain(cc, name);

    if ((cc.isDead || holds(cc, CS::UNCONSCIOUS)) && !holds(cc, CS::ON_GROUND) && !holds(cc, CS::FALLING)) {
        SPDLOG_DEBUG("[ECS] Combatant {} is dead or unconscious but not on the ground or falling. Setting to falling.",
                     name);
        enter(cc, CS::FALLING);
    }
    if (holds(cc, CS::FALLING) && durationOf(cc, CS::FALLING) > combatRules.fallingDuration) {
        SPDLOG_DEBUG("[ECS] Combatant {} has been falling for too long. Setting to on ground.", name);
        enter(cc, CS::ON_GROUND);
        clear(cc, CS::FALLING);
        clear(cc, CS::FLYING);
        clear(cc, CS::OFF_BALANCE);
    }
    if (holds(cc, CS::FLYING) && durationOf(cc, CS::FLYING) > combatRules.maxFlyingDuration) {
        SPDLOG_DEBUG("[ECS] Combatant {} has been flying for too long. Setting to off balance.", name);
        enter(cc, CS::OFF_BALANCE);
        clear(cc, CS::FLYING);
    }
    if (holds(cc, CS::UNABLE_TO_BREATHE) && durationOf(cc, CS::UNABLE_TO_BREATHE) > combatRules.maxUnableToBreatheDuration) {
        SPDLOG_DEBUG("[ECS] Combatant {} has been unable to breathe for too long. Setting to unconscious.", name);
        enter(cc, CS::UNCONSCIOUS);
        clear(cc, CS::UNABLE_TO_BREATHE);
    }
}

// The worst pain is the highest enumerator in the part's list. An empty list is turned away first
// because max_element would give an end iterator that must not be dereferenced.
std::string getPainStringForBodyPart(entt::entity combatant, BodyPart bodyPart) {
    const auto& painLevels = registry.get<CombatantComponent>(combatant).painLevels;
    const auto found = painLevels.find(bodyPart);
    if (found == painLevels.end() || found->second.empty()) return {};
    return std::string(magic_enum::enum_name(*std::max_element(found->second.begin(), found->second.end())));
}

}  // namespace game
