#include <gtest/gtest.h>

#include <magic_enum/magic_enum.hpp>

#include "combat/action_selection.h"
#include "combat/attack_resolution.h"
#include "combat/combatants.h"
#include "combat/rule_tables.h"
#include "content/content.h"
#include "core/vocabulary.h"
#include "core/vocabulary_tables.h"
#include "services/random.h"
#include "support/log_capture.h"

namespace {

using game::ActionEvent;
using game::CombatantState;
using game::WoundType;

// A relative path, so the tests have to run from the directory that holds assets.
const std::string raws = "assets/raws/en/";

// The offensive actions that attack resolution resolves: each needs a member in both files.
std::vector<ActionEvent> resolvedActions() {
    // Built from the enum itself, so a newly added offensive action is demanded of both files
    // without a change here. enum_values goes in value order, on which front() and back() in the
    // next test rely.
    std::vector<ActionEvent> out;
    for (const auto action : magic_enum::enum_values<ActionEvent>()) {
        if (game::isActionOffensive(action)) out.push_back(action);
    }
    return out;
}

// Pins the count and both ends, so a change to the offensive set is noticed. The ASSERT also keeps
// front() and back() from being called on an empty vector.
TEST(ShippedCombatContent, ResolvedActionsAreTheTwentySevenOffensiveOnes) {
    const auto actions = resolvedActions();
    ASSERT_EQ(actions.size(), 27u);
    EXPECT_EQ(actions.front(), ActionEvent::NORMAL_STRIKE_RICHOCHET);
    EXPECT_EQ(actions.back(), ActionEvent::PIN_CONTROL_REVERSAL_SWEEP);
}

// The first loop finds offensive actions the file lacks; the second finds entries that match none,
// such as a misspelt key. A sum below 1 is allowed, but the wounds of an action share one roll, so
// their chances cannot add up to more than 1.
TEST(ShippedCombatContent, WoundFileNamesRealWoundsForEveryResolvedActionAndSumsToAtMostOne) {
    const auto wounds = init::readJSONFile(raws + "combat_attack_wounds_map.json");
    for (const auto action : resolvedActions()) {
        EXPECT_TRUE(wounds.contains(std::string(magic_enum::enum_name(action)))) << magic_enum::enum_name(action);
    }
    for (const auto& [key, member] : wounds.items()) {
        SCOPED_TRACE(key);
        const auto action = magic_enum::enum_cast<ActionEvent>(key);
        // enum_cast gives an empty optional for an unknown name, so this has to stop the test
        // before *action is read.
        ASSERT_TRUE(action.has_value());
        EXPECT_TRUE(game::isActionOffensive(*action));
        float total = 0;
        for (const auto& element : member.at("woundTypes")) {
            const auto type = magic_enum::enum_cast<WoundType>(element.at("type").get<std::string>());
            ASSERT_TRUE(type.has_value()) << element.dump();
            // NONE is a member of the enum, so enum_cast accepts it and it has to be excluded by
            // hand.
            EXPECT_NE(*type, WoundType::NONE);
            const auto chance = element.at("chance").get<float>();
            EXPECT_GE(chance, 0.0f);
            total += chance;
        }
        // An action must be able to wound. The state test below has no such line, because an
        // attack may change no state at all.
        EXPECT_GT(total, 0.0f);
        // The margin absorbs rounding: ten times 0.1f already sums to about 1.0000001.
        EXPECT_LE(total, 1.0f + 1e-6f);
    }
}

// Mirrors the wound test, except that the states are keys of an object instead of elements in a
// list.
TEST(ShippedCombatContent, StateFileNamesRealStatesForEveryResolvedActionAndSumsToAtMostOne) {
    const auto states = init::readJSONFile(raws + "combat_action_to_state_map.json");
    for (const auto action : resolvedActions()) {
        EXPECT_TRUE(states.contains(std::string(magic_enum::enum_name(action)))) << magic_enum::enum_name(action);
    }
    for (const auto& [key, member] : states.items()) {
        SCOPED_TRACE(key);
        const auto action = magic_enum::enum_cast<ActionEvent>(key);
        ASSERT_TRUE(action.has_value());
        EXPECT_TRUE(game::isActionOffensive(*action));
        float total = 0;
        for (const auto& [stateName, value] : member.items()) {
            const auto state = magic_enum::enum_cast<CombatantState>(stateName);
            ASSERT_TRUE(state.has_value()) << stateName;
            EXPECT_NE(*state, CombatantState::ERROR);
            const auto chance = value.at("chance").get<float>();
            EXPECT_GE(chance, 0.0f);
            total += chance;
        }
        EXPECT_LE(total, 1.0f + 1e-6f);
    }
}

// Adds up the chances of an action's wounds that belong to one category. An unknown name throws,
// from value() or at(), and so fails the calling test instead of dropping out of the sum.
float woundChance(const nlohmann::json& wounds, const std::string& action, game::WoundCategory category) {
    float total = 0;
    for (const auto& element : wounds.at(action).at("woundTypes")) {
        const auto type = magic_enum::enum_cast<WoundType>(element.at("type").get<std::string>()).value();
        if (game::woundTypeToCategoryMap.at(type) == category) total += element.at("chance").get<float>();
    }
    return total;
}

std::string likeliestState(const nlohmann::json& states, const std::string& action) {
    std::string best;
    // Starting below any valid chance lets a state with chance 0 still be returned; an action
    // without states gives an empty string. The comparison is strict, so on a tie the first name
    // in key order stays.
    float bestChance = -1;
    for (const auto& [name, value] : states.at(action).items()) {
        if (value.at("chance").get<float>() > bestChance) {
            best = name;
            bestChance = value.at("chance").get<float>();
        }
    }
    return best;
}

// Asks for proportions instead of exact numbers, so the content can be tuned freely: with 0.2 for
// open wounds, the jab needs more than 0.6 for closed ones.
TEST(ShippedCombatContent, ChancesFitTheActions) {
    const auto wounds = init::readJSONFile(raws + "combat_attack_wounds_map.json");
    const auto states = init::readJSONFile(raws + "combat_action_to_state_map.json");
    EXPECT_GT(woundChance(wounds, "STRIKE_PUNCH_JAB", game::WoundCategory::CLOSED_WOUND),
              3 * woundChance(wounds, "STRIKE_PUNCH_JAB", game::WoundCategory::OPEN_WOUND));
    EXPECT_GT(woundChance(wounds, "THRUST_INFICT_DAMAGE", game::WoundCategory::OPEN_WOUND),
              woundChance(wounds, "THRUST_INFICT_DAMAGE", game::WoundCategory::CLOSED_WOUND));
    EXPECT_EQ(likeliestState(states, "GRAPPLE_TAKEDOWN"), "ON_GROUND");
    EXPECT_EQ(likeliestState(states, "PIN_CONTROL_AFFIX_TO_GROUND"), "ON_GROUND");
    EXPECT_EQ(likeliestState(states, "PIN_CONTROL_AFFIX_TO_WALL"), "PINNED_TO_WALL");
    EXPECT_EQ(likeliestState(states, "SUBMISSION_HOLD_CHOKEHOLD"), "UNABLE_TO_BREATHE");
    EXPECT_EQ(likeliestState(states, "SUBMISSION_HOLD_STRANGLEHOLD"), "UNABLE_TO_BREATHE");
}

// Checks the names in the file and nothing more. A state the file leaves out passes, unlike a
// missing action in the wound and state tests.
TEST(ShippedCombatContent, AvailableActionsFileIsValidAndNamesRealStatesAndActions) {
    const auto available = init::readJSONFile(raws + "combat_available_actions_per_state.json");
    ASSERT_TRUE(available.is_object());
    for (const auto& [stateName, actions] : available.items()) {
        EXPECT_TRUE(magic_enum::enum_cast<CombatantState>(stateName).has_value()) << stateName;
        for (const auto& action : actions) {
            EXPECT_TRUE(magic_enum::enum_cast<ActionEvent>(action.get<std::string>()).has_value()) << action.dump();
        }
    }
}

}  // namespace

