#include <gtest/gtest.h>

#include "combat/attack_resolution.h"
#include "combat/combatants.h"
#include "combat/draw_script.h"
#include "content/content.h"
#include "support/log_capture.h"

namespace {

using game::ActionEvent;
using game::BodyPart;
using game::BreakableBodyPart;
using game::CombatantState;
using game::WoundType;
using nlohmann::json;
using testsupport::unit;

// Builds one action's member, keeping the order of the elements, on which the wound roll depends.
// Starting from json::array() makes an empty list come out as [] and not as null.
json woundList(std::initializer_list<std::pair<const char*, double>> elements) {
    json list = json::array();
    for (const auto& [type, chance] : elements) list.push_back({{"type", type}, {"chance", chance}});
    return {{"woundTypes", list}};
}

class Rolls : public testsupport::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        savedWounds = combatAttackWoundsJSON;
        savedStates = combatActionToStateJSON;
    }
    void TearDown() override {
        combatAttackWoundsJSON = savedWounds;
        combatActionToStateJSON = savedStates;
        init::contentChanged();
        CombatWorld::TearDown();
    }
    // The first float after seeding.
    static float firstUnit(std::uint32_t seed) { return static_cast<float>(testsupport::replay(seed, {unit()})[0]); }
    json savedWounds;
    json savedStates;
};

// One table row. The expectation is a function of the draw, so the same row holds for every seed.
struct WoundRollCase {
    const char* name;
    json member;
    BodyPart target;
    std::function<WoundType(float)> expected;  // from the one float drawn
};

TEST_F(Rolls, WoundRollAccumulatesChancesInFileOrderAndSkipsWoundsThePartCannotTake) {
    const WoundRollCase cases[] = {
        {"a head cannot tear a ligament, so the next wound is taken",
         woundList({{"OPEN_WOUND_TEAR_LIGAMENT", 0.5}, {"CLOSED_WOUND_BRUISE_MUSCLE", 0.5}}), BodyPart::HEAD,
         [](float) { return WoundType::CLOSED_WOUND_BRUISE_MUSCLE; }},
        {"a neck can", woundList({{"OPEN_WOUND_TEAR_LIGAMENT", 0.5}, {"CLOSED_WOUND_BRUISE_MUSCLE", 0.5}}), BodyPart::NECK,
         [](float draw) { return draw < 0.5f ? WoundType::OPEN_WOUND_TEAR_LIGAMENT : WoundType::CLOSED_WOUND_BRUISE_MUSCLE; }},
        {"chances short of one leave room for no wound", woundList({{"OPEN_WOUND_CUT", 0.3}}), BodyPart::TORSO,
         [](float draw) { return draw < 0.3f ? WoundType::OPEN_WOUND_CUT : WoundType::NONE; }},
        {"the last valid wound is passed when the head cannot take it",
         woundList({{"CLOSED_WOUND_BRUISE_FAT", 0.2}, {"OPEN_WOUND_TEAR_TENDON", 0.8}}), BodyPart::HEAD,
         [](float draw) { return draw < 0.2f ? WoundType::CLOSED_WOUND_BRUISE_FAT : WoundType::NONE; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        combatAttackWoundsJSON = {{"STRIKE_KICK", c.member}};
        init::contentChanged();
        for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u}) {
            const auto expected = c.expected(firstUnit(seed));
            rng::seed(seed);
            EXPECT_EQ(game::generateWoundForBodyPart("STRIKE_KICK", c.target), expected);
            EXPECT_TRUE(testsupport::tookExactly(seed, {unit()}));
        }
    }
}

TEST_F(Rolls, AnEmptyWoundListDrawsNothingAndZeroChancesAreReported) {
    combatAttackWoundsJSON = {{"STRIKE_KICK", woundList({})}, {"STRIKE_KNEE", woundList({{"OPEN_WOUND_CUT", 0.0}})}};
    init::contentChanged();
    testsupport::LogCapture log;
    rng::seed(3);
    EXPECT_EQ(game::generateWoundForBodyPart("STRIKE_KICK", BodyPart::TORSO), WoundType::NONE);
    EXPECT_TRUE(testsupport::tookExactly(3, {}));
    EXPECT_TRUE(log.contains("No wounds for action STRIKE_KICK"));
    EXPECT_EQ(game::generateWoundForBodyPart("STRIKE_KNEE", BodyPart::TORSO), WoundType::NONE);
    EXPECT_EQ(log.linesAt(spdlog::level::err),
              std::vector<std::string>{"No wound type found. Check if the chance values are set correctly in the json file."});
}

// The message is only the expected beginning of the error text; what follows it may vary.
struct ContentErrorCase {
    const char* name;
    json wounds;
    std::string message;
};

