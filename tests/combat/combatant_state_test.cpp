#include <gtest/gtest.h>

#include <cstdint>

#include <magic_enum/magic_enum.hpp>

#include "combat/combatant_state.h"
#include "combat/combatants.h"
#include "combat/draw_counter.h"
#include "content/content.h"
#include "core/combat_rules.h"
#include "services/events.h"
#include "services/random.h"
#include "support/log_capture.h"

namespace {

using game::BodyPart;
using game::CombatantState;
using game::DegreesOfPain;
using CS = CombatantState;

// The order is that in which applicableStates iterates, not the order of setting, so expected
// lists must follow it: UNCONSCIOUS, OFF_BALANCE, PINNED_TO_WALL reads back as PINNED_TO_WALL,
// UNCONSCIOUS, OFF_BALANCE. Entries that are present but false are left out.
std::vector<CS> heldStates(const CombatantComponent& cc) {
    std::vector<CS> out;
    for (const auto& [state, active] : cc.applicableStates) {
        if (active) out.push_back(state);
    }
    return out;
}

std::vector<std::string> narrated;
void recordNarration(const event::NarrationEvent& line) { narrated.push_back(line.taggedText); }

class CombatantStates : public testsupport::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();  // a fresh event bus, which the tear-down replaces again
        narrated.clear();
        event::dispatcher.sink<event::NarrationEvent>().connect<&recordNarration>();
    }
    void TearDown() override {
        init::clearContentTables();
        init::setAssetsDirectory("assets");
        CombatWorld::TearDown();
    }
};

struct BloodLossCase {
    decltype(CombatantComponent::totalBloodLoss) lost;
    bool dies;
};

// The limit applies to the sum over the parts and is strict: 10 + 10 = 20 leaves the fighter
// alive, 10 + 10.01 = 20.01 kills.
TEST_F(CombatantStates, BloodLossPastTwentyKills) {
    const BloodLossCase cases[] = {
        {{{BodyPart::TORSO, 20.0f}}, false},
        {{{BodyPart::TORSO, 20.01f}}, true},
        {{{BodyPart::LEFT_ARM, 10.0f}, {BodyPart::RIGHT_LEG, 10.0f}}, false},
        {{{BodyPart::LEFT_ARM, 10.0f}, {BodyPart::RIGHT_LEG, 10.01f}}, true},
    };
    for (const auto& c : cases) {
        const auto fighter = makeCombatant("Ana");
        combatant(fighter).totalBloodLoss = c.lost;
        game::recalibrateCombatantState(fighter);
        EXPECT_EQ(combatant(fighter).isDead, c.dies);
    }
}

TEST_F(CombatantStates, DeathIsToldInRedClearsTheBodyStatesAndShowsTheDeadAnimation) {
    animationsMap["combatant_dead"].id = "combatant_dead";
    const auto fighter = makeCombatant("Ana");
    auto& cc = combatant(fighter);
    cc.totalBloodLoss[BodyPart::NECK] = 25.0f;
    cc.painLevels[BodyPart::NECK] = {DegreesOfPain::EXCRUCIATING_PAIN, DegreesOfPain::EXCRUCIATING_PAIN};
    setStates(fighter, {CS::COMBAT_READY, CS::VOMITING, CS::ON_GROUND, CS::STUNNED, CS::BLEEDING, CS::FLYING});

    testsupport::LogCapture log;
    game::recalibrateCombatantState(fighter);

    EXPECT_TRUE(cc.isDead);
    EXPECT_EQ(heldStates(cc), (std::vector<CS>{CS::COMBAT_READY, CS::VOMITING}));
    EXPECT_EQ(registry.get<AnimationQueueComponent>(fighter).defaultAnimation.id, "combatant_dead");
    EXPECT_EQ(narrated, (std::vector<std::string>{"[color:255:0:0]Ana has died from blood loss.[/color]"}));
    EXPECT_TRUE(log.contains("[ECS] Combatant Ana has lost too much blood. Setting to dead."));
    EXPECT_FALSE(log.contains("[ECS] Total pain for combatant Ana is 12")) << "nothing else is recalibrated";
}

struct PainCase {
    std::vector<DegreesOfPain> pains;
    std::vector<CS> before;
    std::vector<CS> after;
};