namespace {

class ShippedContentInPlay : public testsupport::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        savedWounds = combatAttackWoundsJSON;
        savedStates = combatActionToStateJSON;
        combatAttackWoundsJSON = init::readJSONFile(raws + "combat_attack_wounds_map.json");
        combatActionToStateJSON = init::readJSONFile(raws + "combat_action_to_state_map.json");
        init::contentChanged();
    }
    void TearDown() override {
        combatAttackWoundsJSON = savedWounds;
        combatActionToStateJSON = savedStates;
        init::contentChanged();
        CombatWorld::TearDown();
    }
    nlohmann::json savedWounds;
    nlohmann::json savedStates;
};

// A content error would surface as an exception, so the rolled values themselves are ignored. Ten
// fixed seeds per target spread the rolls and keep a failure repeatable. The state roll carries on
// with the sequence where the wound roll left it.
TEST_F(ShippedContentInPlay, EveryResolvedActionRollsOnEveryTargetWithoutAContentError) {
    const auto defender = makeCombatant("Bo");
    setStates(defender, {CombatantState::COMBAT_READY});
    for (const auto action : resolvedActions()) {
        const auto name = std::string(magic_enum::enum_name(action));
        for (const auto target : game::actionEventToBodyPartTargetMap[action]) {
            for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u}) {
                rng::seed(seed);
                EXPECT_NO_THROW(game::generateWoundForBodyPart(name, target)) << name;
                EXPECT_NO_THROW(game::generateStateChangeForActionEvent(defender, action)) << name;
            }
        }
    }
}

