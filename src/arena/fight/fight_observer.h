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
#include "core/enum_map.h"

namespace arena {

// Counts by enumerator in place while the fight runs, put into the record's ordered map at
// its end: a count is an index, not a walk down a tree.
template <typename Enum>
class EnumCounts {
public:
    void add(Enum value) { ++counts_[index(value)]; }
    // Each enumerator counted at least once with its count, in the enumerators' order.
    template <typename Function>
    void forEach(const Function& function) const {
        for (std::size_t i = 0; i < counts_.size(); ++i) {
            if (counts_[i] != 0) function(magic_enum::enum_value<Enum>(i), counts_[i]);
        }
    }
    // Those, as the record holds them.
    void into(std::map<Enum, int>& out) const {
        out.clear();
        forEach([&out](Enum value, int count) { out.emplace_hint(out.end(), value, count); });
    }

private:
    static std::size_t index(Enum value) { return magic_enum::enum_index(value).value(); }
    std::array<int, magic_enum::enum_count<Enum>()> counts_{};
};

class FightObserver {
public:
    FightObserver(entt::entity sideA, entt::entity sideB);

    void onTurn(game::ActionEvent action, const game::ActionEventResult& result);
    // A state counts as entered when it holds now and did not after the previous frame.
    void afterFrame();

    // Outcome, cause, frames and blood loss are the fight runner's to fill in.
    [[nodiscard]] FightRecord& record();

private:
    // Looked at every frame: a copy of the states to compare in one pass, and the number of
    // wounds of each part.
    struct Seen {
        entt::entity fighter;
        util::EnumMap<game::CombatantState, bool> states;
        std::array<std::size_t, magic_enum::enum_count<game::BodyPart>()> woundCounts{};
    };
    static Seen look(entt::entity fighter);
    void compare(Seen& seen);

    FightRecord record_;
    EnumCounts<game::ActionEvent> actions_;
    EnumCounts<game::ActionEvent> woundsByAction_;
    EnumCounts<game::BreakableBodyPart> innerDamage_;
    EnumCounts<game::CombatantState> statesEntered_;
    std::array<EnumCounts<game::WoundType>, magic_enum::enum_count<game::BodyPart>()> wounds_;
    std::vector<Seen> fighters_;
};

}  // namespace arena
