/*
 * Tests the per-frame update of a single combatant: how long states last, blood lost per body
 * part, death from blood loss, and the splatter entity a bleeding combatant leaves. The fixture
 * fills the colour and sprite tables whose values turn up on the splatter, and resets the blood
 * timer that all combatants share. A test sets fields of the combatant component, calls
 * updateCombatantVitals with a chosen frame length, then reads the component, the registry or what
 * the listener functions recorded. Those listeners write to file-scope vectors, so the vectors
 * must be cleared before use.
 */
#include <gtest/gtest.h>

#include "combat/action_selection.h"
#include "combat/combatant_state.h"
#include "combat/combatants.h"
#include "combat/vitals.h"
#include "content/colors.h"
#include "content/content.h"
#include "services/events.h"

namespace {

using game::BodyPart;
using game::CombatantState;

// EnTT sends on_update for patch and replace, not for a first emplace, so an entry here shows that
// the location was updated after it was added. The x is read while the signal runs, so it must
// already be final by then.
std::vector<std::pair<entt::entity, float>> patchedLocations;
void recordPatch(entt::registry& reg, entt::entity e) { patchedLocations.emplace_back(e, reg.get<LocationComponent>(e).x); }

class Vitals : public testsupport::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        // The timer is a global, so a value left by one test would decide whether the next one
        // gets a splatter.
        combat::bloodLossTimer = 0;
        patchedLocations.clear();
        // The channels are decimal strings; the splatter test expects them back as the numbers 96
        // and 59.
        colorsMap["STEAM_LORDS_PALETTE_603B3A"] = {{"name", "steam_lords_palette_603b3a"}, {"r", "96"}, {"g", "59"}, {"b", "58"}};
        spriteDrawFrames[217] = Rectangle{20, 200, 20, 20};
    }
    void TearDown() override {
        combat::bloodLossTimer = 0;
        init::clearContentTables();
        init::setAssetsDirectory("assets");
        CombatWorld::TearDown();
    }
    std::vector<entt::entity> splatters() {
        std::vector<entt::entity> out;
        for (const auto e : registry.view<BloodComponent>()) out.push_back(e);
        return out;
    }
};

TEST_F(Vitals, HeldStatesCountTheirDurationOthersDoNot) {
    const auto fighter = makeCombatant("Ana");
    setStates(fighter, {CombatantState::STUNNED});
    combatant(fighter).stateDuration[CombatantState::STUNNED] = 1.0f;
    game::updateCombatantVitals(fighter, 0.25f);
    game::updateCombatantVitals(fighter, 0.25f);
    EXPECT_FLOAT_EQ(combatant(fighter).stateDuration[CombatantState::STUNNED], 1.5f);
    // Looked up with count, because operator[] would itself insert the missing state.
    EXPECT_EQ(combatant(fighter).stateDuration.count(CombatantState::ON_GROUND), 0u);
}

TEST_F(Vitals, OpenWoundsBleedAtTheirRatePerBodyPart) {
    const auto fighter = makeCombatant("Ana");
    // Over 2.0 + 0.5 seconds the arm loses 0.2 * 2.5 = 0.5 and the torso 0.1 * 2.5 = 0.25, each
    // under its own key.
    combatant(fighter).bloodLossRatePerSecond = {{BodyPart::LEFT_ARM, 0.2f}, {BodyPart::TORSO, 0.1f}};
    game::updateCombatantVitals(fighter, 2.0f);
    game::updateCombatantVitals(fighter, 0.5f);
    EXPECT_FLOAT_EQ(combatant(fighter).totalBloodLoss[BodyPart::LEFT_ARM], 0.5f);
    EXPECT_FLOAT_EQ(combatant(fighter).totalBloodLoss[BodyPart::TORSO], 0.25f);
}