// Pains are added up and compared with ten. An excruciating pain counts 6, as the total of 12 in
// the death test shows; three acute pains pass the limit, two extreme ones do not. A knock-out
// removes COMBAT_READY and VOMITING, keeps BLEEDING, and adds FALLING unless the fighter is
// already on the ground.
TEST_F(CombatantStates, PainAboveTenKnocksOutAndStartsAFall) {
    using P = DegreesOfPain;
    const PainCase cases[] = {
        {{P::ACUTE_PAIN, P::ACUTE_PAIN, P::ACUTE_PAIN}, {CS::COMBAT_READY, CS::VOMITING, CS::BLEEDING},
         {CS::BLEEDING, CS::UNCONSCIOUS, CS::FALLING}},
        {{P::ACUTE_PAIN, P::ACUTE_PAIN, P::ACUTE_PAIN}, {CS::COMBAT_READY, CS::ON_GROUND}, {CS::ON_GROUND, CS::UNCONSCIOUS}},
        {{P::EXTREME_PAIN, P::EXTREME_PAIN}, {CS::COMBAT_READY}, {CS::COMBAT_READY}},
        {{P::EXCRUCIATING_PAIN, P::FAINT_PAIN, P::ACUTE_PAIN}, {}, {CS::UNCONSCIOUS, CS::FALLING}},
    };
    for (const auto& c : cases) {
        const auto fighter = makeCombatant("Ana");
        combatant(fighter).painLevels[BodyPart::TORSO] = c.pains;
        // setStates takes an initializer_list, which cannot be built from a vector at run time, so
        // the states go in one by one.
        for (const auto state : c.before) setStates(fighter, {state});
        game::recalibrateCombatantState(fighter);
        EXPECT_EQ(heldStates(combatant(fighter)), c.after) << c.pains.size() << " pains";
        if (combatant(fighter).applicableStates[CS::FALLING]) {
            EXPECT_EQ(combatant(fighter).stateDuration[CS::FALLING], 0.0f);
        }
    }
}

struct TimedEndingCase {
    CS state;
    float duration;
    std::vector<CS> after;
};

// The limits are strict: 1 second of falling, 5 of flying and 10 without breath still hold, and
// only more than that brings the next state. Passing out for lack of breath adds no FALLING,
// unlike passing out from pain.
TEST_F(CombatantStates, FallingFlyingAndBreathlessnessEndAfterTheirTime) {
    const TimedEndingCase cases[] = {
        {CS::FALLING, 1.0f, {CS::FALLING}},
        {CS::FALLING, 1.01f, {CS::ON_GROUND}},
        {CS::FLYING, 5.0f, {CS::FLYING}},
        {CS::FLYING, 5.5f, {CS::OFF_BALANCE}},
        {CS::UNABLE_TO_BREATHE, 10.0f, {CS::UNABLE_TO_BREATHE}},
        {CS::UNABLE_TO_BREATHE, 10.5f, {CS::UNCONSCIOUS}},
    };
    for (const auto& c : cases) {
        const auto fighter = makeCombatant("Ana");
        setStates(fighter, {c.state});
        combatant(fighter).stateDuration[c.state] = c.duration;
        game::recalibrateCombatantState(fighter);
        EXPECT_EQ(heldStates(combatant(fighter)), c.after) << magic_enum::enum_name(c.state) << " " << c.duration;
        for (const auto state : c.after) {
            if (state != c.state) {
                EXPECT_EQ(combatant(fighter).stateDuration[state], 0.0f);
            }
        }
    }
}

TEST_F(CombatantStates, LandingClearsFlyingAndOffBalanceToo) {
    const auto fighter = makeCombatant("Ana");
    setStates(fighter, {CS::FALLING, CS::FLYING, CS::OFF_BALANCE});
    // Only FALLING is given time, 2 seconds against its limit of 1, so FLYING ends because of the
    // landing and not by its own limit of 5.
    combatant(fighter).stateDuration[CS::FALLING] = 2.0f;
    game::recalibrateCombatantState(fighter);
    EXPECT_EQ(heldStates(combatant(fighter)), std::vector<CS>{CS::ON_GROUND});
}

struct ReplacementCase {
    std::vector<CS> before;
    CS request;
    std::vector<CS> after;
};

