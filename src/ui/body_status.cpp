#include "ui/body_status.h"

#include <algorithm>
#include <array>
#include <map>

#include <fmt/format.h>

#include "combat/combatant_state.h"
#include "content/content.h"
#include "core/combat_rules.h"
#include "core/components.h"
#include "core/vocabulary_tables.h"
#include "ui/readable_colour.h"
#include "ui/view_state.h"
#include "world/world_state.h"

namespace gui::body_status {
namespace {

using game::ActionEvent;
using game::BodyPart;
using game::BreakableBodyPart;
using game::CombatantState;
using game::DegreesOfPain;
using game::WoundType;

const std::map<DegreesOfPain, const char*> painNames = {
    {DegreesOfPain::NONE, "no pain"},         {DegreesOfPain::FAINT_PAIN, "faint"},
    {DegreesOfPain::DULL_PAIN, "dull"},       {DegreesOfPain::MODERATE_PAIN, "moderate"},
    {DegreesOfPain::ACUTE_PAIN, "acute"},     {DegreesOfPain::EXTREME_PAIN, "extreme"},
    {DegreesOfPain::EXCRUCIATING_PAIN, "excruciating"},
};

// From white through yellow to deep red as it gets worse.
const std::map<DegreesOfPain, ImColor> painColours = {
    {DegreesOfPain::NONE, ImColor(200, 200, 200)},         {DegreesOfPain::FAINT_PAIN, ImColor(230, 230, 120)},
    {DegreesOfPain::DULL_PAIN, ImColor(240, 200, 80)},     {DegreesOfPain::MODERATE_PAIN, ImColor(250, 160, 50)},
    {DegreesOfPain::ACUTE_PAIN, ImColor(250, 100, 40)},    {DegreesOfPain::EXTREME_PAIN, ImColor(230, 40, 40)},
    {DegreesOfPain::EXCRUCIATING_PAIN, ImColor(170, 0, 30)},
};

// Worded so that an attacker can follow, as in "cut by Orc's thrust"; a type missing here reads
// "wounded".
const std::map<WoundType, const char*> woundNames = {
    {WoundType::CLOSED_WOUND_BRUISE_MUSCLE, "muscle bruised"},
    {WoundType::CLOSED_WOUND_BRUISE_FAT, "fat bruised"},
    {WoundType::CLOSED_WOUND_BLOOD_TUMOR, "blood tumour raised"},
    {WoundType::OPEN_WOUND_GRAZE, "grazed"},
    {WoundType::OPEN_WOUND_PUNCTURE, "punctured"},
    {WoundType::OPEN_WOUND_PENETRATION, "pierced"},
    {WoundType::OPEN_WOUND_CUT, "cut"},
    {WoundType::OPEN_WOUND_TEAR_MUSCLE, "muscle torn"},
    {WoundType::OPEN_WOUND_TEAR_FAT, "fat torn"},
    {WoundType::OPEN_WOUND_TEAR_LIGAMENT, "ligament torn"},
    {WoundType::OPEN_WOUND_TEAR_TENDON, "tendon torn"},
};

// Nouns that follow the attacker's name. Different outcomes of one move may share a word, as both
// strikes do; an action missing here reads "attack".
const std::map<ActionEvent, const char*> actionNames = {
    {ActionEvent::NORMAL_STRIKE_RICHOCHET, "strike"},
    {ActionEvent::NORMAL_STRIKE_GLANCING_BLOW, "glancing blow"},
    {ActionEvent::NORMAL_STRIKE_INFICT_DAMAGE, "strike"},
    {ActionEvent::THRUST_GLANCING_BLOW, "thrust"},
    {ActionEvent::THRUST_INFICT_DAMAGE, "thrust"},
    {ActionEvent::STRIKE_PUNCH_JAB, "jab"},
    {ActionEvent::STRIKE_PUNCH_HOOK, "hook"},
    {ActionEvent::STRIKE_PUNCH_UPPERCUT, "uppercut"},
    {ActionEvent::STRIKE_PUNCH_OVERHAND, "overhand punch"},
    {ActionEvent::STRIKE_HEADBUTT, "headbutt"},
    {ActionEvent::STRIKE_ELBOW, "elbow"},
    {ActionEvent::STRIKE_KNEE, "knee"},
    {ActionEvent::STRIKE_KICK, "kick"},
    {ActionEvent::GRAPPLE_BEAR_HUG, "bear hug"},
    {ActionEvent::GRAPPLE_TAKEDOWN, "takedown"},
    {ActionEvent::GRAPPLE_THROW_OFF_BALANCE, "throw"},
    {ActionEvent::SUBMISSION_HOLD_CHOKEHOLD, "chokehold"},
    {ActionEvent::SUBMISSION_HOLD_STRANGLEHOLD, "stranglehold"},
    {ActionEvent::SUBMISSION_HOLD_ARMLOCK, "armlock"},
    {ActionEvent::SUBMISSION_HOLD_LEGLOCK, "leglock"},
    {ActionEvent::SUBMISSION_HOLD_SMALL_JOINT_MANIPULATION, "joint lock"},
    {ActionEvent::SUBMISSION_HOLD_SPINAL_LOCK, "spinal lock"},
    {ActionEvent::SUBMISSION_HOLD_WRIST_LOCK, "wrist lock"},
    {ActionEvent::PIN_CONTROL_AFFIX_TO_GROUND, "pin to the ground"},
    {ActionEvent::PIN_CONTROL_AFFIX_TO_WALL, "pin to the wall"},
    {ActionEvent::PIN_CONTROL_TURNOVER, "turnover"},
    {ActionEvent::PIN_CONTROL_REVERSAL_SWEEP, "sweep"},
};

const std::map<BreakableBodyPart, const char*> innerPartNames = {
    {BreakableBodyPart::BRAIN, "brain damaged"},
    {BreakableBodyPart::EYES, "eyes damaged"},
    {BreakableBodyPart::BONE_SKULL, "skull fractured"},
    {BreakableBodyPart::INNER_EAR, "inner ear damaged"},
    {BreakableBodyPart::CERVICAL_VERTEBRAE, "cervical vertebrae fractured"},
    {BreakableBodyPart::ARTERY_CAROTID, "carotid artery damaged"},
    {BreakableBodyPart::TRACHEA, "trachea crushed"},
    {BreakableBodyPart::GLAND_THYROID, "thyroid gland crushed"},
    {BreakableBodyPart::HEART, "heart damaged"},
    {BreakableBodyPart::LUNGS, "lungs punctured"},
    {BreakableBodyPart::LIVER, "liver damaged"},
    {BreakableBodyPart::STOMACH, "stomach damaged"},
    {BreakableBodyPart::INTESTINES, "intestines damaged"},
    {BreakableBodyPart::KIDNEY, "kidney damaged"},
    {BreakableBodyPart::SPLEEN, "spleen damaged"},
    {BreakableBodyPart::PANCREAS, "pancreas damaged"},
    {BreakableBodyPart::RIBS, "ribs fractured"},
    {BreakableBodyPart::BONE_ARM, "arm bone fractured"},
    {BreakableBodyPart::ARTERY_BRACHIAL, "brachial artery damaged"},
    {BreakableBodyPart::NERVE_RADIAL, "radial nerve damaged"},
    {BreakableBodyPart::NERVE_ULNAR, "ulnar nerve damaged"},
    {BreakableBodyPart::BONE_FEMUR, "femur fractured"},
    {BreakableBodyPart::KNEECAP, "kneecap fractured"},
    {BreakableBodyPart::BONE_LOWER_LEG, "shin bone fractured"},
    {BreakableBodyPart::ARTERY_FEMORAL, "femoral artery damaged"},
    {BreakableBodyPart::NERVE_FEMORAL, "femoral nerve damaged"},
};

const std::map<CombatantState, const char*> stateNames = {
    {CombatantState::COMBAT_READY, "ready for combat"},
    {CombatantState::ON_GROUND, "on the ground"},
    {CombatantState::PINNED_TO_WALL, "pinned to the wall"},
    {CombatantState::UNABLE_TO_BREATHE, "unable to breathe"},
    {CombatantState::VOMITING, "vomiting"},
    {CombatantState::STUNNED, "stunned"},
    {CombatantState::BLEEDING, "bleeding"},
    {CombatantState::UNCONSCIOUS, "unconscious"},
    {CombatantState::PARALYZED, "paralysed"},
    {CombatantState::FALLING, "falling"},
    {CombatantState::OFF_BALANCE, "off balance"},
    {CombatantState::FLYING, "flying through the air"},
};

// The states that end by themselves after so many seconds of the rules in force.
const std::map<CombatantState, float game::CombatRules::*> stateLimits = {
    {CombatantState::FALLING, &game::CombatRules::fallingDuration},
    {CombatantState::FLYING, &game::CombatRules::maxFlyingDuration},
    {CombatantState::UNABLE_TO_BREATHE, &game::CombatRules::maxUnableToBreatheDuration},
};

// Where each part sits in the 3x4 glyph figure, and its CP437 glyph.
struct FigureCell {
    // The part links the cell to its report; column and row count glyph-sized steps from the
    // figure's top left corner, and glyph is the key into spriteDrawFrames.
    BodyPart part;
    int column;
    int row;
    int glyph;
};
// Columns run 0 to 2 and rows 0 to 3; drawFigure() reserves exactly that area, so a larger figure
// needs its closing Dummy enlarged too.
const std::array<FigureCell, 7> figure = {{
    {BodyPart::HEAD, 1, 0, 2},
    {BodyPart::NECK, 1, 1, 179},
    {BodyPart::LEFT_ARM, 0, 2, '/'},
    {BodyPart::TORSO, 1, 2, 219},
    {BodyPart::RIGHT_ARM, 2, 2, '\\'},
    {BodyPart::LEFT_LEG, 0, 3, '/'},
    {BodyPart::RIGHT_LEG, 2, 3, '\\'},
}};

template <typename Key>
std::string lookUp(const std::map<Key, const char*>& table, Key key, const char* otherwise) {
    const auto found = table.find(key);
    return found == table.end() ? otherwise : found->second;
}

// A wound without a listed pain level ranks as painless, which makes it lose to a painful one when
// the worst is chosen.
DegreesOfPain painOf(WoundType wound) {
    const auto found = game::woundTypeToPainLevelMap.find(wound);
    return found == game::woundTypeToPainLevelMap.end() ? DegreesOfPain::NONE : found->second;
}

std::string partName(BodyPart part) {
    const auto found = game::bodyPartShortHandMap.find(part);
    return found == game::bodyPartShortHandMap.end() ? std::string() : found->second;
}

// Text colours here are lightened where the window's background would swallow them; the figure's
// glyphs keep the colours as they are.
void colouredText(const std::string& text, const ImColor& colour) {
    ImGui::PushStyleColor(ImGuiCol_Text, readable::onWindow(colour));
    // The text goes in as an argument, because a percent sign in an attacker's name would
    // otherwise be read as a format.
    ImGui::TextWrapped("%s", text.c_str());
    ImGui::PopStyleColor();
}

void drawVitals(const Vitals& vitals, bool armed) {
    if (vitals.dead) {
        colouredText("DEAD: feels no pain, bleeds no more", ImColor(255, 40, 40));
    } else {
        colouredText(armed ? "alive, armed" : "alive, unarmed", ImColor(120, 230, 120));
    }
    const float share = vitals.fatalBloodLoss > 0 ? std::clamp(vitals.bloodLost / vitals.fatalBloodLoss, 0.0f, 1.0f) : 0;
    // The bar carries text, so its red is the one the text reads on.
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram,
                          readable::backgroundUnder(ImColor(190, 20, 20), ImGui::GetStyleColorVec4(ImGuiCol_Text)));
    ImGui::ProgressBar(share, {-1, 0},
                       fmt::format("blood lost {:.1f} of {:.0f}", vitals.bloodLost, vitals.fatalBloodLoss).c_str());
    ImGui::PopStyleColor();
    std::string states;
    for (const auto& state : vitals.states) states += (states.empty() ? "" : ", ") + state;
    colouredText(states.empty() ? "no combat states" : states, ImColor(120, 220, 230));
}

void drawFigure(const std::vector<PartReport>& parts, bool alive) {
    constexpr float glyph = 18.0f;
    const ImVec2 origin = ImGui::GetCursorScreenPos();
    const bool haveAtlas = spriteAtlas.id != 0 && spriteAtlas.width > 0 && spriteAtlas.height > 0;
    for (const auto& cell : figure) {
        const auto report = std::find_if(parts.begin(), parts.end(), [&](const PartReport& p) { return p.part == cell.part; });
        const ImColor tint = woundColour(report == parts.end() ? std::nullopt : report->worstWound);
        ImGui::SetCursorScreenPos({origin.x + static_cast<float>(cell.column) * glyph,
                                   origin.y + static_cast<float>(cell.row) * glyph});
        const auto frame = spriteDrawFrames.find(cell.glyph);
        if (haveAtlas && frame != spriteDrawFrames.end()) {
            const auto& r = frame->second;
            const float w = static_cast<float>(spriteAtlas.width);
            const float h = static_cast<float>(spriteAtlas.height);
            ImGui::Image(&spriteAtlas, {glyph, glyph}, {r.x / w, r.y / h}, {(r.x + r.width) / w, (r.y + r.height) / h},
                         static_cast<ImVec4>(tint));
        } else {
            ImGui::Dummy({glyph, glyph});
        }
        if (ImGui::IsItemHovered() && report != parts.end()) {
            ImGui::SetTooltip("%s: %s", partName(cell.part).c_str(),
                              report->worstWound ? woundWords(*report->worstWound, nullptr, alive).c_str() : "unhurt");
        }
    }
    ImGui::SetCursorScreenPos(origin);
    ImGui::Dummy({glyph * 3, glyph * 4});
}

// Screen rectangles of the rows from the last drawn body, kept between calls because painRows()
// hands out a reference to them.
std::vector<PainRow> painRowsDrawn;

// The widest part name and the widest pain word, so every row lines up and nothing overlaps.
float widest(const std::vector<std::string>& words) {
    float width = 0;
    for (const auto& word : words) width = std::max(width, ImGui::CalcTextSize(word.c_str()).x);
    return width;
}

// Name, bar and pain word side by side: the bar shrinks to leave the word room, and a window
// too narrow for all three clips them at its edge rather than draw one over another.
void drawPart(const PartReport& report, float nameColumn, float wordWidth) {
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const ImVec2 rowStart = ImGui::GetCursorScreenPos();
    ImGui::TextUnformatted(partName(report.part).c_str());
    ImGui::SameLine();
    // Moves to a fixed distance from the row's start, whatever the length of the name; the height
    // stays as SameLine() left it.
    ImGui::SetCursorScreenPos({rowStart.x + nameColumn, ImGui::GetCursorScreenPos().y});
    // With 200 free, a word of 80 and spacing of 8, the remainder of 112 is capped at 110; with
    // 100 free, the remainder of 12 is raised to 24.
    const float barWidth = std::clamp(ImGui::GetContentRegionAvail().x - wordWidth - spacing, 24.0f, 110.0f);
    // at() throws for a pain level missing from painColours, unlike painWords(), which has a
    // fallback.
    const auto colour = painColours.at(report.pain);
    // Uses the enumerator's number as the amount, so the levels must be numbered by rising
    // severity with EXCRUCIATING_PAIN the highest.
    const float share = static_cast<float>(report.pain) / static_cast<float>(DegreesOfPain::EXCRUCIATING_PAIN);
    ImGui::PushStyleColor(ImGuiCol_PlotHistogram, static_cast<ImVec4>(colour));
    ImGui::ProgressBar(share, {barWidth, ImGui::GetTextLineHeight()}, "");
    ImGui::PopStyleColor();
    PainRow row;
    // The rectangle is that of the last item drawn, so it must be read here, before the pain word
    // is added.
    row.barMin = ImGui::GetItemRectMin();
    row.barMax = ImGui::GetItemRectMax();
    ImGui::SameLine();
    const auto words = painWords(report.pain);
    ImGui::TextColored(readable::onWindow(colour), "%s", words.c_str());
    row.wordMin = ImGui::GetItemRectMin();
    row.wordMax = ImGui::GetItemRectMax();
    painRowsDrawn.push_back(row);
    ImGui::Indent();
    for (const auto& wound : report.wounds) colouredText(wound, ImColor(120, 220, 230));
    for (const auto& inner : report.innerParts) colouredText(inner, ImColor(255, 120, 120));
    ImGui::Unindent();
}

}  // namespace

