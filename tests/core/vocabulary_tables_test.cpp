/*
 * Holds the combat enums, the tables keyed by them and the body part graph to fixed names, counts
 * and contents. The enum tests go through magic_enum, which takes an enumerator's name from its
 * spelling in the code, so a renamed enumerator shows up here. The tables are shared by the whole
 * program and are read with operator[], which can add a row while it looks one up; a test that
 * does so has to put the table back. The graph test builds a small body, prints it and compares
 * the captured log.
 */
#include <gtest/gtest.h>

#include <magic_enum/magic_enum.hpp>

#include "core/body_part_graph.h"
#include "core/vocabulary_tables.h"
#include "support/log_capture.h"

namespace {

using game::ActionEvent;
using game::BodyPart;
using game::DegreesOfPain;
using game::WoundType;

TEST(CombatVocabulary, ContentFileNamesKeepTheirMisspellings) {
    EXPECT_EQ(magic_enum::enum_name(ActionEvent::NORMAL_STRIKE_RICHOCHET), "NORMAL_STRIKE_RICHOCHET");
    // Fixes the number together with the name, so an enumerator slipped in before this one is
    // noticed.
    EXPECT_EQ(magic_enum::enum_name(static_cast<ActionEvent>(3)), "NORMAL_STRIKE_INFICT_DAMAGE");
    EXPECT_EQ(magic_enum::enum_cast<ActionEvent>("THRUST_INFICT_DAMAGE"), ActionEvent::THRUST_INFICT_DAMAGE);
    // enum_cast gives an empty optional unless the text is the exact name of an enumerator. A
    // corrected spelling in the enum would make these pass and turn the old texts into unknown
    // ones.
    for (const char* corrected : {"NORMAL_STRIKE_INFLICT_DAMAGE", "NORMAL_STRIKE_RICOCHET", "THRUST_INFLICT_DAMAGE"}) {
        EXPECT_FALSE(magic_enum::enum_cast<ActionEvent>(corrected).has_value()) << corrected;
    }
}

TEST(CombatVocabulary, EveryEnumeratorRoundTripsThroughItsName) {
    // magic_enum sees values within a limited range, so a count that falls short can also mean an
    // enumerator whose value lies outside it.
    EXPECT_EQ(magic_enum::enum_count<ActionEvent>(), 47u);
    EXPECT_EQ(magic_enum::enum_count<BodyPart>(), 8u);
    EXPECT_EQ(magic_enum::enum_count<game::MovementDirection>(), 8u);
    EXPECT_EQ(magic_enum::enum_count<game::BreakableBodyPart>(), 27u);
    EXPECT_EQ(magic_enum::enum_count<game::CombatantState>(), 13u);
    // The names of ActionEvent are walked one by one; the other enums are held to their counts.
    for (const auto action : magic_enum::enum_values<ActionEvent>()) {
        EXPECT_EQ(magic_enum::enum_cast<ActionEvent>(magic_enum::enum_name(action)), action);
    }
}

// The flags are the answers expected from the four isAction functions. No row has more than one
// set, and a row without any belongs to no category.
struct CategoryCase {
    ActionEvent action;
    bool evasive;
    bool defensive;
    bool recovery;
    bool offensive;
};

TEST(CombatVocabulary, CategoryTestsFollowTheCatalogueNotTheNames) {
    // A shared prefix does not mean a shared category: THRUST_PARRY defends while
    // THRUST_INFICT_DAMAGE attacks, and PIN_CONTROL_ESCAPE evades while PIN_CONTROL_REVERSAL_SWEEP
    // attacks. The three weapon-handling actions at the end have no category, like NONE.
    const CategoryCase cases[] = {
        {ActionEvent::THRUST_PARRY, false, true, false, false},
        {ActionEvent::PIN_CONTROL_ESCAPE, true, false, false, false},
        {ActionEvent::PIN_CONTROL_REVERSAL_SWEEP, false, false, false, true},
        {ActionEvent::STRIKE_PUNCH_JAB, false, false, false, true},
        {ActionEvent::THRUST_INFICT_DAMAGE, false, false, false, true},
        {ActionEvent::BLOCK_COVER_UP, false, true, false, false},
        {ActionEvent::EVADE_JUMP_AWAY, true, false, false, false},
        {ActionEvent::RECOVER_AIRWAY, false, false, true, false},
        {ActionEvent::NONE, false, false, false, false},
        {ActionEvent::WEAPON_DROPPED, false, false, false, false},
        {ActionEvent::WIELD_WEAPON_IN_INVENTORY, false, false, false, false},
        {ActionEvent::PICK_UP_WEAPON, false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(magic_enum::enum_name(c.action));
        EXPECT_EQ(game::isActionEvasive(c.action), c.evasive);
        EXPECT_EQ(game::isActionDefensive(c.action), c.defensive);
        EXPECT_EQ(game::isActionRecovery(c.action), c.recovery);
        EXPECT_EQ(game::isActionOffensive(c.action), c.offensive);
    }
}

TEST(CombatVocabulary, CatalogueHoldsEveryActionButTheWeaponOnesExactlyOnce) {
    // Counted across the categories together, so an action listed twice gives 2 whether both
    // places are in one category or in two.
    std::map<ActionEvent, int> seen;
    for (const auto& [category, actions] : game::actionEventCatalogue) {
        for (const auto action : actions) ++seen[action];
    }
    // 43 of the 47 enumerators have a place in the catalogue; the other four are left out.
    EXPECT_EQ(seen.size(), 43u);
    for (const auto& [action, times] : seen) EXPECT_EQ(times, 1) << magic_enum::enum_name(action);
    const std::vector<ActionEvent> recoveries = {ActionEvent::RECOVER_STAND_UP,      ActionEvent::RECOVER_FROM_STUN,
                                                 ActionEvent::RECOVER_CONSCIOUSNESS, ActionEvent::RECOVER_FROM_PARALYSIS,
                                                 ActionEvent::RECOVER_BALANCE,       ActionEvent::RECOVER_AIRWAY};
    // Vectors are equal only in the same order, so the sequence of the recoveries is fixed too.
    EXPECT_EQ(game::actionEventCatalogue[game::ActionEventCategory::RECOVERY], recoveries);
}

TEST(CombatVocabulary, OnlyOpenWoundsAreOpenAndEachWoundHasItsPain) {
    // A wound without a row does not make operator[] fail; it reads as the default value, so a gap
    // in the table can show only as a wrong answer.
    EXPECT_EQ(game::woundTypeToCategoryMap[WoundType::CLOSED_WOUND_BLOOD_TUMOR], game::WoundCategory::CLOSED_WOUND);
    EXPECT_EQ(game::woundTypeToCategoryMap[WoundType::OPEN_WOUND_GRAZE], game::WoundCategory::OPEN_WOUND);
    EXPECT_EQ(game::woundTypeToCategoryMap[WoundType::OPEN_WOUND_TEAR_TENDON], game::WoundCategory::OPEN_WOUND);
    // Pain does not follow from a wound being open or closed: the bruise in fat is moderate, while
    // the open tear in fat is merely dull.
    EXPECT_EQ(game::woundTypeToPainLevelMap[WoundType::CLOSED_WOUND_BRUISE_FAT], DegreesOfPain::MODERATE_PAIN);
    EXPECT_EQ(game::woundTypeToPainLevelMap[WoundType::OPEN_WOUND_TEAR_FAT], DegreesOfPain::DULL_PAIN);
    EXPECT_EQ(game::woundTypeToPainLevelMap[WoundType::OPEN_WOUND_TEAR_MUSCLE], DegreesOfPain::EXTREME_PAIN);
    EXPECT_EQ(game::woundTypeToPainLevelMap[WoundType::OPEN_WOUND_TEAR_LIGAMENT], DegreesOfPain::EXCRUCIATING_PAIN);
}

TEST(CombatVocabulary, MissingRowReadsAsDefaultAndIsAdded) {
    // A copy of the whole table, because the lookup below changes the shared one.
    const auto saved = game::woundTypeToPainLevelMap;
    EXPECT_EQ(game::woundTypeToPainLevelMap.count(WoundType::NONE), 0u);
    // The row that operator[] adds is value-initialised, and for this enum that is NONE.
    EXPECT_EQ(game::woundTypeToPainLevelMap[WoundType::NONE], DegreesOfPain::NONE);
    EXPECT_EQ(game::woundTypeToPainLevelMap.count(WoundType::NONE), 1u);
    // Without this the extra row would stay for the tests that run later in the same process.
    game::woundTypeToPainLevelMap = saved;
}

TEST(CombatVocabulary, ShortNamesForDisplay) {
    EXPECT_EQ(game::stateShortHandMap[game::CombatantState::COMBAT_READY], "Ready for combat");
    EXPECT_EQ(game::stateShortHandMap[game::CombatantState::UNABLE_TO_BREATHE], "Unable to breathe");
    // 12 of the 13 states have a short name, as do 7 of the 8 body parts below. The sizes are read
    // after the lookups, so a lookup that missed and added a row would be counted.
    EXPECT_EQ(game::stateShortHandMap.size(), 12u);
    EXPECT_EQ(game::bodyPartShortHandMap[BodyPart::RIGHT_LEG], "right leg");
    EXPECT_EQ(game::bodyPartShortHandMap.size(), 7u);
    EXPECT_EQ(game::woundTypeShorthandMap[WoundType::CLOSED_WOUND_BLOOD_TUMOR], "Blood tumor");
    EXPECT_EQ(game::woundTypeShorthandMap[WoundType::OPEN_WOUND_TEAR_LIGAMENT], "Torn (ligament)");
    EXPECT_EQ(game::woundTypeShorthandMap.size(), 11u);
}

TEST(BodyPartGraph, EdgesGoBothWaysAndPrintInInsertionOrder) {
    // One list for each enumerator, NONE included, so that a body part's value can serve as the
    // index of its list.
    game::BodyPartAdjacency adjacency(magic_enum::enum_count<BodyPart>());
    game::addEdge(adjacency, BodyPart::HEAD, BodyPart::NECK, 10);
    game::addEdge(adjacency, BodyPart::NECK, BodyPart::TORSO, 10);
    game::addEdge(adjacency, BodyPart::TORSO, BodyPart::LEFT_ARM, 10);
    game::addEdge(adjacency, BodyPart::TORSO, BodyPart::RIGHT_ARM, 10);
    game::addEdge(adjacency, BodyPart::TORSO, BodyPart::RIGHT_LEG, 10);
    game::addEdge(adjacency, BodyPart::TORSO, BodyPart::LEFT_LEG, 10);

    // Has to be in place before printGraph runs, since the lines are taken from the log.
    testsupport::LogCapture log;
    game::printGraph(adjacency, static_cast<int>(adjacency.size()));
    // TORSO lists its neighbours in the order of the addEdge calls, NECK first although that edge
    // was added from NECK's side. NONE has no edges and prints its heading alone.
    const std::vector<std::string> expectedStart = {
        "Node NONE makes an edge with",
        "Node HEAD makes an edge with",
        "\tNode NECK with edge weight = 10",
        "Node NECK makes an edge with",
        "\tNode HEAD with edge weight = 10",
        "\tNode TORSO with edge weight = 10",
        "Node TORSO makes an edge with",
        "\tNode NECK with edge weight = 10",
        "\tNode LEFT_ARM with edge weight = 10",
        "\tNode RIGHT_ARM with edge weight = 10",
        "\tNode RIGHT_LEG with edge weight = 10",
        "\tNode LEFT_LEG with edge weight = 10",
        "Node LEFT_ARM makes an edge with",
    };
    // Guards the next line, which would run past the end of a shorter log.
    ASSERT_GE(log.lines().size(), expectedStart.size());
    EXPECT_EQ(std::vector<std::string>(log.lines().begin(), log.lines().begin() + expectedStart.size()), expectedStart);
    // The last node is one of the limbs, and a limb has a single edge, back to TORSO.
    EXPECT_EQ(log.lines().back(), "\tNode TORSO with edge weight = 10");
}

}  // namespace
