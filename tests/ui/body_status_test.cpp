#include <gtest/gtest.h>

#include <magic_enum/magic_enum.hpp>

#include "core/components.h"
#include "support/headless_imgui.h"
#include "support/small_world.h"
#include "ui/body_status.h"
#include "world/world_state.h"

namespace {

namespace status = gui::body_status;
using game::ActionEvent;
using game::BodyPart;
using game::BreakableBodyPart;
using game::CombatantState;
using game::DegreesOfPain;
using game::WoundType;

// Shared by the wording and report tests, which copy it before changing a field. The attacker's
// name travels inside the record, so the expected words need no entity with this id in a registry.
const WoundCause jab{entt::entity{4}, "Voraric Holenton", ActionEvent::STRIKE_PUNCH_JAB, WoundType::OPEN_WOUND_CUT,
                     BreakableBodyPart::NONE};

TEST(BodyStatusWords, WoundsSayWhatCausedThemAndWhetherTheyBleed) {
    EXPECT_EQ(status::woundWords(WoundType::OPEN_WOUND_CUT, &jab), "cut by Voraric Holenton's jab, bleeding");
    EXPECT_EQ(status::woundWords(WoundType::CLOSED_WOUND_BRUISE_MUSCLE), "muscle bruised") << "closed wounds do not bleed";
    WoundCause kick = jab;
    // The copy still records a cut. The "tendon torn" expected below comes from the wound type
    // passed in, while the cause supplies the attacker and the blow.
    kick.action = ActionEvent::STRIKE_KICK;
    EXPECT_EQ(status::woundWords(WoundType::OPEN_WOUND_TEAR_TENDON, &kick),
              "tendon torn by Voraric Holenton's kick, bleeding");
}

// Walks the enums by reflection, so an enumerator added without words of its own fails here on the
// fallback text. magic_enum sees only the values inside its configured range.
TEST(BodyStatusWords, EveryPainWoundInnerPartAndStateHasWords) {
    for (const auto pain : magic_enum::enum_values<DegreesOfPain>()) {
        EXPECT_NE(status::painWords(pain), "unknown pain") << magic_enum::enum_name(pain);
    }
    EXPECT_EQ(status::painWords(DegreesOfPain::NONE), "no pain");
    EXPECT_EQ(status::painWords(DegreesOfPain::ACUTE_PAIN), "acute");
    for (const auto wound : magic_enum::enum_values<WoundType>()) {
        if (wound != WoundType::NONE) {
            EXPECT_NE(status::woundWords(wound), "wounded") << magic_enum::enum_name(wound);
        }
    }
    for (const auto part : magic_enum::enum_values<BreakableBodyPart>()) {
        if (part != BreakableBodyPart::NONE) {
            EXPECT_NE(status::innerPartWords(part), "inner part damaged") << magic_enum::enum_name(part);
        }
    }
    for (const auto state : magic_enum::enum_values<CombatantState>()) {
        if (state != CombatantState::ERROR) {
            // Searched for a fragment instead of compared whole, because the words of a state with
            // a limit also carry a clock.
            EXPECT_EQ(status::stateWords(state, 0).find("unknown"), std::string::npos) << magic_enum::enum_name(state);
        }
    }
}

TEST(BodyStatusWords, StatesThatRunOutShowTheTimeLeft) {
    // The second argument is the time already spent in the state: 0.6 s spent with 0.4 s left
    // means a limit of 1 s. At 12 s no breathing time is left, which reads as 0.0.
    EXPECT_EQ(status::stateWords(CombatantState::FALLING, 0.6f), "falling (0.4 s left)");
    EXPECT_EQ(status::stateWords(CombatantState::UNABLE_TO_BREATHE, 12), "unable to breathe (0.0 s left)");
    EXPECT_EQ(status::stateWords(CombatantState::STUNNED, 30), "stunned") << "a state with no limit has no clock";
}

TEST(BodyStatusReport, EachPartListsItsWoundsCausesInnerDamageAndWorstPain) {
    CombatantComponent body;
    body.wounds[BodyPart::LEFT_LEG] = {WoundType::CLOSED_WOUND_BRUISE_FAT, WoundType::OPEN_WOUND_CUT};
    body.painLevels[BodyPart::LEFT_LEG] = {DegreesOfPain::ACUTE_PAIN};
    body.wounds[BodyPart::HEAD] = {WoundType::OPEN_WOUND_GRAZE};
    body.breakableBodyPartDamageSeverity[BreakableBodyPart::BONE_FEMUR] = 1;
    body.breakableBodyPartDamageSeverity[BreakableBodyPart::HEART] = 1;
    WoundHistoryComponent history;
    WoundCause femur = jab;
    femur.innerPart = BreakableBodyPart::BONE_FEMUR;
    // The bruise came from outside any recorded blow; the cut from the jab.
    history.causes[BodyPart::LEFT_LEG] = {femur};

    const auto parts = status::reportParts(body, &history);
    // Unhurt parts are listed too, so two hurt parts still give seven entries and the indices
    // below stay fixed: head at 0, left leg at 5. The assertion stops the test before a short list
    // could be indexed.
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts.front().part, BodyPart::HEAD);
    const auto& leg = parts[5];
    EXPECT_EQ(leg.part, BodyPart::LEFT_LEG);
    EXPECT_EQ(leg.pain, DegreesOfPain::ACUTE_PAIN);
    // The one recorded cause goes to the cut although the bruise stands first in the list, so
    // causes cannot simply be paired with wounds by index from the front.
    EXPECT_EQ(leg.wounds, (std::vector<std::string>{"fat bruised", "cut by Voraric Holenton's jab, bleeding"}));
    EXPECT_EQ(leg.innerParts, std::vector<std::string>{"femur fractured"});
    EXPECT_EQ(leg.worstWound, WoundType::OPEN_WOUND_CUT) << "acute beats moderate";
    EXPECT_EQ(parts[0].wounds, std::vector<std::string>{"grazed, bleeding"});
    EXPECT_EQ(parts[2].worstWound, std::nullopt);
    // The femur is tied to the leg by the cause that names it. No cause names the heart, so it is
    // reported apart. Without a history neither can be placed, hence 2.
    EXPECT_EQ(status::unplacedInnerParts(body, &history), std::vector<std::string>{"heart damaged"});
    EXPECT_EQ(status::unplacedInnerParts(body, nullptr).size(), 2u);
}

