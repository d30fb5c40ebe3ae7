#include <gtest/gtest.h>

#include <magic_enum/magic_enum.hpp>

#include "combat/turn.h"
#include "content/content.h"
#include "services/random.h"
#include "support/log_recorder.h"
#include "support/message_log_guard.h"
#include "support/simulation_guard.h"
#include "support/world_fixture.h"
#include "ui/message_log.h"
#include "world/world_state.h"

namespace {

using game::ActionEvent;
using game::CombatantState;
using testsupport::LogRecorder;

class OneTurn : public testsupport::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gui::connectMessageLog();  // narration reaches the log through the event bus
        savedWounds = combatAttackWoundsJSON;
        savedStates = combatActionToStateJSON;
        combatAttackWoundsJSON = init::readJSONFile("assets/raws/en/combat_attack_wounds_map.json");
        combatActionToStateJSON = init::readJSONFile("assets/raws/en/combat_action_to_state_map.json");
        init::contentChanged();
    }
    void TearDown() override {
        combatAttackWoundsJSON = savedWounds;
        combatActionToStateJSON = savedStates;
        init::contentChanged();
        WorldTest::TearDown();
    }
    nlohmann::json savedWounds;
    nlohmann::json savedStates;
    testsupport::SimulationGuard guard;
    testsupport::MessageLogGuard messageLog;
    static auto& statesOf(entt::entity e) {
        return registry.get<CombatantComponent>(e).applicableStates;
    }
};

TEST_F(OneTurn, EachRecoveryClearsItsStateAndTellsOfIt) {
    const std::pair<ActionEvent, CombatantState> cases[] = {
        {ActionEvent::RECOVER_STAND_UP, CombatantState::ON_GROUND},
        {ActionEvent::RECOVER_AIRWAY, CombatantState::UNABLE_TO_BREATHE},
        {ActionEvent::RECOVER_FROM_STUN, CombatantState::STUNNED},
        {ActionEvent::RECOVER_CONSCIOUSNESS, CombatantState::UNCONSCIOUS},
        {ActionEvent::RECOVER_FROM_PARALYSIS, CombatantState::PARALYZED},
        {ActionEvent::RECOVER_BALANCE, CombatantState::OFF_BALANCE},
    };
    for (const auto& [recovery, state] : cases) {
        SCOPED_TRACE(magic_enum::enum_name(recovery));
        const auto fighter = makeFighter(5, 5, "Ada");
        const auto opponent = makeFighter(6, 5, "Bo");
        statesOf(fighter)[state] = true;
        // Taken after the fighters are made, so only lines written during the turn count as
        // growth.
        const auto logSize = gui::textLog.size();
        game::handleOneTurnCombatForTwoEntities(recovery, fighter, opponent);
        EXPECT_FALSE(statesOf(fighter)[state]);
        EXPECT_GT(gui::textLog.size(), logSize) << "the change is narrated";
        // Each recovery gets new fighters; the old pair is removed so that nothing carries over to
        // the next case.
        registry.destroy(fighter);
        registry.destroy(opponent);
    }
}

// The torso has a blood loss of 25 and three states hold, one of which the action would clear. The
// fighter dies within the turn, and the log may grow by exactly one line, so news of the recovery
// beside the death would fail the test.
TEST_F(OneTurn, ARecoveryThatEndsInDeathTellsOnlyOfTheDeath) {
    const auto fighter = makeFighter(5, 5, "Ada");
    const auto opponent = makeFighter(6, 5, "Bo");
    auto& body = registry.get<CombatantComponent>(fighter);
    for (const auto state : {CombatantState::ON_GROUND, CombatantState::UNABLE_TO_BREATHE, CombatantState::STUNNED}) {
        body.applicableStates[state] = true;
    }
    body.totalBloodLoss[game::BodyPart::TORSO] = 25;
    const auto logSize = gui::textLog.size();
    game::handleOneTurnCombatForTwoEntities(ActionEvent::RECOVER_STAND_UP, fighter, opponent);
    ASSERT_TRUE(body.isDead);
    ASSERT_EQ(gui::textLog.size(), logSize + 1);
    EXPECT_EQ(gui::textLog.back().text, "Ada has died from blood loss.");
}

