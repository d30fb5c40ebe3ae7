// What dealt each wound a creature carries, kept beside its combat body so the
// body-status window can say who caused it and with which action.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/vocabulary.h"

struct WoundCause {
    entt::entity attacker = entt::null;
    std::string attackerName;
    game::ActionEvent action = game::ActionEvent::NONE;
    game::WoundType wound = game::WoundType::NONE;
    game::BreakableBodyPart innerPart = game::BreakableBodyPart::NONE;  // damaged by the same blow
};

// Per body part, in the order the wounds were dealt.
struct WoundHistoryComponent {
    std::map<game::BodyPart, std::vector<WoundCause>> causes;
};
