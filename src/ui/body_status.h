// The body-status window: vitals, then per body part its pain, wounds with their causes and
// damaged inner parts in plain words from tables, beside a glyph figure coloured by the worst wounds.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <imgui.h>
#include <kelvaro_ecs/ecs.hpp>

#include "core/components/wound_history.h"
#include "core/vocabulary.h"

struct CombatantComponent;

namespace gui::body_status {

std::string painWords(game::DegreesOfPain pain);
// "cut by Voraric Holenton's jab, bleeding"; without a cause, "cut, bleeding"; on the dead,
// who bleed no more, "cut by Voraric Holenton's jab".
std::string woundWords(game::WoundType wound, const WoundCause* cause = nullptr, bool alive = true);
std::string innerPartWords(game::BreakableBodyPart part);
// "unconscious", or "falling (0.4 s left)" for a state that ends on its own.
std::string stateWords(game::CombatantState state, float duration);

struct PartReport {
    game::BodyPart part = game::BodyPart::NONE;
    game::DegreesOfPain pain = game::DegreesOfPain::NONE;
    std::optional<game::WoundType> worstWound;  // by the pain it gives
    std::vector<std::string> wounds;
    std::vector<std::string> innerParts;
};

struct Vitals {
    float bloodLost = 0;
    float fatalBloodLoss = 0;
    bool dead = false;
    std::vector<std::string> states;
};

// Every body part from head to right leg; causes come from the history when it has them. The
// dead feel no pain and do not bleed, whatever their wounds.
std::vector<PartReport> reportParts(const CombatantComponent& body, const WoundHistoryComponent* history);
// Inner parts damaged that no recorded blow accounts for, in words.
std::vector<std::string> unplacedInnerParts(const CombatantComponent& body, const WoundHistoryComponent* history);
Vitals readVitals(const CombatantComponent& body);
// The figure's tint for a part, from its worst wound.
ImColor woundColour(std::optional<game::WoundType> worst);

// Draws the whole window content for a creature into the current window.
void draw(entt::entity creature);

// Where a body part's pain bar and pain word were drawn, in screen coordinates.
struct PainRow {
    ImVec2 barMin, barMax;
    ImVec2 wordMin, wordMax;
};
// The rows of the last drawn window, head first, for tests.
const std::vector<PainRow>& painRows();

}  // namespace gui::body_status