// Lorawyn Holanwick lies dead with an acute pain in the head and a cut there: the window says
// neither that she hurts nor that she bleeds.
TEST(BodyStatusReport, TheDeadFeelNoPainAndBleedNoMore) {
    CombatantComponent body;
    body.wounds[BodyPart::HEAD] = {WoundType::OPEN_WOUND_CUT, WoundType::CLOSED_WOUND_BRUISE_FAT};
    body.painLevels[BodyPart::HEAD] = {DegreesOfPain::ACUTE_PAIN};
    WoundHistoryComponent history;
    history.causes[BodyPart::HEAD] = {jab};
    body.isDead = true;
    const auto head = status::reportParts(body, &history).front();
    EXPECT_EQ(head.pain, DegreesOfPain::NONE);
    EXPECT_EQ(status::painWords(head.pain), "no pain");
    EXPECT_EQ(head.wounds, (std::vector<std::string>{"cut by Voraric Holenton's jab", "fat bruised"}));
    EXPECT_EQ(head.worstWound, WoundType::OPEN_WOUND_CUT) << "the figure still shows what was done";
    body.isDead = false;
    const auto alive = status::reportParts(body, &history).front();
    EXPECT_EQ(alive.pain, DegreesOfPain::ACUTE_PAIN);
    EXPECT_EQ(alive.wounds.front(), "cut by Voraric Holenton's jab, bleeding");
}

