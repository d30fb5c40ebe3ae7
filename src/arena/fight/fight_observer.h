// Watches one arena fight from outside the combat code: each turn through the turn
// observer, and after each frame the two fighters' components (states entered, wounds
// received), so the rules stay untouched by the counting.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include <magic_enum/magic_enum.hpp>

#include <kelvaro_ecs/ecs.hpp>

#include "arena/fight/fight_record.h"

namespace arena {

class FightObserver {
public:
    FightObserver(entt::entity sideA, entt::entity sideB);

    void onTurn(game::ActionEvent action, const game::ActionEventResult& result);
    // A state counts as entered when it holds now and did not after the previous frame.
    void afterFrame();

    // Outcome, cause, frames and blood loss are the fight runner's to fill in.
    [[nodiscard]] FightRecord& record() { return record_; }

private:
    // Arrays by enumeration index: looked at every frame, they must be cheap to compare.
    struct Seen {
        entt::entity fighter;
        std::array<bool, magic_enum::enum_count<game::CombatantState>()> states{};
        std::array<std::size_t, magic_enum::enum_count<game::BodyPart>()> woundCounts{};
    };
    static Seen look(entt::entity fighter);
    void compare(Seen& seen);

    FightRecord record_;
    std::vector<Seen> fighters_;
};

}  // namespace arena