TEST_F(Vitals, OneOpenWoundLamesAPartAfterFortySecondsAndKillsJustPastTwoHundred) {
    const auto fighter = makeCombatant("Ana");
    auto& cc = combatant(fighter);
    cc.painLevels[BodyPart::LEFT_LEG] = {game::DegreesOfPain::ACUTE_PAIN};
    cc.painLevels[BodyPart::RIGHT_LEG] = {game::DegreesOfPain::EXCRUCIATING_PAIN};  // total pain 10: still conscious
    cc.bloodLossRatePerSecond[BodyPart::LEFT_LEG] = 0.1f;
    // Generates a new pool on each call, so the answer follows the blood lost so far.
    auto kneeAvailable = [&] {
        const auto pool = game::generateActionEventPoolForCombatant(fighter);
        return std::find(pool.begin(), pool.end(), game::ActionEvent::STRIKE_KNEE) != pool.end();
    };
    for (int i = 0; i < 3; ++i) game::updateCombatantVitals(fighter, 10.0f);
    EXPECT_TRUE(kneeAvailable()) << "30 s: 3.0 lost from the left leg";
    game::updateCombatantVitals(fighter, 10.0f);
    EXPECT_FALSE(kneeAvailable()) << "40 s: 4.0 lost, the left leg is lame too";
    // Sixteen more frames make twenty in all: 20 * 10 s * 0.1 = 20.0.
    for (int i = 4; i < 20; ++i) game::updateCombatantVitals(fighter, 10.0f);
    // Recalibrating here shows that this path, too, does not count exactly 20.0 as fatal.
    game::recalibrateCombatantState(fighter);
    EXPECT_FALSE(cc.isDead) << "200 s: exactly 20.0 lost";
    // Adds 0.5 * 0.1 = 0.05, which takes the loss to about 20.05.
    game::updateCombatantVitals(fighter, 0.5f);
    EXPECT_TRUE(cc.isDead) << "past 20.0 the frame itself kills, without waiting for a recalibration";
}

std::vector<std::string> narrated;
void recordNarration(const event::NarrationEvent& line) { narrated.push_back(line.taggedText); }
std::vector<entt::entity> died;
void recordDeath(const event::CreatureDiedEvent& e) { died.push_back(e.creature); }

// A survivor keeps bleeding after its last turn; no recalibration comes to end it.
TEST_F(Vitals, BleedingPastTheFatalLossKillsInTheFrameItHappens) {
    // SetUp does not clear these two, so a repeated run in the same process would still hold the
    // earlier lines.
    narrated.clear();
    died.clear();
    event::dispatcher.sink<event::NarrationEvent>().connect<&recordNarration>();
    event::dispatcher.sink<event::CreatureDiedEvent>().connect<&recordDeath>();
    const auto fighter = makeCombatant("Ana");
    auto& cc = combatant(fighter);
    setStates(fighter, {CombatantState::ON_GROUND, CombatantState::BLEEDING, CombatantState::COMBAT_READY});
    cc.bloodLossRatePerSecond[BodyPart::TORSO] = 0.5f;
    // The first frame adds 0.5 * 1.0 and lands on 20.0; the second adds 0.5 * 0.1 and passes it.
    cc.totalBloodLoss[BodyPart::TORSO] = 19.5f;
    game::updateCombatantVitals(fighter, 1.0f);
    EXPECT_FALSE(cc.isDead) << "exactly 20.0 is not yet fatal";
    EXPECT_TRUE(narrated.empty());
    game::updateCombatantVitals(fighter, 0.1f);
    EXPECT_TRUE(cc.isDead);
    EXPECT_EQ(narrated, (std::vector<std::string>{"[color:255:0:0]Ana has died from blood loss.[/color]"}));
    EXPECT_EQ(died, (std::vector<entt::entity>{fighter}));
    EXPECT_FALSE(cc.applicableStates[CombatantState::ON_GROUND]);
    EXPECT_FALSE(cc.applicableStates[CombatantState::BLEEDING]);
    EXPECT_TRUE(cc.applicableStates[CombatantState::COMBAT_READY]) << "death leaves COMBAT_READY as it was";
    // The dispatcher outlives the test. The checks above are EXPECT, which do not return, so a
    // failed one still reaches these disconnects.
    event::dispatcher.sink<event::NarrationEvent>().disconnect<&recordNarration>();
    event::dispatcher.sink<event::CreatureDiedEvent>().disconnect<&recordDeath>();
}

