/*
 * Checks how combat results change a combatant's animations. updateAnimationsFromCombatResult
 * reads an ActionEventResult: a failed action adds a one-off animation to the queue, and a state
 * that was entered or left can replace the looping default animation. The fixture fills the global
 * animationsMap and registry before each test and clears up after it. Dead combatants and entities
 * without an AnimationQueueComponent are left as they are.
 */
#include <gtest/gtest.h>

#include <magic_enum/magic_enum.hpp>

#include "combat/animation_feedback.h"
#include "content/content.h"
#include "core/components.h"
#include "world/world_state.h"

namespace {

using game::CombatantState;

class CombatFeedback : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"combatant_default", "combatant_confused", "combatant_paralyzed", "combatant_vomiting",
                                 "combatant_flying", "combatant_unable_to_breathe", "combatant_unconscious",
                                 "combatant_stunned", "idle"}) {
            AnimationObject animation;
            animation.id = name;
            animation.animationList.emplace_back(SpriteComponentASCII{}, 0.5);
            animationsMap[name] = animation;
        }
        fighter = registry.create();
        registry.emplace<CombatantComponent>(fighter);
        // The fighter starts on "idle" rather than "combatant_default", so a loop that was reset
        // can be told from one that was never touched.
        registry.emplace<AnimationQueueComponent>(fighter).defaultAnimation = animationsMap["idle"];
    }
    void TearDown() override {
        // The registry and the content tables are globals that outlive the fixture; entries left
        // behind would show up in the next test.
        registry.clear();
        init::clearContentTables();
    }

    AnimationQueueComponent& animations() { return registry.get<AnimationQueueComponent>(fighter); }

    // In the map, true means the state was entered and false that it was left. std::map sorts by
    // enum value, so the order in which a test writes the states has no effect.
    static game::ActionEventResult succeeded(std::map<CombatantState, bool> changes = {}) {
        game::ActionEventResult result;
        result.actionEventSuccessful = true;
        result.resultingChangedStates = std::move(changes);
        return result;
    }

    entt::entity fighter = entt::null;
};

TEST_F(CombatFeedback, AFailedAttackQueuesOneConfusedFlourishAndKeepsTheLoop) {
    game::updateAnimationsFromCombatResult(fighter, game::ActionEventResult{});
    ASSERT_EQ(animations().animationQueue.size(), 1u);
    EXPECT_EQ(animations().animationQueue[0].id, "combatant_confused");
    EXPECT_EQ(animations().defaultAnimation.id, "idle");
}

TEST_F(CombatFeedback, ASuccessfulAttackWithoutStateChangesLeavesEverything) {
    game::updateAnimationsFromCombatResult(fighter, succeeded());
    EXPECT_TRUE(animations().animationQueue.empty());
    EXPECT_EQ(animations().defaultAnimation.id, "idle");
}

struct StateCase {
    CombatantState state;
    const char* enteredLoop;  // nullptr: the state changes no animation
};

// gtest finds this by argument-dependent lookup, so it has to stay in StateCase's namespace;
// otherwise failures would print the raw bytes.
void PrintTo(const StateCase& c, std::ostream* os) { *os << magic_enum::enum_name(c.state); }

class StateLoops : public CombatFeedback, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateLoops, EnteringSetsTheStateLoopAndLeavingRestoresTheDefault) {
    const auto& c = GetParam();
    game::updateAnimationsFromCombatResult(fighter, succeeded({{c.state, true}}));
    EXPECT_EQ(animations().defaultAnimation.id, c.enteredLoop ? c.enteredLoop : "idle");
    game::updateAnimationsFromCombatResult(fighter, succeeded({{c.state, false}}));
    // Leaving a state goes to "combatant_default", not back to the "idle" loop that was there
    // before it was entered.
    EXPECT_EQ(animations().defaultAnimation.id, c.enteredLoop ? "combatant_default" : "idle");
    EXPECT_TRUE(animations().animationQueue.empty());
}