std::string painWords(DegreesOfPain pain) { return lookUp(painNames, pain, "unknown pain"); }

std::string woundWords(WoundType wound, const WoundCause* cause, bool alive) {
    std::string words = lookUp(woundNames, wound, "wounded");
    if (cause && !cause->attackerName.empty()) {
        words += fmt::format(" by {}'s {}", cause->attackerName, lookUp(actionNames, cause->action, "attack"));
    }
    if (alive && game::isOpenWound(wound)) words += ", bleeding";
    return words;
}

std::string innerPartWords(BreakableBodyPart part) { return lookUp(innerPartNames, part, "inner part damaged"); }

std::string stateWords(CombatantState state, float duration) {
    std::string words = lookUp(stateNames, state, "unknown state");
    if (const auto limit = stateLimits.find(state); limit != stateLimits.end()) {
        words += fmt::format(" ({:.1f} s left)", std::max(0.0f, game::combatRules.*limit->second - duration));
    }
    return words;
}

std::vector<PartReport> reportParts(const CombatantComponent& body, const WoundHistoryComponent* history) {
    std::vector<PartReport> reports;
    for (int p = static_cast<int>(BodyPart::HEAD); p <= static_cast<int>(BodyPart::RIGHT_LEG); ++p) {
        PartReport report;
        report.part = static_cast<BodyPart>(p);
        const auto pains = body.painLevels.find(report.part);
        if (!body.isDead && pains != body.painLevels.end() && !pains->second.empty()) {
            report.pain = *std::max_element(pains->second.begin(), pains->second.end());
        }
        const std::vector<WoundCause>* causes = nullptr;
        if (history) {
            if (const auto found = history->causes.find(report.part); found != history->causes.end()) causes = &found->second;
        }
        std::size_t next = 0;  // causes are recorded in the order the wounds were dealt
        if (const auto wounds = body.wounds.find(report.part); wounds != body.wounds.end()) {
            for (const auto wound : wounds->second) {
                const WoundCause* cause = nullptr;
                if (causes && next < causes->size() && (*causes)[next].wound == wound) cause = &(*causes)[next++];
                report.wounds.push_back(woundWords(wound, cause, !body.isDead));
                if (!report.worstWound || painOf(wound) > painOf(*report.worstWound)) report.worstWound = wound;
            }
        }
        if (causes) {
            for (const auto& cause : *causes) {
                if (cause.innerPart != BreakableBodyPart::NONE) report.innerParts.push_back(innerPartWords(cause.innerPart));
            }
        }
        reports.push_back(std::move(report));
    }
    return reports;
}

