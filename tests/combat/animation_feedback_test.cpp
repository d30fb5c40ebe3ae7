#include <gtest/gtest.h>

#include "app/content.h"
#include "combat/animation_feedback.h"
#include "combat/combatants.h"

namespace {

using game::CombatantState;

class AnimationFeedback : public testsupport::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        for (const char* name : {"combatant_default", "combatant_confused", "combatant_stunned", "combatant_flying"}) {
            animationsMap[name].id = name;
        }
    }
    void TearDown() override {
        init::clearContentTables();
        init::setAssetsDirectory("assets");
        CombatWorld::TearDown();
    }
};

TEST_F(AnimationFeedback, AFailedAttackQueuesOneConfusedFlourishAndKeepsTheLoop) {
    const auto bo = makeCombatant("Bo");
    registry.get<AnimationQueueComponent>(bo).defaultAnimation.id = "combatant_default";
    game::ActionEventResult failed;
    failed.actionEventSuccessful = false;
    game::updateAnimationsFromCombatResult(bo, failed);
    const auto& animations = registry.get<AnimationQueueComponent>(bo);
    ASSERT_EQ(animations.animationQueue.size(), 1u);
    EXPECT_EQ(animations.animationQueue[0].id, "combatant_confused");
    EXPECT_EQ(animations.defaultAnimation.id, "combatant_default");
}

TEST_F(AnimationFeedback, TheLastChangedStateInStateOrderPicksTheIdleLoop) {
    const auto bo = makeCombatant("Bo");
    game::ActionEventResult result;
    result.actionEventSuccessful = true;
    result.resultingChangedStates = {{CombatantState::STUNNED, true}, {CombatantState::FALLING, false}};
    game::updateAnimationsFromCombatResult(bo, result);
    EXPECT_EQ(registry.get<AnimationQueueComponent>(bo).defaultAnimation.id, "combatant_default");
    result.resultingChangedStates = {{CombatantState::STUNNED, true}, {CombatantState::BLEEDING, false}};
    game::updateAnimationsFromCombatResult(bo, result);
    EXPECT_EQ(registry.get<AnimationQueueComponent>(bo).defaultAnimation.id, "combatant_stunned")
        << "bleeding changes no animation";
    EXPECT_TRUE(registry.get<AnimationQueueComponent>(bo).animationQueue.empty());
}

TEST_F(AnimationFeedback, ADeadCombatantKeepsItsAnimations) {
    const auto bo = makeCombatant("Bo");
    combatant(bo).isDead = true;
    game::ActionEventResult result;
    result.resultingChangedStates = {{CombatantState::FLYING, true}};
    game::updateAnimationsFromCombatResult(bo, result);
    EXPECT_TRUE(registry.get<AnimationQueueComponent>(bo).animationQueue.empty());
    EXPECT_EQ(registry.get<AnimationQueueComponent>(bo).defaultAnimation.id, "");
}

}  // namespace