// The last argument names each test after its state, and gtest needs those names to be unique, so
// a state can be listed just once.
INSTANTIATE_TEST_SUITE_P(AllStates, StateLoops,
                         ::testing::Values(StateCase{CombatantState::OFF_BALANCE, "combatant_confused"},
                                           StateCase{CombatantState::FALLING, "combatant_confused"},
                                           StateCase{CombatantState::PINNED_TO_WALL, "combatant_paralyzed"},
                                           StateCase{CombatantState::VOMITING, "combatant_vomiting"},
                                           StateCase{CombatantState::PARALYZED, "combatant_paralyzed"},
                                           StateCase{CombatantState::FLYING, "combatant_flying"},
                                           StateCase{CombatantState::UNABLE_TO_BREATHE, "combatant_unable_to_breathe"},
                                           StateCase{CombatantState::UNCONSCIOUS, "combatant_unconscious"},
                                           StateCase{CombatantState::STUNNED, "combatant_stunned"},
                                           StateCase{CombatantState::COMBAT_READY, nullptr},
                                           StateCase{CombatantState::ON_GROUND, nullptr},
                                           StateCase{CombatantState::BLEEDING, nullptr},
                                           StateCase{CombatantState::ERROR, nullptr}),
                         [](const auto& info) { return std::string(magic_enum::enum_name(info.param.state)); });

TEST_F(CombatFeedback, TheLastChangedStateInEnumOrderDecidesTheLoop) {
    // FALLING comes after STUNNED in the enum, so leaving it is applied last and the stunned loop
    // does not survive.
    game::updateAnimationsFromCombatResult(
        fighter, succeeded({{CombatantState::FALLING, false}, {CombatantState::STUNNED, true}}));
    EXPECT_EQ(animations().defaultAnimation.id, "combatant_default");
    // FLYING is written first but sorts after UNCONSCIOUS, so it wins. BLEEDING sets no loop and
    // cannot override it.
    game::updateAnimationsFromCombatResult(fighter, succeeded({{CombatantState::FLYING, true},
                                                               {CombatantState::UNCONSCIOUS, true},
                                                               {CombatantState::BLEEDING, false}}));
    EXPECT_EQ(animations().defaultAnimation.id, "combatant_flying");
}

TEST_F(CombatFeedback, TheNewLoopStartsAtItsFirstFrame) {
    // These values stand for a loop that is partly played. Carried over to a one-frame animation,
    // index 3 would point past its end.
    animations().defaultAnimation.currentAnimIndex = 3;
    animations().defaultAnimation.currentElapsedTime = 0.4;
    game::updateAnimationsFromCombatResult(fighter, succeeded({{CombatantState::STUNNED, true}}));
    EXPECT_EQ(animations().defaultAnimation.currentAnimIndex, 0u);
    EXPECT_DOUBLE_EQ(animations().defaultAnimation.currentElapsedTime, 0.0);
}

TEST_F(CombatFeedback, ADeadCombatantIsNeverChanged) {
    registry.get<CombatantComponent>(fighter).isDead = true;
    auto result = succeeded({{CombatantState::UNCONSCIOUS, true}});
    // A failed result would queue the confused animation on a living combatant, so the empty queue
    // below shows that death takes precedence.
    result.actionEventSuccessful = false;
    game::updateAnimationsFromCombatResult(fighter, result);
    EXPECT_TRUE(animations().animationQueue.empty());
    EXPECT_EQ(animations().defaultAnimation.id, "idle");
}

TEST_F(CombatFeedback, AnEntityWithoutAnimationsIsSkipped) {
    registry.remove<AnimationQueueComponent>(fighter);
    game::updateAnimationsFromCombatResult(fighter, game::ActionEventResult{});
    EXPECT_FALSE(registry.all_of<AnimationQueueComponent>(fighter));
}

TEST_F(CombatFeedback, TheDriversPerCombatantHookChangesNothing) {
    // Results like these two do change the animations when passed to
    // updateAnimationsFromCombatResult, so the unchanged state below shows that this hook ignores
    // them.
    game::updateAnimationsForCombatant(fighter, succeeded({{CombatantState::STUNNED, true}}));
    game::updateAnimationsForCombatant(fighter, game::ActionEventResult{});
    EXPECT_TRUE(animations().animationQueue.empty());
    EXPECT_EQ(animations().defaultAnimation.id, "idle");
}

}  // namespace
