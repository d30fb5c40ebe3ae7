/*
 * Checks which actions a combatant may take and which one is chosen.
 * generateActionEventPoolForCombatant drops actions whose body parts are unusable or that a state
 * forbids; decideNextAction narrows the choice to a final pool, logs its entries and draws one
 * with the shared random generator. The final pool is not returned, so the tests rebuild it from
 * captured log lines. Pools are compared as ordered lists, and an empty final pool gives
 * ActionEvent::NONE.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include <magic_enum/magic_enum.hpp>

#include "combat/action_selection.h"
#include "combat/combatants.h"
#include "services/random.h"
#include "support/log_capture.h"

namespace {

using game::ActionEvent;
using game::BodyPart;
using game::CombatantState;
using game::DegreesOfPain;

// Each pair is an inclusive run of enum numbers: {{1, 3}, {40, 40}} gives 1, 2, 3 and 40.
// Renumbering ActionEvent would change what these lists mean.
std::vector<ActionEvent> values(std::initializer_list<std::pair<int, int>> runs) {
    std::vector<ActionEvent> out;
    for (const auto& [from, to] : runs) {
        for (int v = from; v <= to; ++v) out.push_back(static_cast<ActionEvent>(v));
    }
    return out;
}

// These are 3 + 10 + 13 + 1 = 27 actions, which is where the index range 0 to 26 in the uniform
// choice test comes from.
const std::vector<ActionEvent> offensiveActions = values({{1, 3}, {12, 21}, {26, 38}, {40, 40}});

// The final pool, read back from the lines decideNextAction writes for it.
std::vector<ActionEvent> finalPool(const testsupport::LogCapture& log, const std::string& name) {
    const std::string prefix = "-- Action in final (offensive) pool for entity " + name + ": ";
    std::vector<ActionEvent> out;
    for (const auto& line : log.lines()) {
        // The log carries enum names. value() throws when the text after the prefix is no known
        // ActionEvent, so a garbled name fails the test instead of being skipped.
        if (line.rfind(prefix, 0) == 0) out.push_back(magic_enum::enum_cast<ActionEvent>(line.substr(prefix.size())).value());
    }
    return out;
}

class ActionSelection : public testsupport::CombatWorld {};

TEST_F(ActionSelection, FreshCombatantCanDoAllButWeaponsStandingUpAndAirway) {
    const auto fighter = makeCombatant("Ana");
    testsupport::LogCapture log;
    // The gaps at 4 to 6 and at 41 are actions a fresh combatant lacks.
    EXPECT_EQ(game::generateActionEventPoolForCombatant(fighter), values({{1, 3}, {7, 40}, {42, 46}}));
    EXPECT_TRUE(log.contains("- No usable body parts for offensive action WEAPON_DROPPED, removing from action event pool "
                             "for entity Ana"));
    EXPECT_TRUE(log.contains("- No usable body parts for offensive action RECOVER_STAND_UP, removing from action event "
                             "pool for entity Ana"));
}

TEST_F(ActionSelection, FreshCombatantChoosesUniformlyAmongTheOffensiveActions) {
    const auto fighter = makeCombatant("Ana");
    for (const std::uint32_t seed : {1u, 2u, 99u}) {
        rng::seed(seed);
        const int expectedIndex = rng::uniformInt(0, 26);
        // Seeding again rewinds the generator, so decideNextAction must make the same draw as the
        // line above. An extra draw before its choice would shift the result and could fail the
        // test.
        rng::seed(seed);
        testsupport::LogCapture log;
        EXPECT_EQ(game::decideNextAction(fighter), offensiveActions[static_cast<std::size_t>(expectedIndex)]);
        EXPECT_EQ(finalPool(log, "Ana"), offensiveActions);
    }
}

TEST_F(ActionSelection, SameSeedGivesTheSameSequenceOfChoices) {
    const auto fighter = makeCombatant("Ana");
    auto sequence = [&] {
        rng::seed(42);
        std::vector<ActionEvent> out;
        for (int i = 0; i < 20; ++i) out.push_back(game::decideNextAction(fighter));
        return out;
    };
    const auto first = sequence();
    EXPECT_EQ(sequence(), first);
    EXPECT_GT(std::set<ActionEvent>(first.begin(), first.end()).size(), 5u);
}

TEST_F(ActionSelection, LimbsInExcruciatingPainLeaveHeadAndTorsoActions) {
    const auto fighter = makeCombatant("Ana");
    for (const auto part : {BodyPart::LEFT_ARM, BodyPart::RIGHT_ARM, BodyPart::LEFT_LEG, BodyPart::RIGHT_LEG}) {
        // One excruciating entry beside a faint one is enough to put the limb out of use.
        combatant(fighter).painLevels[part] = {DegreesOfPain::FAINT_PAIN, DegreesOfPain::EXCRUCIATING_PAIN};
    }
    testsupport::LogCapture log;
    game::decideNextAction(fighter);
    EXPECT_EQ(finalPool(log, "Ana"),
              (std::vector<ActionEvent>{ActionEvent::STRIKE_HEADBUTT, ActionEvent::GRAPPLE_BEAR_HUG,
                                        ActionEvent::SUBMISSION_HOLD_SPINAL_LOCK, ActionEvent::PIN_CONTROL_AFFIX_TO_GROUND,
                                        ActionEvent::PIN_CONTROL_AFFIX_TO_WALL}));
}

struct BloodLossCase {
    float leftArm;
    float rightArm;
    bool armsUsable;
};

TEST_F(ActionSelection, ABodyPartThatHasBledFourIsUnusable) {
    // The limit counts as reached at exactly 4.0, while 3.99 is still below it. One usable arm is
    // enough for the jab, so it goes away only when both arms have bled 4.
    const BloodLossCase cases[] = {{4.0f, 4.0f, false}, {4.0f, 3.99f, true}, {3.99f, 4.5f, true}};
    for (const auto& c : cases) {
        const auto fighter = makeCombatant("Ana");
        auto& cc = combatant(fighter);
        // Blood loss is ignored on a part without pain, so both arms are given some. Acute pain
        // alone leaves an arm usable, as the 3.99 rows show.
        cc.painLevels[BodyPart::LEFT_ARM] = {DegreesOfPain::ACUTE_PAIN};
        cc.painLevels[BodyPart::RIGHT_ARM] = {DegreesOfPain::ACUTE_PAIN};
        cc.totalBloodLoss[BodyPart::LEFT_ARM] = c.leftArm;
        cc.totalBloodLoss[BodyPart::RIGHT_ARM] = c.rightArm;
        const auto pool = game::generateActionEventPoolForCombatant(fighter);
        const bool jabAvailable = std::find(pool.begin(), pool.end(), ActionEvent::STRIKE_PUNCH_JAB) != pool.end();
        EXPECT_EQ(jabAvailable, c.armsUsable) << c.leftArm << " " << c.rightArm;
    }
}

TEST_F(ActionSelection, BloodLossCountsOnlyOnAPartThatHurts) {
    const auto fighter = makeCombatant("Ana");
    combatant(fighter).totalBloodLoss[BodyPart::LEFT_ARM] = 50.0f;
    combatant(fighter).totalBloodLoss[BodyPart::RIGHT_ARM] = 50.0f;
    const auto pool = game::generateActionEventPoolForCombatant(fighter);
    EXPECT_NE(std::find(pool.begin(), pool.end(), ActionEvent::STRIKE_PUNCH_JAB), pool.end());
}

struct StateCase {
    std::vector<CombatantState> states;
    std::vector<ActionEvent> finalPool;
};

TEST_F(ActionSelection, StatesRemoveActionsAndCallForTheirRecoveries) {
    using CS = CombatantState;
    auto without = [](std::vector<ActionEvent> pool, std::vector<ActionEvent> removed) {
        for (const auto action : removed) pool.erase(std::remove(pool.begin(), pool.end(), action), pool.end());
        return pool;
    };
    // Being off balance takes out 9 of the 27 offensive actions: 3, 12 and 29 to 35. The recovery
    // goes at the end because the pools are compared in order.
    auto offBalancePool = without(offensiveActions, values({{3, 3}, {12, 12}, {29, 35}}));
    offBalancePool.push_back(ActionEvent::RECOVER_BALANCE);
    auto vomitingPool = offensiveActions;
    vomitingPool.push_back(ActionEvent::RECOVER_AIRWAY);
    // Each state in the two-state rows leaves something to do when it is alone, yet together they
    // leave nothing, so the combatant has no action at all.
    const StateCase cases[] = {
        {{CS::STUNNED}, {ActionEvent::RECOVER_FROM_STUN}},
        {{CS::UNCONSCIOUS}, {ActionEvent::RECOVER_CONSCIOUSNESS}},
        {{CS::PARALYZED}, {ActionEvent::RECOVER_FROM_PARALYSIS}},
        {{CS::FALLING}, {}},
        {{CS::UNCONSCIOUS, CS::PARALYZED}, {}},
        {{CS::COMBAT_READY, CS::STUNNED}, {}},
        {{CS::COMBAT_READY, CS::UNCONSCIOUS}, {}},
        {{CS::COMBAT_READY}, offensiveActions},
        {{CS::ON_GROUND}, offensiveActions},
        {{CS::OFF_BALANCE}, offBalancePool},
        {{CS::VOMITING}, vomitingPool},
        {{CS::FLYING}, offensiveActions},
    };
    for (const auto& c : cases) {
        const auto fighter = makeCombatant("Ana");
        for (const auto state : c.states) setStates(fighter, {state});
        rng::seed(3);
        testsupport::LogCapture log;
        const auto chosen = game::decideNextAction(fighter);
        std::string states;
        for (const auto state : c.states) states += std::string(magic_enum::enum_name(state)) + " ";
        SCOPED_TRACE(states);
        EXPECT_EQ(finalPool(log, "Ana"), c.finalPool);
        if (c.finalPool.empty()) {
            EXPECT_EQ(chosen, ActionEvent::NONE);
            EXPECT_TRUE(log.contains("Attack action pool is empty for combatant Ana"));
        } else {
            EXPECT_NE(std::find(c.finalPool.begin(), c.finalPool.end(), chosen), c.finalPool.end());
        }
    }
}

TEST_F(ActionSelection, StateRemovalsAreLoggedOncePerAction) {
    const auto fighter = makeCombatant("Ana");
    setStates(fighter, {CombatantState::PARALYZED});
    testsupport::LogCapture log;
    const auto pool = game::generateActionEventPoolForCombatant(fighter);
    EXPECT_EQ(log.count("Removing action event RECOVER_BALANCE from pool due to state PARALYZED. Cause: invalid action"), 1u);
    // This pool is wider than the final one: for the same state, decideNextAction is left with
    // RECOVER_FROM_PARALYSIS alone.
    EXPECT_EQ(pool, values({{9, 10}, {24, 25}, {45, 45}}));
}

TEST_F(ActionSelection, ACombatantWithoutAPainEntryCannotHaveAPool) {
    const auto fighter = makeCombatant("Ana");
    // A missing entry is an error and is not read as a part without pain, so a combatant needs one
    // even for a neck that does not hurt.
    combatant(fighter).painLevels.erase(BodyPart::NECK);
    EXPECT_THROW(game::generateActionEventPoolForCombatant(fighter), std::out_of_range);
}

}  // namespace