// Catches inner damage that no cause in any body part accounts for and that reportParts()
// therefore cannot place. Without a history that is every damaged inner part. One matching cause
// anywhere is enough to leave a part out.
std::vector<std::string> unplacedInnerParts(const CombatantComponent& body, const WoundHistoryComponent* history) {
    std::vector<std::string> words;
    for (const auto& [part, severity] : body.breakableBodyPartDamageSeverity) {
        bool placed = false;
        if (history) {
            for (const auto& [bodyPart, causes] : history->causes) {
                for (const auto& cause : causes) placed = placed || cause.innerPart == part;
            }
        }
        if (!placed) words.push_back(innerPartWords(part));
    }
    return words;
}

Vitals readVitals(const CombatantComponent& body) {
    Vitals vitals;
    for (const auto& [part, lost] : body.totalBloodLoss) vitals.bloodLost += lost;
    vitals.fatalBloodLoss = game::combatRules.maxBloodLoss;
    vitals.dead = body.isDead;
    for (const auto& [state, active] : body.applicableStates) {
        if (!active || state == CombatantState::ERROR) continue;
        const auto duration = body.stateDuration.find(state);
        vitals.states.push_back(stateWords(state, duration == body.stateDuration.end() ? 0.0f : duration->second));
    }
    return vitals;
}