TEST(BodyStatusReport, VitalsGiveBloodAgainstTheFatalLossAndTheStatesInWords) {
    CombatantComponent body;
    body.totalBloodLoss[BodyPart::TORSO] = 3.5f;
    body.totalBloodLoss[BodyPart::NECK] = 1.0f;
    body.applicableStates[CombatantState::BLEEDING] = true;
    body.applicableStates[CombatantState::FLYING] = true;
    body.stateDuration[CombatantState::FLYING] = 2.0f;
    auto vitals = status::readVitals(body);
    // Summed over the body: 3.5 from the torso and 1.0 from the neck.
    EXPECT_FLOAT_EQ(vitals.bloodLost, 4.5f);
    EXPECT_FLOAT_EQ(vitals.fatalBloodLoss, 20.0f);
    EXPECT_FALSE(vitals.dead);
    // For flying, 2.0 s spent and 3.0 s left put the limit at 5 s.
    EXPECT_EQ(vitals.states, (std::vector<std::string>{"bleeding", "flying through the air (3.0 s left)"}));
    body.isDead = true;
    EXPECT_TRUE(status::readVitals(body).dead);
}

TEST(BodyStatusReport, TheFigureDarkensWithTheWorstWound) {
    const auto unhurt = static_cast<ImU32>(status::woundColour(std::nullopt));
    const auto bruised = static_cast<ImU32>(status::woundColour(WoundType::CLOSED_WOUND_BRUISE_MUSCLE));
    const auto torn = static_cast<ImU32>(status::woundColour(WoundType::OPEN_WOUND_TEAR_TENDON));
    EXPECT_NE(unhurt, bruised);
    EXPECT_NE(bruised, torn);
}

TEST(BodyStatusWindow, DrawsACreatureWithoutAGlyphAtlas) {
    testsupport::SmallWorld world{3, 3};
    const auto e = registry.create();
    registry.emplace<InfoComponent>(e).name = "Bo Rask";
    auto& body = registry.emplace<CombatantComponent>(e);
    body.wounds[BodyPart::TORSO] = {WoundType::OPEN_WOUND_CUT};
    body.isDead = true;
    testsupport::HeadlessImGui imgui;
    testsupport::HeadlessImGui::beginWindow("stats", {430, 340});
    // Taken after the window has begun, so that the window's own background and title do not pass
    // for drawn content.
    const int before = testsupport::vertexCount();
    status::draw(e);
    EXPECT_GT(testsupport::vertexCount(), before);
    ImGui::End();
}

// At any width the pain word sits beside its bar, never on it.
TEST(BodyStatusWindow, PainWordsStayBesideTheirBarsAtEveryWidth) {
    testsupport::SmallWorld world{3, 3};
    const auto e = registry.create();
    registry.emplace<InfoComponent>(e).name = "Bo Rask";
    auto& body = registry.emplace<CombatantComponent>(e);
    body.painLevels[BodyPart::TORSO] = {DegreesOfPain::ACUTE_PAIN};
    body.painLevels[BodyPart::HEAD] = {DegreesOfPain::EXCRUCIATING_PAIN};
    body.painLevels[BodyPart::LEFT_LEG] = {DegreesOfPain::FAINT_PAIN};
    testsupport::HeadlessImGui imgui;
    for (const float width : {120.0f, 180.0f, 240.0f, 300.0f, 430.0f, 700.0f}) {
        // A name for each width gives each pass a window of its own; ImGui keeps size and layout
        // by name, and a shared one could carry over the previous width.
        testsupport::HeadlessImGui::beginWindow(("stats" + std::to_string(static_cast<int>(width))).c_str(), {width, 340});
        status::draw(e);
        ImGui::End();
        const auto& rows = status::painRows();
        // Parts without pain get a row as well: three have pain levels here, yet seven rows are
        // expected.
        ASSERT_EQ(rows.size(), 7u) << width;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const auto& row = rows[i];
            EXPECT_GT(row.barMax.x, row.barMin.x) << width << " row " << i;
            EXPECT_GE(row.wordMin.x, row.barMax.x) << "the word overlaps its bar at width " << width << ", row " << i;
            // The word's top has to lie above the bar's bottom, so a word pushed to the line below
            // its bar fails even if it starts far enough to the right.
            EXPECT_LT(row.wordMin.y, row.barMax.y) << "on the bar's line";
        }
    }
}

}  // namespace