// Two fighters trade blows for a while, each picking its action and target from the
// shared generator; the whole fight is a function of the seed.
std::vector<std::string> seededFight(entt::entity ana, entt::entity bo, std::uint32_t seed) {
    rng::seed(seed);
    std::vector<std::string> transcript;
    for (int turn = 0; turn < 60; ++turn) {
        const auto attacker = turn % 2 == 0 ? ana : bo;
        const auto defender = turn % 2 == 0 ? bo : ana;
        const auto action = game::decideNextAction(attacker);
        // An action that is not offensive uses up the turn and leaves a line in the transcript,
        // but is not passed on, since the resolution refuses categories such as blocks and
        // recoveries.
        if (!game::isActionOffensive(action)) {
            transcript.push_back(std::string(magic_enum::enum_name(action)));
            continue;
        }
        const auto& targets = game::actionEventToBodyPartTargetMap[action];
        // Both bounds are inclusive, hence the size minus 1: three targets give 0, 1 or 2.
        const int target = rng::uniformInt(0, static_cast<int>(targets.size()) - 1);
        const auto result = game::executeAttackActionEventOnBodyPart(attacker, defender, action,
                                                                     targets[static_cast<std::size_t>(target)]);
        // Entity numbers stay out of the transcript. EnTT changes the version when it reuses an
        // id, so two equal fights could differ in them.
        transcript.push_back(fmt::format("{} {} {} {} {} {} {} {}", magic_enum::enum_name(result.actionEvent),
                                         magic_enum::enum_name(result.targetBodyPart),
                                         magic_enum::enum_name(result.sourceBodyPart),
                                         magic_enum::enum_name(result.resultingWound),
                                         magic_enum::enum_name(result.resultingBreakableBodyPart),
                                         result.actionEventSuccessful, result.counterResult.countered,
                                         result.resultingChangedStates.size()));
    }
    return transcript;
}

TEST_F(ShippedContentInPlay, ASeededFightReplaysExactly) {
    testsupport::LogCapture quiet;
    // Each call makes new fighters and destroys them afterwards; wounds, pain or states carried
    // over from one fight would change the next.
    auto fight = [this](std::uint32_t seed) {
        const auto ana = makeCombatant("Ana", 5, 5);
        const auto bo = makeCombatant("Bo", 6, 5);
        setStates(ana, {CombatantState::COMBAT_READY});
        setStates(bo, {CombatantState::COMBAT_READY});
        auto transcript = seededFight(ana, bo, seed);
        // Adds something kept on the fighters themselves, beyond the returned results. The sizes
        // count body parts that have an entry, not single wounds or pains.
        transcript.push_back(fmt::format("{} {}", combatant(ana).wounds.size(), combatant(bo).painLevels.size()));
        registry.destroy(ana);
        registry.destroy(bo);
        return transcript;
    };
    const auto first = fight(2024);
    EXPECT_EQ(fight(2024), first);
    // Without a second seed, a transcript that ignored the seed altogether would pass as well.
    EXPECT_NE(fight(2025), first);
}

}  // namespace