TEST_F(Rolls, BrokenWoundContentThrowsNamingTheFileAndAction) {
    const ContentErrorCase cases[] = {
        {"missing action", json::object(), "combat_attack_wounds_map.json: STRIKE_KICK: "},
        {"missing list", {{"STRIKE_KICK", json::object()}}, "combat_attack_wounds_map.json: STRIKE_KICK: "},
        {"missing chance", {{"STRIKE_KICK", {{"woundTypes", {{{"type", "OPEN_WOUND_CUT"}}}}}}},
         "combat_attack_wounds_map.json: STRIKE_KICK: "},
        {"corrected spelling is no wound", woundList({{"OPEN_WOUND_TEAR_TENDONS", 1.0}}),
         "combat_attack_wounds_map.json: STRIKE_KICK: \"OPEN_WOUND_TEAR_TENDONS\" is not a WoundType"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        combatAttackWoundsJSON = c.wounds.contains("woundTypes") ? json{{"STRIKE_KICK", c.wounds}} : c.wounds;
        init::contentChanged();
        try {
            game::generateWoundForBodyPart("STRIKE_KICK", BodyPart::TORSO);
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

// A broken entry is reported when a roll gets to it, and only then: the list is read once, but a
// roll that stops before the entry still lands its wound.
TEST_F(Rolls, ABrokenWoundEntryIsReportedWhereTheRollReachesIt) {
    const json broken = {{"type", "OPEN_WOUND_CUT"}};  // no chance
    for (const float first : {1.0f, 0.0f}) {
        SCOPED_TRACE(first);
        auto list = woundList({{"CLOSED_WOUND_BRUISE_MUSCLE", first}});
        list["woundTypes"].push_back(broken);
        combatAttackWoundsJSON = {{"STRIKE_KICK", list}};
        init::contentChanged();
        rng::seed(1);
        if (first > 0) {
            EXPECT_EQ(game::generateWoundForBodyPart("STRIKE_KICK", BodyPart::TORSO), WoundType::CLOSED_WOUND_BRUISE_MUSCLE);
        } else {
            EXPECT_THROW(game::generateWoundForBodyPart("STRIKE_KICK", BodyPart::TORSO), std::runtime_error);
        }
    }
}

TEST_F(Rolls, StateRollVisitsStatesByNameAndPassesOnThoseNotAdmitted) {
    const auto bo = makeCombatant("Bo");
    setStates(bo, {CombatantState::COMBAT_READY});
    // Written STUNNED first; BLEEDING sorts first and is tried first.
    combatActionToStateJSON = json::parse(R"({"STRIKE_KICK": {"STUNNED": {"chance": 0.5}, "BLEEDING": {"chance": 0.5}}})");
    init::contentChanged();
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        const auto expected = firstUnit(seed) <= 0.5f ? CombatantState::BLEEDING : CombatantState::STUNNED;
        rng::seed(seed);
        EXPECT_EQ(game::generateStateChangeForActionEvent(bo, ActionEvent::STRIKE_KICK), expected);
    }

    combatant(bo).applicableStates[CombatantState::COMBAT_READY] = false;
    setStates(bo, {CombatantState::ON_GROUND});
    combatActionToStateJSON =
        json::parse(R"({"STRIKE_KICK": {"OFF_BALANCE": {"chance": 0.6}, "STUNNED": {"chance": 0.4}}})");
    init::contentChanged();
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        rng::seed(seed);
        EXPECT_EQ(game::generateStateChangeForActionEvent(bo, ActionEvent::STRIKE_KICK), CombatantState::STUNNED)
            << "the ground admits no off balance, so the roll passes on";
        EXPECT_TRUE(testsupport::tookExactly(seed, {unit()}));
    }
}

TEST_F(Rolls, AFreshCombatantAcceptsNoStateChange) {
    const auto bo = makeCombatant("Bo");
    combatActionToStateJSON = json::parse(R"({"GRAPPLE_TAKEDOWN": {"ON_GROUND": {"chance": 1.0}}})");
    init::contentChanged();
    rng::seed(1);
    EXPECT_EQ(game::generateStateChangeForActionEvent(bo, ActionEvent::GRAPPLE_TAKEDOWN), CombatantState::ERROR);
}

TEST_F(Rolls, AnEmptyStateMemberStillDrawsAndIsReported) {
    const auto bo = makeCombatant("Bo");
    combatActionToStateJSON = json::parse(R"({"STRIKE_KICK": {}})");
    init::contentChanged();
    testsupport::LogCapture log;
    rng::seed(9);
    EXPECT_EQ(game::generateStateChangeForActionEvent(bo, ActionEvent::STRIKE_KICK), CombatantState::ERROR);
    EXPECT_TRUE(testsupport::tookExactly(9, {unit()}));
    EXPECT_EQ(log.linesAt(spdlog::level::err),
              std::vector<std::string>{"No state change found. Check if the chance values are set correctly in the json file."});
    combatActionToStateJSON = json::parse(R"({"STRIKE_KICK": {"STUNNED": {"chance": 0.0}, "ASLEEP": {"chance": 1.0}}})");
    init::contentChanged();
    setStates(bo, {CombatantState::COMBAT_READY});
    EXPECT_THROW(game::generateStateChangeForActionEvent(bo, ActionEvent::STRIKE_KICK), std::runtime_error)
        << "ASLEEP sorts first, is reached by any draw and is no state";
}

// State members read once: a fault is still reported where the roll reaches it, and a misnamed
// member the roll passes over is no fault.
TEST_F(Rolls, BrokenStateContentIsReportedWhereTheRollReachesIt) {
    struct Case {
        const char* name;
        const char* states;
        const char* message;  // nullptr: no fault
    };
    const Case cases[] = {
        {"missing action", R"({})", "combat_action_to_state_map.json: STRIKE_KICK: "},
        {"a member without a chance", R"({"STRIKE_KICK": {"STUNNED": {}}})",
         "combat_action_to_state_map.json: STRIKE_KICK: "},
        {"landed on a name that is no state", R"({"STRIKE_KICK": {"STUNED": {"chance": 1.0}}})",
         "combat_action_to_state_map.json: STRIKE_KICK: \"STUNED\" is not a CombatantState"},
        {"passed over a name that is no state", R"({"STRIKE_KICK": {"AAA": {"chance": 0.0}, "STUNNED": {"chance": 1.0}}})",
         nullptr},
        {"passed over by a landed state, a member without a chance",
         R"({"STRIKE_KICK": {"STUNNED": {"chance": 1.0}, "ZZZ": {}}})", nullptr},
    };
    const auto bo = makeCombatant("Bo");
    setStates(bo, {CombatantState::COMBAT_READY});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        combatActionToStateJSON = json::parse(c.states);
        init::contentChanged();
        rng::seed(1);
        try {
            const auto state = game::generateStateChangeForActionEvent(bo, ActionEvent::STRIKE_KICK);
            EXPECT_EQ(c.message, nullptr) << "no error";
            EXPECT_EQ(state, CombatantState::STUNNED);
        } catch (const std::runtime_error& e) {
            ASSERT_NE(c.message, nullptr) << e.what();
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST_F(Rolls, EachInnerPartIsAnIndependentTrialUntilOneBreaks) {
    // A cut leg: the femur has no chance entry and never breaks; the artery breaks at 0.35.
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        // One draw per candidate: draws[0] goes to the femur and draws[1] to the artery. Draws of
        // 0.1 and 0.2 break the artery; 0.1 and 0.8 break nothing.
        const auto draws = testsupport::replay(seed, {unit(), unit()});
        rng::seed(seed);
        const auto broken = game::generateBreakableBodyPartForWoundType(WoundType::OPEN_WOUND_CUT, BodyPart::LEFT_LEG);
        EXPECT_EQ(broken, draws[1] < 0.35 ? BreakableBodyPart::ARTERY_FEMORAL : BreakableBodyPart::NONE) << seed;
        EXPECT_TRUE(testsupport::tookExactly(seed, {unit(), unit()}));
    }
    rng::seed(4);
    EXPECT_EQ(game::generateBreakableBodyPartForWoundType(WoundType::OPEN_WOUND_TEAR_MUSCLE, BodyPart::TORSO),
              BreakableBodyPart::NONE)
        << "no candidate although a chance is listed";
    // Without a candidate part there is no trial, hence no draw.
    EXPECT_TRUE(testsupport::tookExactly(4, {}));
}

TEST_F(Rolls, OnlyOpenWoundsBleedAndHurt) {
    const auto bo = makeCombatant("Bo");
    game::deliverWound(bo, WoundType::CLOSED_WOUND_BRUISE_FAT, BodyPart::LEFT_LEG);
    EXPECT_EQ(combatant(bo).wounds[BodyPart::LEFT_LEG], std::vector<WoundType>{WoundType::CLOSED_WOUND_BRUISE_FAT});
    EXPECT_TRUE(combatant(bo).painLevels[BodyPart::LEFT_LEG].empty());
    // count leaves the map as it is; operator[] would add the very entry whose absence is tested.
    EXPECT_EQ(combatant(bo).bloodLossRatePerSecond.count(BodyPart::LEFT_LEG), 0u);

    game::deliverWound(bo, WoundType::OPEN_WOUND_TEAR_TENDON, BodyPart::LEFT_LEG);
    game::deliverWound(bo, WoundType::OPEN_WOUND_GRAZE, BodyPart::LEFT_LEG);
    EXPECT_EQ(combatant(bo).wounds[BodyPart::LEFT_LEG].size(), 3u);
    // Pain is listed in the order of delivery, and the closed wound added no entry before these
    // two.
    EXPECT_EQ(combatant(bo).painLevels[BodyPart::LEFT_LEG],
              (std::vector<game::DegreesOfPain>{game::DegreesOfPain::EXCRUCIATING_PAIN, game::DegreesOfPain::FAINT_PAIN}));
    // The part holds one rate, not one per wound; after both open wounds it stands at 0.2 per
    // second.
    EXPECT_FLOAT_EQ(combatant(bo).bloodLossRatePerSecond[BodyPart::LEFT_LEG], 0.2f);
}

}  // namespace
