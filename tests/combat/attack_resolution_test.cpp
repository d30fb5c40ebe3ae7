#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>

#include <magic_enum/magic_enum.hpp>

#include "combat/attack_resolution.h"
#include "combat/combatants.h"
#include "combat/draw_script.h"
#include "combat/rule_tables.h"
#include "content/content.h"
#include "core/combat_rules.h"
#include "core/components/wound_history.h"
#include "services/events.h"
#include "support/log_capture.h"

namespace {

using game::ActionEvent;
using game::ActionEventResult;
using game::BodyPart;
using game::BreakableBodyPart;
using game::CombatantState;
using game::DegreesOfPain;
using game::WoundType;
using testsupport::index;
using testsupport::trial;
using testsupport::unit;
using Values = std::vector<double>;

// Filled by the recorder's handlers during an attack and emptied by freshWorld, so a row's checks
// see just the events of its own attack.
std::vector<event::TouchEvent> touches;
std::vector<event::CollisionEvent> collisions;
std::vector<event::MoveEvent> moves;

// EnTT's sink keeps a pointer to the instance it is connected to, not a copy, so the one recorder
// lives at namespace scope and outlives each test's world.
struct Recorder {
    void touch(const event::TouchEvent& e) { touches.push_back(e); }
    void collision(const event::CollisionEvent& e) { collisions.push_back(e); }
    void move(const event::MoveEvent& e) { moves.push_back(e); }
} recorder;

// Test content: a jab always punctures, a takedown always bruises and always floors.
const nlohmann::json testWounds = {
    {"STRIKE_PUNCH_JAB", {{"woundTypes", {{{"type", "OPEN_WOUND_PUNCTURE"}, {"chance", 1.0}}}}}},
    {"GRAPPLE_TAKEDOWN", {{"woundTypes", {{{"type", "CLOSED_WOUND_BRUISE_MUSCLE"}, {"chance", 1.0}}}}}},
};
// The empty object leaves a jab no state to cause. Even so, a clean jab takes six draws in the
// table below, as many as a takedown.
const nlohmann::json testStates = {
    {"STRIKE_PUNCH_JAB", nlohmann::json::object()},
    {"GRAPPLE_TAKEDOWN", {{"ON_GROUND", {{"chance", 1.0}}}}},
};

class AttackResolution : public testsupport::CombatWorld {
protected:
    void SetUp() override {
        savedWounds = combatAttackWoundsJSON;
        savedStates = combatActionToStateJSON;
        combatAttackWoundsJSON = testWounds;
        combatActionToStateJSON = testStates;
        init::contentChanged();
        freshWorld();
    }
    void TearDown() override {
        combatAttackWoundsJSON = savedWounds;
        combatActionToStateJSON = savedStates;
        init::contentChanged();
        init::clearContentTables();
        init::setAssetsDirectory("assets");
        CombatWorld::TearDown();
    }

    // Ana attacks from (5, 5); Bo defends on (6, 5). A torso puncture always reaches the
    // lungs with one draw; a torso bruise never breaks the ribs but still takes its draw.
    void freshWorld() {
        // Tearing down first lets this run in the middle of a test, where the last row's world
        // must go. The base methods are named explicitly: a plain TearDown() would run this
        // class's own and put the saved tables back.
        CombatWorld::TearDown();
        CombatWorld::SetUp();
        touches.clear();
        collisions.clear();
        moves.clear();
        event::dispatcher.sink<event::TouchEvent>().connect<&Recorder::touch>(recorder);
        event::dispatcher.sink<event::CollisionEvent>().connect<&Recorder::collision>(recorder);
        event::dispatcher.sink<event::MoveEvent>().connect<&Recorder::move>(recorder);
        game::woundTypeToBreakableBodyPartInjuryChanceMap[BodyPart::TORSO][WoundType::OPEN_WOUND_PUNCTURE]
                                                          [BreakableBodyPart::LUNGS] = 1.0f;
        game::woundTypeToBreakableBodyPartInjuryChanceMap[BodyPart::TORSO][WoundType::CLOSED_WOUND_BRUISE_MUSCLE]
                                                          [BreakableBodyPart::RIBS] = 0.0f;
        // Indexing creates the entry if it is missing. The id is what confusedOnce compares with
        // the queued animation.
        animationsMap["combatant_confused"].id = "combatant_confused";
        ana = makeCombatant("Ana", 5, 5);
        bo = makeCombatant("Bo", 6, 5);
        listOnTile(ana);
        listOnTile(bo);
    }