// A request can turn into another state: wall and lost balance together put the fighter on the
// ground, whichever came first, and a fall requested on the ground becomes FLYING. STUNNED is
// simply added beside ON_GROUND.
TEST_F(CombatantStates, GroundReplacesWallAndBalanceRequestsWhileDown) {
    const ReplacementCase cases[] = {
        {{CS::ON_GROUND}, CS::PINNED_TO_WALL, {CS::ON_GROUND}},
        {{}, CS::PINNED_TO_WALL, {CS::PINNED_TO_WALL}},
        {{CS::OFF_BALANCE}, CS::PINNED_TO_WALL, {CS::ON_GROUND}},
        {{CS::PINNED_TO_WALL}, CS::OFF_BALANCE, {CS::ON_GROUND}},
        {{CS::OFF_BALANCE}, CS::ON_GROUND, {CS::ON_GROUND}},
        {{CS::PINNED_TO_WALL}, CS::ON_GROUND, {CS::ON_GROUND}},
        {{CS::ON_GROUND}, CS::FALLING, {CS::FLYING}},
        {{}, CS::FALLING, {CS::FALLING}},
        {{CS::ON_GROUND}, CS::STUNNED, {CS::ON_GROUND, CS::STUNNED}},
    };
    for (const auto& c : cases) {
        const auto fighter = makeCombatant("Ana");
        for (const auto state : c.before) {
            setStates(fighter, {state});
            combatant(fighter).stateDuration[state] = 3.0f;
        }
        game::attemptToApplyNewState(fighter, c.request);
        SCOPED_TRACE(magic_enum::enum_name(c.request));
        EXPECT_EQ(heldStates(combatant(fighter)), c.after);
        for (const auto state : c.after) {
            // ON_GROUND restarts at zero even when it was already held, as in the first case; only
            // the stun request leaves its 3 seconds alone.
            const bool untouched = state == CS::ON_GROUND && c.request == CS::STUNNED;
            EXPECT_EQ(combatant(fighter).stateDuration[state], untouched ? 3.0f : 0.0f) << magic_enum::enum_name(state);
        }
    }
}

// Unlike the ground rules above, a repeated request does not restart the duration: the 4 seconds
// stay.
TEST_F(CombatantStates, AStateAlreadyHeldIsLeftAsItWas) {
    const auto fighter = makeCombatant("Ana");
    setStates(fighter, {CS::STUNNED});
    combatant(fighter).stateDuration[CS::STUNNED] = 4.0f;
    testsupport::LogCapture log;
    game::attemptToApplyNewState(fighter, CS::STUNNED);
    EXPECT_EQ(combatant(fighter).stateDuration[CS::STUNNED], 4.0f);
    EXPECT_TRUE(log.contains("[ECS] Combatant Ana is already in state STUNNED"));
}

// firstTrial is the outcome wanted from the first trial and picks the seed; draws is the number of
// trials expected. With no draws, firstTrial has no effect.
struct ReadyCase {
    std::vector<CS> before;
    bool firstTrial;
    int draws;
    std::vector<CS> after;
};

// A fighter who fails to wake takes one draw and no other recovery is tried. A state without a
// recovery row, such as STUNNED, costs no draw and does not block readiness.
TEST_F(CombatantStates, GettingReadyTriesEachRecoveryThatApplies) {
    const ReadyCase cases[] = {
        {{CS::UNCONSCIOUS, CS::ON_GROUND}, false, 1, {CS::ON_GROUND, CS::UNCONSCIOUS}},
        {{CS::UNCONSCIOUS, CS::OFF_BALANCE, CS::PINNED_TO_WALL}, false, 1,
         {CS::PINNED_TO_WALL, CS::UNCONSCIOUS, CS::OFF_BALANCE}},
        {{}, true, 0, {CS::COMBAT_READY}},
        {{CS::STUNNED}, false, 0, {CS::COMBAT_READY, CS::STUNNED}},
        {{CS::UNABLE_TO_BREATHE}, true, 1, {CS::COMBAT_READY}},
        {{CS::UNABLE_TO_BREATHE}, false, 1, {CS::UNABLE_TO_BREATHE}},
    };
    for (const auto& c : cases) {
        const auto fighter = makeCombatant("Ana");
        for (const auto state : c.before) setStates(fighter, {state});
        const int draws = testsupport::bernoulliDrawsTaken(testsupport::seedWhoseFirstTrialIs(c.firstTrial), [&] {
            game::attemptToApplyNewState(fighter, CS::COMBAT_READY);
        });
        EXPECT_EQ(draws, c.draws);
        EXPECT_EQ(heldStates(combatant(fighter)), c.after);
    }
}

TEST_F(CombatantStates, WakingUpLetsTheGroundRowRunWithItsOwnDraw) {
    const auto seed = testsupport::seedWhoseFirstTrialIs(true);
    // Replays the seed beforehand: the first trial is the waking, known to succeed, and the second
    // decides whether the fighter stands up, so the expected result comes from the generator.
    rng::seed(seed);
    rng::bernoulli(0.5);
    const bool stoodUp = rng::bernoulli(0.5);

    const auto fighter = makeCombatant("Ana");
    setStates(fighter, {CS::UNCONSCIOUS, CS::ON_GROUND});
    const int draws = testsupport::bernoulliDrawsTaken(seed, [&] { game::attemptToApplyNewState(fighter, CS::COMBAT_READY); });
    EXPECT_EQ(draws, 2);
    EXPECT_FALSE(combatant(fighter).applicableStates[CS::UNCONSCIOUS]);
    EXPECT_EQ(combatant(fighter).applicableStates[CS::ON_GROUND], !stoodUp);
    EXPECT_EQ(combatant(fighter).applicableStates[CS::COMBAT_READY], stoodUp);
}