// Drawing a body part uses up one random number even though the counter is then ignored. Leaving
// out that draw would shift the numbers all later seeded results depend on.
TEST_F(OneTurn, CountersAreLeftToTheReactionButStillTakeTheBodyPartDraw) {
    const auto fighter = makeFighter(5, 5);
    const auto opponent = makeFighter(6, 5);
    for (const auto action : {ActionEvent::BLOCK_SHIELD, ActionEvent::BLOCK_PARRY, ActionEvent::EVADE_DUCK,
                              ActionEvent::EVADE_ROLL, ActionEvent::BLOCK_GATHERED_ARMS, ActionEvent::BLOCK_COVER_UP,
                              ActionEvent::EVADE_SLIP, ActionEvent::EVADE_JUMP_AWAY, ActionEvent::PIN_CONTROL_ESCAPE}) {
        const auto name = std::string(magic_enum::enum_name(action));
        LogRecorder log;
        rng::seed(5);
        game::handleOneTurnCombatForTwoEntities(action, fighter, opponent);
        const auto afterTurn = rng::uniformInt(0, 1000000);
        rng::seed(5);
        // Skips one generator output after the same seed. The next number then equals afterTurn if
        // the turn took one draw; after none or two the sequences would be out of step.
        rng::generator().discard(1);
        EXPECT_EQ(afterTurn, rng::uniformInt(0, 1000000)) << name << ": one draw";
        EXPECT_EQ(log.count("Action " + name + " ignored - will be handled in the reaction"), 1u);
        EXPECT_EQ(registry.get<LocationComponent>(fighter).x, 5) << name;
    }
}

// There is no discard here: the number after the turn must be the first one that seed 5 yields.
TEST_F(OneTurn, ActionsWithoutAHandlerAreReportedAndCostNothing) {
    const auto fighter = makeFighter(5, 5);
    const auto opponent = makeFighter(6, 5);
    for (const auto action : {ActionEvent::NONE, ActionEvent::WEAPON_DROPPED, ActionEvent::WIELD_WEAPON_IN_INVENTORY,
                              ActionEvent::PICK_UP_WEAPON}) {
        const auto name = std::string(magic_enum::enum_name(action));
        LogRecorder log;
        rng::seed(5);
        game::handleOneTurnCombatForTwoEntities(action, fighter, opponent);
        const auto afterTurn = rng::uniformInt(0, 1000000);
        rng::seed(5);
        EXPECT_EQ(afterTurn, rng::uniformInt(0, 1000000)) << name << ": no draw";
        // Exactly one line is allowed, and the ASSERT also guards the index below.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].level, spdlog::level::warn);
        EXPECT_EQ(log.lines()[0].text, "[ECS] Unhandled action event " + name);
    }
}

// Each of the 40 rounds uses a new pair, so wounds do not pile up and are counted once.
TEST_F(OneTurn, ABearHugOnlyEverWoundsTheTorso) {
    rng::seed(21);
    std::size_t wounds = 0;
    for (int i = 0; i < 40; ++i) {
        const auto fighter = makeFighter(5, 5);
        const auto opponent = makeFighter(6, 5);
        game::handleOneTurnCombatForTwoEntities(ActionEvent::GRAPPLE_BEAR_HUG, fighter, opponent);
        for (const auto& [part, list] : registry.get<CombatantComponent>(opponent).wounds) {
            // A body part can be present with an empty list, which is no wound and must not fail
            // the torso check.
            if (list.empty()) continue;
            EXPECT_EQ(part, game::BodyPart::TORSO);
            wounds += list.size();
        }
        registry.destroy(fighter);
        registry.destroy(opponent);
    }
    // Without this the test would also pass if no hug ever caused a wound.
    EXPECT_GT(wounds, 0u);
}

}  // namespace