ImColor woundColour(std::optional<WoundType> worst) {
    // A wound is raised to at least FAINT_PAIN, so a painless one still differs in colour from an
    // unhurt part.
    return painColours.at(worst ? std::max(painOf(*worst), DegreesOfPain::FAINT_PAIN) : DegreesOfPain::NONE);
}

void draw(entt::entity creature) {
    const auto* body = registry.try_get<CombatantComponent>(creature);
    if (!body) return;
    const auto* history = registry.try_get<WoundHistoryComponent>(creature);
    drawVitals(readVitals(*body), body->isArmed);
    ImGui::Separator();
    const auto parts = reportParts(*body, history);
    drawFigure(parts, !body->isDead);
    ImGui::SameLine(0, 16);
    ImGui::BeginGroup();
    std::vector<std::string> names;
    for (const auto& part : parts) names.push_back(partName(part.part));
    std::vector<std::string> pains;
    for (const auto& [pain, words] : painNames) pains.emplace_back(words);
    const float nameColumn = widest(names) + ImGui::GetStyle().ItemSpacing.x;
    const float wordWidth = widest(pains);
    painRowsDrawn.clear();
    for (const auto& part : parts) drawPart(part, nameColumn, wordWidth);
    for (const auto& inner : unplacedInnerParts(*body, history)) colouredText(inner, ImColor(255, 120, 120));
    ImGui::EndGroup();
}

const std::vector<PainRow>& painRows() { return painRowsDrawn; }

}  // namespace gui::body_status