TEST_F(CombatantStates, EveryConsciousRecoveryRowDrawsOnceAndAFailureCostsReadiness) {
    const auto fighter = makeCombatant("Ana");
    setStates(fighter, {CS::UNABLE_TO_BREATHE, CS::OFF_BALANCE, CS::ON_GROUND, CS::PINNED_TO_WALL});
    testsupport::LogCapture log;
    const int draws = testsupport::bernoulliDrawsTaken(11, [&] { game::attemptToApplyNewState(fighter, CS::COMBAT_READY); });
    EXPECT_EQ(draws, 4);
    // Reseeds because counting the draws has moved the generator on; these four trials repeat
    // those the request saw.
    rng::seed(11);
    std::vector<bool> recovered;
    for (int i = 0; i < 4; ++i) recovered.push_back(rng::bernoulli(0.5));
    // The order matters: rows[i] is matched with trial i, so this has to be the order in which the
    // recoveries draw.
    const CS rows[] = {CS::UNABLE_TO_BREATHE, CS::OFF_BALANCE, CS::ON_GROUND, CS::PINNED_TO_WALL};
    bool anyFailed = false;
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(combatant(fighter).applicableStates[rows[i]], !recovered[i]) << magic_enum::enum_name(rows[i]);
        anyFailed = anyFailed || !recovered[i];
    }
    EXPECT_EQ(combatant(fighter).applicableStates[CS::COMBAT_READY], !anyFailed);
}

// Recalibration and recovery read the rules in force, not the numbers the game was built with.
TEST_F(CombatantStates, TheRulesInForceSetDeathFaintingTheTimedEndingsAndRecovery) {
    game::combatRules.maxBloodLoss = 5.0f;
    game::combatRules.painFaintThreshold = 3.0f;
    game::combatRules.fallingDuration = 3.0f;
    game::combatRules.chanceToRecoverOnGround = 1.0;

    const auto bleeder = makeCombatant("Ana");
    combatant(bleeder).totalBloodLoss[BodyPart::TORSO] = 5.01f;
    game::recalibrateCombatantState(bleeder);
    EXPECT_TRUE(combatant(bleeder).isDead);

    const auto hurt = makeCombatant("Bo");
    setStates(hurt, {CS::ON_GROUND});
    combatant(hurt).painLevels[BodyPart::TORSO] = {DegreesOfPain::MODERATE_PAIN, DegreesOfPain::FAINT_PAIN};
    game::recalibrateCombatantState(hurt);
    EXPECT_EQ(heldStates(combatant(hurt)), (std::vector<CS>{CS::ON_GROUND, CS::UNCONSCIOUS})) << "pain 4 is above 3";

    const auto faller = makeCombatant("Cy");
    setStates(faller, {CS::FALLING});
    combatant(faller).stateDuration[CS::FALLING] = 2.5f;
    game::recalibrateCombatantState(faller);
    EXPECT_EQ(heldStates(combatant(faller)), std::vector<CS>{CS::FALLING}) << "still falling at 2.5 of 3 s";

    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        const auto downed = makeCombatant("Di");
        setStates(downed, {CS::ON_GROUND});
        rng::seed(seed);
        game::attemptToApplyNewState(downed, CS::COMBAT_READY);
        EXPECT_EQ(heldStates(combatant(downed)), std::vector<CS>{CS::COMBAT_READY}) << "a certain recovery, seed " << seed;
    }
}

TEST_F(CombatantStates, PainTextIsTheWorstPainOfThePart) {
    const auto fighter = makeCombatant("Ana");
    // The worst pain stands in the middle, so taking the first or the last entry would give the
    // wrong text.
    combatant(fighter).painLevels[BodyPart::HEAD] = {DegreesOfPain::FAINT_PAIN, DegreesOfPain::ACUTE_PAIN,
                                                     DegreesOfPain::DULL_PAIN};
    combatant(fighter).painLevels.erase(BodyPart::NECK);
    EXPECT_EQ(game::getPainStringForBodyPart(fighter, BodyPart::HEAD), "ACUTE_PAIN");
    EXPECT_EQ(game::getPainStringForBodyPart(fighter, BodyPart::TORSO), "");
    EXPECT_EQ(game::getPainStringForBodyPart(fighter, BodyPart::NECK), "");
}

}  // namespace
