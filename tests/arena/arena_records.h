// Hand-made fight records for the arena's statistics, file and worker tests.
#pragma once

#include <algorithm>

#include "arena/fight/fight.h"
#include "arena/fight/fight_record.h"
#include "arena/transport/records_file.h"

namespace testsupport {

// Fight `index` of a made-up run: outcome by index modulo 3, lengths growing with the index.
inline arena::FightRecord madeUpRecord(int index) {
    arena::FightRecord r;
    r.index = index;
    r.seed = 1000u + static_cast<std::uint32_t>(index);
    r.outcome = static_cast<arena::Outcome>(index % 3);
    r.cause = r.outcome == arena::Outcome::DRAW ? arena::EndCause::TIME_LIMIT : arena::EndCause::BLOOD_LOSS;
    r.frames = 600 * (index + 1);
    r.turns = 10 + index;
    r.attacks = 8 + index;
    r.counters = 1;
    r.counterFumbles = index % 2;
    r.attackerFumbles = 2;
    r.slips = 1;
    r.bloodLossA = 1.25 * index;
    r.bloodLossB = 20.5;
    r.actions = {{game::ActionEvent::STRIKE_KICK, 8 + index}, {game::ActionEvent::RECOVER_STAND_UP, 2}};
    r.wounds = {{{game::BodyPart::HEAD, game::WoundType::OPEN_WOUND_CUT}, 2},
                {{game::BodyPart::LEFT_LEG, game::WoundType::CLOSED_WOUND_BRUISE_FAT}, index}};
    r.innerDamage = {{game::BreakableBodyPart::ARTERY_FEMORAL, 1}};
    r.statesEntered = {{game::CombatantState::ON_GROUND, 3}, {game::CombatantState::BLEEDING, 1}};
    return r;
}

// The same, as fight `index` of the run `header` names: its seed, and frames that fit its time limit.
inline arena::FightRecord madeUpRecordOf(const arena::RunConfiguration& header, int index) {
    arena::FightRecord r = madeUpRecord(index);
    r.seed = arena::fightSeed(header.seed, index);
    const int limit = arena::timeLimitFrames(header.timeLimitSeconds);
    r.frames = r.cause == arena::EndCause::TIME_LIMIT ? limit : std::min(r.frames, limit);
    return r;
}

}  // namespace testsupport