    // The name matters: when the attacker slips, the result reports it as
    // nameOfEnvironmentFumbleLiquid.
    entt::entity makeSplatter(const std::string& name, float x, float y) {
        const auto splatter = registry.create();
        registry.emplace<BloodComponent>(splatter);
        registry.emplace<LocationComponent>(splatter, LocationComponent{.x = x, .y = y, .regionIdentifier = {}});
        registry.emplace<InfoComponent>(splatter, InfoComponent{"blood splatter", name, "blood splatter"});
        listOnTile(splatter);
        return splatter;
    }

    nlohmann::json savedWounds;
    nlohmann::json savedStates;
    entt::entity ana = entt::null;
    entt::entity bo = entt::null;
};

// Enums are compared by name so that a failure prints BLOCK_SHIELD, say, instead of a number.
// EXPECT goes on after a mismatch, so one run reports all the fields that differ.
void expectResult(const ActionEventResult& actual, const ActionEventResult& expected) {
    EXPECT_EQ(magic_enum::enum_name(actual.actionEvent), magic_enum::enum_name(expected.actionEvent));
    EXPECT_EQ(magic_enum::enum_name(actual.targetBodyPart), magic_enum::enum_name(expected.targetBodyPart));
    EXPECT_EQ(magic_enum::enum_name(actual.sourceBodyPart), magic_enum::enum_name(expected.sourceBodyPart));
    EXPECT_EQ(magic_enum::enum_name(actual.resultingWound), magic_enum::enum_name(expected.resultingWound));
    EXPECT_EQ(magic_enum::enum_name(actual.resultingBreakableBodyPart),
              magic_enum::enum_name(expected.resultingBreakableBodyPart));
    EXPECT_EQ(actual.resultingChangedStates, expected.resultingChangedStates);
    EXPECT_EQ(actual.actionEventSuccessful, expected.actionEventSuccessful);
    EXPECT_EQ(actual.counterResult.countered, expected.counterResult.countered);
    EXPECT_EQ(magic_enum::enum_name(actual.counterResult.actionEvent),
              magic_enum::enum_name(expected.counterResult.actionEvent));
    EXPECT_EQ(actual.counterResult.fumbled, expected.counterResult.fumbled);
    EXPECT_EQ(actual.environmentFumble, expected.environmentFumble);
    EXPECT_EQ(actual.nameOfEnvironmentFumbleLiquid, expected.nameOfEnvironmentFumbleLiquid);
}

// One row of the exchange table. draws and wanted belong together: the predicate gets the values
// in draw order, so a draw added in the middle shifts the positions that wanted reads. index(n)
// yields 0 to n, so index(1) picks one of two arms and index(8) one of nine counters; a trial()
// that says yes gives 1.
struct ExchangeCase {
    const char* name;
    std::function<void()> setup;
    ActionEvent action;
    std::vector<testsupport::Draw> draws;         // every draw the exchange must take, in order
    std::function<bool(const Values&)> wanted;    // picks a seed whose draws give this outcome
    ActionEventResult expected;
    std::function<void()> alsoCheck;
};

// The rows show the order of draws: a trial if the defender is more skilled, a trial for blood
// under the defender, the limb, a trial for a painful limb, the wound, the counter, whether it
// comes off and, if so, whether it is fumbled. After that come a sidestep direction, or the rolls
// for state change and inner part. A row lists just the draws its setup calls for, so moving one
// draw in the resolution breaks many rows at once.
TEST_F(AttackResolution, SeededExchangesReplayDrawByDraw) {
    using AE = ActionEvent;
    using BP = BodyPart;
    using WT = WoundType;
    using BB = BreakableBodyPart;
    // The gap decides whether the first trial() is drawn: 0.0 against 0.1 takes it, 1.5 against
    // 1.0 does not.
    auto skills = [this](float attacker, float defender) {
        combatant(ana).combatSkillLevel = attacker;
        combatant(bo).combatSkillLevel = defender;
    };
    // Comparing the whole vector, not just its first element, also catches a wound that is added
    // twice.
    auto woundLanded = [this](WT wound) {
        EXPECT_EQ(combatant(bo).wounds[BP::TORSO], std::vector<WT>{wound});
        ASSERT_EQ(touches.size(), 1u);
        EXPECT_EQ(touches[0].entity1, ana);
        EXPECT_EQ(touches[0].entity2, bo);
        EXPECT_EQ(touches[0].targetBodyPart, BP::TORSO);
    };
    // A stopped attack leaves no trace on the defender, though the result still names the wound
    // that was rolled: rows ending here expect OPEN_WOUND_PUNCTURE in the result all the same.
    auto noWound = [this] {
        EXPECT_TRUE(combatant(bo).wounds[BP::TORSO].empty());
        EXPECT_TRUE(combatant(bo).painLevels[BP::TORSO].empty());
        EXPECT_TRUE(touches.empty());
        EXPECT_FALSE(registry.all_of<WoundHistoryComponent>(bo)) << "no wound, no cause";
    };
    auto confusedOnce = [this] {
        const auto& queue = registry.get<AnimationQueueComponent>(bo).animationQueue;
        ASSERT_EQ(queue.size(), 1u);
        EXPECT_EQ(queue[0].id, "combatant_confused");
    };
    // Both arms are hurt so that the outcome does not hang on which one the limb draw picks for a
    // jab.
    auto armsHurt = [this](entt::entity who, DegreesOfPain pain) {
        combatant(who).painLevels[BP::LEFT_ARM] = {pain};
        combatant(who).painLevels[BP::RIGHT_ARM] = {pain};
    };

    // The rows capture the helpers above by reference, so the table cannot leave this function. In
    // expected, the order is action, target, limb used, wound, inner part, changed states,
    // success; then the counter as countered, action, fumbled; then whether the ground caused the
    // fumble, and the liquid's name.
    const ExchangeCase cases[] = {
        {"a clean jab punctures the torso and the lungs",
         [&] { skills(1.5f, 1.0f); }, AE::STRIKE_PUNCH_JAB,
         {index(1), unit(), index(8), unit(), unit(), unit()},
         [](const Values& v) { return v[0] == 0 && v[2] == 0 && v[3] >= 0.1; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::LEFT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::LUNGS, {}, true,
          {false, AE::BLOCK_SHIELD, false}, false, ""},
         [&] {
             // v[0] == 0 is the left arm and v[2] == 0 the shield block. v[3] >= 0.1 makes that
             // block fail, so countered is false although the result names the block.
             woundLanded(WT::OPEN_WOUND_PUNCTURE);
             EXPECT_EQ(touches[0].sourceBodyPart, BP::LEFT_ARM);
             EXPECT_FLOAT_EQ(combatant(bo).bloodLossRatePerSecond[BP::TORSO], 0.1f);
             EXPECT_EQ(combatant(bo).painLevels[BP::TORSO], std::vector<DegreesOfPain>{DegreesOfPain::ACUTE_PAIN});
             EXPECT_FLOAT_EQ(combatant(bo).breakableBodyPartDamageSeverity[BB::LUNGS], 1.5f) << "the attacker's skill";
             EXPECT_TRUE(collisions.empty());
             // try_get gives null when the component is absent, hence the ASSERT before history is
             // used.
             const auto* history = registry.try_get<WoundHistoryComponent>(bo);
             ASSERT_NE(history, nullptr) << "the body-status window learns who dealt the wound";
             ASSERT_EQ(history->causes.at(BP::TORSO).size(), 1u);
             const auto& cause = history->causes.at(BP::TORSO)[0];
             EXPECT_EQ(cause.attacker, ana);
             EXPECT_EQ(cause.attackerName, "Ana");
             EXPECT_EQ(cause.action, AE::STRIKE_PUNCH_JAB);
             EXPECT_EQ(cause.wound, WT::OPEN_WOUND_PUNCTURE);
             EXPECT_EQ(cause.innerPart, BB::LUNGS);
         }},
        {"a takedown floors a ready defender",
         [&] { setStates(bo, {CombatantState::COMBAT_READY}); }, AE::GRAPPLE_TAKEDOWN,
         {index(3), unit(), index(6), unit(), unit(), unit()},
         [](const Values& v) { return v[0] == 1 && v[2] == 0 && v[3] >= 0.1; },
         {AE::GRAPPLE_TAKEDOWN, BP::TORSO, BP::RIGHT_LEG, WT::CLOSED_WOUND_BRUISE_MUSCLE, BB::NONE,
          {{CombatantState::ON_GROUND, true}}, true, {false, AE::BLOCK_SHIELD, false}, false, ""},
         [&] {
             // index(3) picks one of four limbs, 1 being the right leg. A COMBAT_READY defender
             // chooses among seven counters, hence index(6), where the untouched defender of the
             // jab rows has nine.
             woundLanded(WT::CLOSED_WOUND_BRUISE_MUSCLE);
             EXPECT_TRUE(combatant(bo).painLevels[BP::TORSO].empty()) << "a closed wound does not hurt";
             // count() looks without inserting; operator[] would create the entry it is meant to
             // find missing.
             EXPECT_EQ(combatant(bo).bloodLossRatePerSecond.count(BP::TORSO), 0u) << "nor bleed";
             // The collision belongs to the change to ON_GROUND. The next row throws a defender
             // who is already down, and expects neither a changed state nor an event.
             ASSERT_EQ(collisions.size(), 1u);
             EXPECT_EQ(collisions[0].entity1, ana);
             EXPECT_EQ(collisions[0].entity2, bo);
         }},
        {"a takedown of a defender already down is no collision",
         [&] { setStates(bo, {CombatantState::COMBAT_READY, CombatantState::ON_GROUND}); }, AE::GRAPPLE_TAKEDOWN,
         {index(3), unit(), index(3), unit(), unit(), unit()},
         [](const Values& v) { return v[0] == 1 && v[2] == 1 && v[3] >= 0.1; },
         {AE::GRAPPLE_TAKEDOWN, BP::TORSO, BP::RIGHT_LEG, WT::CLOSED_WOUND_BRUISE_MUSCLE, BB::NONE, {}, true,
          {false, AE::EVADE_ROLL, false}, false, ""},
         [&] { EXPECT_TRUE(collisions.empty()); }},
        {"the better defender makes the attacker fumble",
         [&] { skills(0.0f, 0.1f); }, AE::STRIKE_PUNCH_JAB,
         {trial(), index(1), unit(), index(8), unit()},
         [](const Values& v) { return v[0] == 1 && v[1] == 1 && v[3] == 8 && v[4] >= 0.08; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::RIGHT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::NONE, {}, false,
          {false, AE::EVADE_JUMP_AWAY, false}, false, ""},
         [&] {
             // v[0] == 1 is the skill fumble. Limb, wound and counter are still drawn, and v[4] >=
             // 0.08 keeps the counter from coming off. The draws end there: with no hit, no inner
             // part is rolled, so BB::NONE is expected.
             noWound();
             confusedOnce();
         }},
        {"the attacker slips on blood under the defender",
         [&] {
             // 6.2 and 5.7 truncate to (6, 5), the defender's tile; rounding would give (6, 6) and
             // no slip.
             makeSplatter("Bo's blood", 6.2f, 5.7f);
             // A bystander on the same tile is not blood. The row allows a single trial(), so this
             // fighter must not add a second roll for slipping.
             const auto bystander = makeCombatant("Cy", 6, 5);
             listOnTile(bystander);
         },
         AE::STRIKE_PUNCH_JAB, {trial(), index(1), unit(), index(8), unit()},
         [](const Values& v) { return v[0] == 1 && v[1] == 0 && v[3] == 0 && v[4] >= 0.1; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::LEFT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::NONE, {}, false,
          {false, AE::BLOCK_SHIELD, false}, true, "Bo's blood"},
         [&] { noWound(); }},
        {"keeping footing on blood cancels a skill fumble",
         [&] {
             // Two trials come first: v[0] == 1 is the skill fumble, v[1] == 0 says the attacker
             // does not slip. The later answer replaces the earlier one, so the jab lands.
             skills(0.0f, 0.5f);
             makeSplatter("Bo's blood", 6, 5);
         },
         AE::STRIKE_PUNCH_JAB, {trial(), trial(), index(1), unit(), index(8), unit(), unit(), unit()},
         [](const Values& v) { return v[0] == 1 && v[1] == 0 && v[2] == 0 && v[4] == 0 && v[5] >= 0.36; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::LEFT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::LUNGS, {}, true,
          {false, AE::BLOCK_SHIELD, false}, false, ""},
         [&] { woundLanded(WT::OPEN_WOUND_PUNCTURE); }},
        {"a ducking counter sidesteps the attacker",
         [&] { skills(0.0f, 2.0f); }, AE::STRIKE_PUNCH_JAB,
         {trial(), index(1), unit(), index(8), unit(), unit(), index(7)},
         [](const Values& v) { return v[0] == 0 && v[1] == 0 && v[3] == 2 && v[6] == 3; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::LEFT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::NONE, {}, true,
          {true, AE::EVADE_DUCK, false}, false, ""},
         [&] {
             // v[3] == 2 is the duck and v[6] == 3 the direction, one of eight, here from (5, 5)
             // to (4, 5). actionEventSuccessful stays true for a countered attack; it is countered
             // without fumbled that tells the caller nothing landed.
             noWound();
             EXPECT_EQ(registry.get<LocationComponent>(ana).x, 4.0f) << "one tile west";
             EXPECT_EQ(registry.get<LocationComponent>(ana).y, 5.0f);
             // The stored position and the event must agree on the new place, and the move is
             // announced once.
             ASSERT_EQ(moves.size(), 1u);
             EXPECT_EQ(moves[0].entity, ana);
             EXPECT_EQ(moves[0].x, 4.0f);
         }},
        {"a blocking counter leaves the attacker where it stands",
         [&] { skills(0.0f, 2.0f); }, AE::STRIKE_PUNCH_JAB,
         {trial(), index(1), unit(), index(8), unit(), unit()},
         [](const Values& v) { return v[0] == 0 && v[1] == 1 && v[3] == 1; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::RIGHT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::NONE, {}, true,
          {true, AE::BLOCK_PARRY, false}, false, ""},
         [&] {
             // v[3] == 1 is the parry. Unlike the duck it takes no index(7) draw, so no direction
             // is rolled at all.
             noWound();
             EXPECT_TRUE(moves.empty());
             EXPECT_EQ(registry.get<LocationComponent>(ana).x, 5.0f);
         }},
        {"a fumbled counter lets the wound through",
         [&] { skills(3.0f, 0.0f); }, AE::STRIKE_PUNCH_JAB,
         {index(1), unit(), index(8), unit(), unit(), unit(), unit()},
         [](const Values& v) { return v[0] == 0 && v[2] == 1 && v[3] < 0.1 && v[4] < 0.9; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::LEFT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::LUNGS, {}, true,
          {true, AE::BLOCK_PARRY, true}, false, ""},
         [&] {
             // v[3] < 0.1 brings the parry about and v[4] < 0.9 spoils it. The two rolls for state
             // and inner part then follow as for an attack that met no counter, which makes seven
             // draws.
             woundLanded(WT::OPEN_WOUND_PUNCTURE);
             EXPECT_FLOAT_EQ(combatant(bo).breakableBodyPartDamageSeverity[BB::LUNGS], 3.0f);
         }},
        {"a defender without counters still rolls one, and it fumbles",
         [&] {
             // Pinned, with both arms hurting and bleeding, the defender has no counter left to
             // choose, so the index draw is missing from the list. The roll is still taken: v[2] <
             // 0.1 gives a counter of AE::NONE that is fumbled, and the wound lands.
             setStates(bo, {CombatantState::PINNED_TO_WALL});
             armsHurt(bo, DegreesOfPain::FAINT_PAIN);
             combatant(bo).totalBloodLoss[BP::LEFT_ARM] = 4.0f;
             combatant(bo).totalBloodLoss[BP::RIGHT_ARM] = 4.0f;
         },
         AE::STRIKE_PUNCH_JAB, {index(1), unit(), unit(), unit(), unit(), unit()},
         [](const Values& v) { return v[0] == 0 && v[2] < 0.1; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::LEFT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::LUNGS, {}, true,
          {true, AE::NONE, true}, false, ""},
         [&] { woundLanded(WT::OPEN_WOUND_PUNCTURE); }},
        {"an attacker whose arms hurt fumbles through its own pain",
         [&] { armsHurt(ana, DegreesOfPain::ACUTE_PAIN); }, AE::STRIKE_PUNCH_JAB,
         {index(1), trial(), unit(), index(8), unit()},
         [](const Values& v) { return v[0] == 0 && v[1] == 1 && v[3] == 0 && v[4] >= 0.1; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::LEFT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::NONE, {}, false,
          {false, AE::BLOCK_SHIELD, false}, false, ""},
         [&] {
             // v[1] == 1 is the pain trial. It comes right after the limb draw, while the skill
             // and blood trials come before it, so the position in draws tells which kind of
             // fumble a row tests.
             noWound();
             confusedOnce();
         }},
        {"an attacker keeps its grip when only the defender's arms hurt, and the wound makes it faint",
         [&] { armsHurt(bo, DegreesOfPain::ACUTE_PAIN); }, AE::STRIKE_PUNCH_JAB,
         {index(1), unit(), index(8), unit(), unit(), unit()},
         [](const Values& v) { return v[0] == 0 && v[2] == 0 && v[3] >= 0.1; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::LEFT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::LUNGS,
          {{CombatantState::UNCONSCIOUS, true}, {CombatantState::FALLING, true}}, true,
          {false, AE::BLOCK_SHIELD, false}, false, ""},
         [&] {
             // The puncture adds acute pain in the torso to that in both arms, and together they
             // bring on UNCONSCIOUS and FALLING. There is no trial() in the draws, since the pain
             // check looks at the attacker's arms.
             woundLanded(WT::OPEN_WOUND_PUNCTURE);
             EXPECT_TRUE(collisions.empty()) << "falling is not yet on the ground";
         }},
        {"a stunned defender neither counters nor lets the attacker fumble",
         [&] {
             // The skill trial is drawn and says fumble (v[0] == 1), but the stunned state
             // overrules it. The counter is chosen and rolled as well; wanted sets no bound on
             // v[4], because no roll may let a stunned defender counter.
             skills(0.0f, 2.0f);
             setStates(bo, {CombatantState::STUNNED});
         },
         AE::STRIKE_PUNCH_JAB, {trial(), index(1), unit(), index(3), unit(), unit(), unit()},
         [](const Values& v) { return v[0] == 1 && v[1] == 0 && v[3] == 0; },
         {AE::STRIKE_PUNCH_JAB, BP::TORSO, BP::LEFT_ARM, WT::OPEN_WOUND_PUNCTURE, BB::LUNGS, {}, true,
          {false, AE::EVADE_DUCK, false}, false, ""},
         [&] { woundLanded(WT::OPEN_WOUND_PUNCTURE); }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The world, the row's setup and the seed search all come before rng::seed. After it the
        // attack has to be the first to draw, or its values would be shifted against those the
        // search looked at.
        freshWorld();
        c.setup();
        const auto seed = testsupport::seedWhere(c.draws, c.wanted);
        // 0 is treated as no seed found. ASSERT ends the whole test, so the rows after a failing
        // one are not run.
        ASSERT_NE(seed, 0u);
        testsupport::LogCapture quiet;
        rng::seed(seed);
        const auto result = game::executeAttackActionEventOnBodyPart(ana, bo, c.action, BodyPart::TORSO);
        // Asked before alsoCheck, while the generator still stands where the attack left it.
        EXPECT_TRUE(testsupport::tookExactly(seed, c.draws));
        expectResult(result, c.expected);
        c.alsoCheck();
    }
}

// errors is the exact list of err lines in order, so an empty list demands silence at that level.
struct RefusalCase {
    const char* name;
    std::function<void()> setup;
    ActionEvent action;
    std::vector<testsupport::Draw> draws;
    std::vector<std::string> errors;
};

// Refusals come at different depths. Dead fighters and unsuitable categories are turned away
// before the first draw. WEAPON_DROPPED gets as far as the search for a limb: the defender's skill
// of 1 costs a trial() first, and then no usable body part is found.
TEST_F(AttackResolution, RefusalsReturnTheDefaultResultAndDrawNothingMore) {
    const RefusalCase cases[] = {
        {"dead defender", [&] { combatant(bo).isDead = true; }, ActionEvent::STRIKE_PUNCH_JAB, {}, {}},
        {"dead attacker", [&] { combatant(ana).isDead = true; }, ActionEvent::STRIKE_KICK, {}, {}},
        {"a block", [] {}, ActionEvent::BLOCK_SHIELD, {},
         {"Invalid action event category passed to executeAttackActionEventOnBodyPart"}},
        {"a parry is a block", [] {}, ActionEvent::THRUST_PARRY, {},
         {"Invalid action event category passed to executeAttackActionEventOnBodyPart"}},
        {"a recovery", [] {}, ActionEvent::RECOVER_AIRWAY, {},
         {"Invalid action event category passed to executeAttackActionEventOnBodyPart"}},
        {"an action without limbs, after the skill fumble", [&] { combatant(bo).combatSkillLevel = 1; },
         ActionEvent::WEAPON_DROPPED, {trial()},
         {"No body parts usable for action WEAPON_DROPPED", "No body part to use for action WEAPON_DROPPED"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorld();
        c.setup();
        // A copy, not a reference, or the comparison after the attack would hold the states
        // against themselves.
        const auto boBefore = combatant(bo).applicableStates;
        testsupport::LogCapture log;
        // No seed has to be searched for here: the refusal must come out the same whichever way a
        // trial falls.
        rng::seed(5);
        const auto result = game::executeAttackActionEventOnBodyPart(ana, bo, c.action, BodyPart::HEAD);
        EXPECT_TRUE(testsupport::tookExactly(5, c.draws));
        expectResult(result, ActionEventResult{});
        EXPECT_EQ(log.linesAt(spdlog::level::err), c.errors);
        EXPECT_TRUE(combatant(bo).wounds[BodyPart::HEAD].empty());
        EXPECT_EQ(combatant(bo).applicableStates, boBefore);
        EXPECT_TRUE(registry.get<AnimationQueueComponent>(bo).animationQueue.empty());
    }
}

struct ChanceCase {
    const char* name;
    float attackerSkill;
    float defenderSkill;
    std::vector<CombatantState> defenderStates;
    std::function<void(game::CombatRules&)> rules;
    std::optional<double> skillFumble;
    float counter;
    float counterFumble;
};

// What each chance is can be asked of the rules before any draw, under the rules in force.
TEST_F(AttackResolution, EachChanceIsAQueryOfTheTwoFightersUnderTheRules) {
    const auto asBuilt = [](game::CombatRules&) {};
    const ChanceCase cases[] = {
        {"equals", 0, 0, {}, asBuilt, std::nullopt, 0.1f, 0.0f},
        {"a more skilled defender", 0, 1, {}, asBuilt, 0.5, 0.7f, 0.0f},
        {"a defender twice as skilled counters past certainty", 0, 2, {}, asBuilt, 0.5, 1.4f, 0.0f},
        {"a more skilled attacker", 1.5f, 0.5f, {}, asBuilt, std::nullopt, 0.1f, 0.3f},
        {"a stunned defender cannot counter", 0, 2, {CombatantState::STUNNED}, asBuilt, 0.5, 0.0f, 0.0f},
        {"an unconscious one neither", 0, 0, {CombatantState::UNCONSCIOUS}, asBuilt, std::nullopt, 0.0f, 0.0f},
        {"moved rules", 1, 2, {},
         [](game::CombatRules& r) {
             r.skillFumbleChance = 0.25;
             r.counterChancePerSkillAdvantage = 0.3f;
             r.counterFumbleChancePerSkillDeficit = 0.9f;
         },
         0.25, 0.3f, 0.0f},
        {"a moved base chance", 2, 1, {}, [](game::CombatRules& r) { r.baseCounterChance = 0.4f; }, std::nullopt, 0.4f,
         0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        freshWorld();
        c.rules(game::combatRules);
        combatant(ana).combatSkillLevel = c.attackerSkill;
        combatant(bo).combatSkillLevel = c.defenderSkill;
        for (const auto state : c.defenderStates) setStates(bo, {state});
        EXPECT_EQ(game::skillFumbleChance(combatant(ana), combatant(bo)), c.skillFumble);
        EXPECT_FLOAT_EQ(game::counterChance(combatant(ana), combatant(bo)), c.counter);
        EXPECT_FLOAT_EQ(game::counterFumbleChance(combatant(ana), combatant(bo)), c.counterFumble);
        game::combatRules = {};
    }
    EXPECT_EQ(game::painFumbleChance(DegreesOfPain::MODERATE_PAIN), std::nullopt);
    EXPECT_EQ(game::painFumbleChance(DegreesOfPain::ACUTE_PAIN), 0.5);
    game::combatRules.painFumbleAbove = DegreesOfPain::ACUTE_PAIN;
    EXPECT_EQ(game::painFumbleChance(DegreesOfPain::ACUTE_PAIN), std::nullopt);
}

// The resolution draws on the rules in force: a certain counter always takes, a certain
// slip always fumbles, and an open wound bleeds at the rules' rate.
TEST_F(AttackResolution, TheRulesInForceDecideTheExchange) {
    const testsupport::LogCapture quiet;  // the jab's state roll is empty, and says so
    for (std::uint32_t seed = 1; seed <= 20; ++seed) {
        freshWorld();
        game::combatRules.baseCounterChance = 1.0f;
        rng::seed(seed);
        const auto countered = game::executeAttackActionEventOnBodyPart(ana, bo, ActionEvent::STRIKE_PUNCH_JAB, BodyPart::TORSO);
        EXPECT_TRUE(countered.counterResult.countered) << seed;

        freshWorld();
        game::combatRules.baseCounterChance = 0.0f;
        game::combatRules.slipOnBloodChance = 1.0;
        game::combatRules.bloodLossRatePerOpenWound = 0.25f;
        makeSplatter("Bo's blood", 6, 5);
        rng::seed(seed);
        const auto slipped = game::executeAttackActionEventOnBodyPart(ana, bo, ActionEvent::STRIKE_PUNCH_JAB, BodyPart::TORSO);
        EXPECT_TRUE(slipped.environmentFumble) << seed;
        EXPECT_FALSE(slipped.counterResult.countered) << seed;

        freshWorld();
        game::combatRules.baseCounterChance = 0.0f;
        game::combatRules.bloodLossRatePerOpenWound = 0.25f;
        rng::seed(seed);
        game::executeAttackActionEventOnBodyPart(ana, bo, ActionEvent::STRIKE_PUNCH_JAB, BodyPart::TORSO);
        EXPECT_FLOAT_EQ(combatant(bo).bloodLossRatePerSecond[BodyPart::TORSO], 0.25f) << seed;
        game::combatRules = {};
    }
}

// The message gives the defender by name and the attacker by entity number, and does not say which
// of them is dead. The table above expects no err lines for dead fighters, so it is logged at
// another level.
TEST_F(AttackResolution, DeadParticipantIsNamedInTheDiagnostics) {
    combatant(ana).isDead = true;
    testsupport::LogCapture log;
    game::executeAttackActionEventOnBodyPart(ana, bo, ActionEvent::STRIKE_PUNCH_JAB, BodyPart::HEAD);
    EXPECT_TRUE(log.contains(fmt::format("Combatant Bo or {} is dead", entt::to_integral(ana))));
}

}  // namespace