TEST_F(Vitals, ABleedingCombatantLeavesASplatterWhenTheSharedTimerRunsOut) {
    // Connected before the combatant is made, so an update of its own location would also be
    // listed and fail the comparison below.
    registry.on_update<LocationComponent>().connect<&recordPatch>();
    const auto fighter = makeCombatant("Ana", 3.5f, 4.0f);
    combatant(fighter).bloodLossRatePerSecond[BodyPart::TORSO] = 0.1f;

    // 9.99 + 0.016 would pass 10, yet nothing happens and the timer keeps its value: this call
    // compares the timer but does not advance it.
    combat::bloodLossTimer = 9.99f;
    game::updateCombatantVitals(fighter, 0.016f);
    EXPECT_TRUE(splatters().empty());
    EXPECT_FLOAT_EQ(combat::bloodLossTimer, 9.99f);

    combat::bloodLossTimer = 10.0f;
    game::updateCombatantVitals(fighter, 0.016f);
    // ASSERT, because front() on an empty vector is undefined.
    ASSERT_EQ(splatters().size(), 1u);
    EXPECT_EQ(combat::bloodLossTimer, 0.0f);

    const auto splatter = splatters().front();
    EXPECT_TRUE(registry.any_of<VFXComponent>(splatter));
    EXPECT_EQ(patchedLocations, (std::vector<std::pair<entt::entity, float>>{{splatter, 3.5f}}))
        << "placed through a patch so the tile hooks list it";
    const auto& location = registry.get<LocationComponent>(splatter);
    EXPECT_EQ(location.x, 3.5f);
    EXPECT_EQ(location.y, 4.0f);
    const auto& info = registry.get<InfoComponent>(splatter);
    EXPECT_EQ(info.id, "blood splatter");
    EXPECT_EQ(info.name, "Ana's blood");
    EXPECT_EQ(info.desc, "blood splatter");
    const auto& sprite = registry.get<SpriteComponentASCII>(splatter);
    EXPECT_EQ(sprite.spriteNumber, 217);
    EXPECT_EQ(sprite.spriteFrame.y, 200.0f);
    EXPECT_EQ(sprite.fgColor.r, 96);
    EXPECT_EQ(sprite.fgColor.g, 59);
    EXPECT_TRUE(sprite.noBackgroundColor);
}

TEST_F(Vitals, OnlyTheFirstBleedingCombatantAfterTheTimerMakesASplatter) {
    const auto unhurt = makeCombatant("Ana");
    const auto first = makeCombatant("Bo", 1, 1);
    const auto second = makeCombatant("Cy", 2, 2);
    combatant(first).bloodLossRatePerSecond[BodyPart::HEAD] = 0.1f;
    combatant(second).bloodLossRatePerSecond[BodyPart::HEAD] = 0.1f;
    // The order of the three calls matters. The unhurt one leaves 12.0 standing, the first bleeder
    // uses it up and sets it to 0, and the second then finds too little time on it.
    combat::bloodLossTimer = 12.0f;
    game::updateCombatantVitals(unhurt, 0.016f);
    EXPECT_TRUE(splatters().empty()) << "a combatant that does not bleed makes none";
    EXPECT_EQ(combat::bloodLossTimer, 12.0f);
    game::updateCombatantVitals(first, 0.016f);
    game::updateCombatantVitals(second, 0.016f);
    ASSERT_EQ(splatters().size(), 1u);
    EXPECT_EQ(registry.get<InfoComponent>(splatters().front()).name, "Bo's blood");
}

}  // namespace
