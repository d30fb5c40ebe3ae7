/*
 * Pins the contents of the combat rule tables: which body parts an action uses or hits, what a
 * state forbids or admits, which wounds and inner parts go together, and which counters answer an
 * attack. Each test looks up selected rows, compares them in order with lists built by byValue and
 * range, and then checks the row count so that rows cannot come or go unnoticed. The tables are
 * mutable globals shared by the tests, and looking up an absent key with [] adds a row. That is
 * why counts, at() and one saved copy appear beside the plain lookups.
 */
#include <gtest/gtest.h>

#include <initializer_list>

#include <magic_enum/magic_enum.hpp>

#include "combat/rule_tables.h"

namespace {

using game::ActionEvent;
using game::BodyPart;
using game::BreakableBodyPart;
using game::CombatantState;
using game::WoundType;

// Expected lists are written by value, the way the rule tables are usually quoted.
template <typename Enum = ActionEvent>
std::vector<Enum> byValue(std::initializer_list<int> values) {
    // The numbers are cast without a check, so renumbering an enum changes what these lists mean
    // even where the tables name their entries.
    std::vector<Enum> out;
    for (const int v : values) out.push_back(static_cast<Enum>(v));
    return out;
}

// Both ends are included: range(41, 46) gives six values. If from is greater than to, the result
// is empty.
std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int v = from; v <= to; ++v) out.push_back(v);
    return out;
}

// Takes runs instead of single numbers and joins them in the order written. {{1}, range(3, 9),
// {12}} becomes 1, 3, 4, 5, 6, 7, 8, 9, 12. A braced {12} is a list holding the value 12, not
// twelve zeros. Plain numbers such as {6, 7} pick the overload above.
template <typename Enum = ActionEvent>
std::vector<Enum> byValue(std::initializer_list<std::vector<int>> runs) {
    std::vector<Enum> out;
    for (const auto& run : runs) {
        for (const int v : run) out.push_back(static_cast<Enum>(v));
    }
    return out;
}

// parts is compared as a vector, so order counts: {6, 7, 4, 5} and {4, 5, 6, 7} are different
// rows.
struct ActionRowCase {
    ActionEvent action;
    std::vector<BodyPart> parts;
};

// An empty list is expected for actions that name no body part of their own, such as
// RECOVER_STAND_UP.
TEST(RuleTables, ActorBodyPartsPerAction) {
    const ActionRowCase cases[] = {
        {ActionEvent::STRIKE_HEADBUTT, {BodyPart::HEAD}},
        {ActionEvent::GRAPPLE_TAKEDOWN, byValue<BodyPart>({6, 7, 4, 5})},
        {ActionEvent::SUBMISSION_HOLD_SPINAL_LOCK, byValue<BodyPart>({4, 5, 3})},
        {ActionEvent::PIN_CONTROL_AFFIX_TO_GROUND, byValue<BodyPart>({4, 5, 3, 6, 7})},
        {ActionEvent::PIN_CONTROL_ESCAPE, byValue<BodyPart>({4, 5, 6, 7})},
        {ActionEvent::RECOVER_AIRWAY, {BodyPart::NECK}},
        {ActionEvent::RECOVER_BALANCE, byValue<BodyPart>({6, 7})},
        {ActionEvent::WEAPON_DROPPED, {}},
        {ActionEvent::RECOVER_STAND_UP, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::possibleBodyPartsForActionEventMap[c.action], c.parts) << magic_enum::enum_name(c.action);
    }
    // Counted after the lookups, so the total includes a row that [] may have added for an absent
    // key.
    EXPECT_EQ(game::possibleBodyPartsForActionEventMap.size(), 46u);
}

// The same row type is used here for the parts an action may hit. An action can have a different
// list in each table: STRIKE_HEADBUTT is made with the head, but may land on head or neck.
TEST(RuleTables, TargetBodyPartsPerAction) {
    const ActionRowCase cases[] = {
        {ActionEvent::STRIKE_PUNCH_JAB, byValue<BodyPart>({1, 2, 3, 4, 5, 6, 7})},
        {ActionEvent::STRIKE_HEADBUTT, {BodyPart::HEAD, BodyPart::NECK}},
        {ActionEvent::STRIKE_ELBOW, byValue<BodyPart>({1, 2, 3, 4, 5})},
        {ActionEvent::STRIKE_KICK, byValue<BodyPart>({3, 6, 7})},
        {ActionEvent::GRAPPLE_BEAR_HUG, {BodyPart::TORSO}},
        {ActionEvent::SUBMISSION_HOLD_SMALL_JOINT_MANIPULATION, byValue<BodyPart>({4, 5, 6, 7})},
        {ActionEvent::SUBMISSION_HOLD_CHOKEHOLD, {BodyPart::NECK}},
        {ActionEvent::THRUST_PARRY, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::actionEventToBodyPartTargetMap[c.action], c.parts) << magic_enum::enum_name(c.action);
    }
    EXPECT_EQ(game::actionEventToBodyPartTargetMap.size(), 34u);
}

// The numbers account for the whole table: 5 actions are free, and the ranges 1 to 8 and 11 to 41
// give 39 bound ones, which makes 44 rows. An action added to the table must therefore be added to
// one of these lists as well.
TEST(RuleTables, OnlyActionsWithoutLimbsOrWithoutRowSkipTheBodyPartTest) {
    auto& table = game::needsSpecificBodyPartForActionMap;
    EXPECT_EQ(table.size(), 44u);
    for (const auto missing : {ActionEvent::NONE, ActionEvent::RECOVER_AIRWAY, ActionEvent::RECOVER_BALANCE}) {
        // count() looks without inserting; [] would create the very row whose absence is being
        // checked.
        EXPECT_EQ(table.count(missing), 0u) << magic_enum::enum_name(missing);
    }
    // at() throws for an absent key, so this checks that the row exists as well as that it is
    // false. With [] an absent row would read as false too.
    for (const auto free : byValue({9, 10, 43, 44, 45})) EXPECT_FALSE(table.at(free)) << magic_enum::enum_name(free);
    for (const auto bound : byValue({range(1, 8), range(11, 41)})) EXPECT_TRUE(table.at(bound)) << magic_enum::enum_name(bound);
}

// actions is an ordered list in which an action may occur more than once, not a set.
struct StateRowCase {
    CombatantState state;
    std::vector<ActionEvent> actions;
};

TEST(RuleTables, ActionsForbiddenByStateKeepOrderAndRepeats) {
    // The 18 actions that open the rows of the four incapacitating states below. They are not
    // sorted: 7, 8, 22 and 23 come after 21, and the tables have the same order.
    const auto incapacitated = std::vector<int>{1, 2, 3, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 7, 8, 22, 23};
    // Repeats are part of the expected value. PARALYZED has the 18 shared actions, 26 to 43, 46,
    // then 41 to 44 and 46 again: 42 entries in which 41, 42, 43 and 46 occur twice. Sorting a row
    // or removing its duplicates would fail the comparison.
    const StateRowCase cases[] = {
        {CombatantState::COMBAT_READY, byValue({range(41, 46)})},
        {CombatantState::ON_GROUND, byValue({9, 24, 25})},
        {CombatantState::PINNED_TO_WALL, byValue({9, 10, 24, 25})},
        {CombatantState::VOMITING, {}},
        {CombatantState::STUNNED, byValue({incapacitated, range(26, 40)})},
        {CombatantState::UNCONSCIOUS, byValue({incapacitated, range(26, 43), {45, 46, 10}})},
        {CombatantState::PARALYZED, byValue({incapacitated, range(26, 43), {46}, range(41, 44), {46}})},
        {CombatantState::FALLING, byValue({incapacitated, range(26, 43), {45, 46, 41, 45}})},
        {CombatantState::OFF_BALANCE, byValue({{3, 11, 12}, range(29, 35), {41}})},
        {CombatantState::FLYING, byValue({46})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(game::invalidActionEventsForStateMap[c.state], c.actions) << magic_enum::enum_name(c.state);
    }
    EXPECT_EQ(game::invalidActionEventsForStateMap.size(), 12u);
    // Checked last, so it also shows that none of the lookups above added an ERROR row.
    EXPECT_EQ(game::invalidActionEventsForStateMap.count(CombatantState::ERROR), 0u);
}

// The head stops at wound value 9 where a leg goes on to 11; the two left out are the tears in the
// test's name.
TEST(RuleTables, HeadTakesNoLigamentOrTendonTears) {
    EXPECT_EQ(game::possibleWoundsForBodyPartMap[BodyPart::HEAD], byValue<WoundType>({range(1, 9)}));
    EXPECT_EQ(game::possibleWoundsForBodyPartMap[BodyPart::LEFT_LEG], byValue<WoundType>({range(1, 11)}));
    EXPECT_EQ(game::possibleWoundsForBodyPartMap.size(), 7u);
}

// candidates and chances run in parallel: the same length, with chance i belonging to candidate i.
struct InnerPartCase {
    BodyPart part;
    WoundType wound;
    std::vector<BreakableBodyPart> candidates;
    std::vector<float> chances;  // of each candidate, 0 where there is no entry
};

// A candidate can be listed with no chance of its own. For a cut to the left leg BONE_FEMUR is a
// candidate without an entry, so its chance reads 0, while ARTERY_FEMORAL has 0.35. Where the
// candidate list is empty, no chance is looked up and both vectors stay empty.
TEST(RuleTables, InnerPartCandidatesAndTheirChances) {
    using BB = BreakableBodyPart;
    const InnerPartCase cases[] = {
        {BodyPart::HEAD, WoundType::OPEN_WOUND_PUNCTURE, {BB::EYES, BB::INNER_EAR, BB::BRAIN}, {0.30f, 0.20f, 0.20f}},
        {BodyPart::HEAD, WoundType::CLOSED_WOUND_BRUISE_FAT, {BB::BRAIN}, {0.10f}},
        {BodyPart::LEFT_LEG, WoundType::OPEN_WOUND_CUT, {BB::BONE_FEMUR, BB::ARTERY_FEMORAL}, {0.0f, 0.35f}},
        {BodyPart::RIGHT_LEG, WoundType::OPEN_WOUND_PENETRATION,
         {BB::BONE_FEMUR, BB::KNEECAP, BB::BONE_LOWER_LEG, BB::ARTERY_FEMORAL}, {0.50f, 0.40f, 0.40f, 0.50f}},
        {BodyPart::TORSO, WoundType::OPEN_WOUND_TEAR_MUSCLE, {}, {}},
        {BodyPart::TORSO, WoundType::OPEN_WOUND_PENETRATION,
         {BB::LUNGS, BB::HEART, BB::LIVER, BB::STOMACH, BB::INTESTINES, BB::KIDNEY, BB::SPLEEN, BB::PANCREAS},
         {0.50f, 0.40f, 0.40f, 0.30f, 0.30f, 0.30f, 0.30f, 0.20f}},
        {BodyPart::NECK, WoundType::OPEN_WOUND_PENETRATION,
         {BB::ARTERY_CAROTID, BB::TRACHEA, BB::CERVICAL_VERTEBRAE, BB::GLAND_THYROID}, {0.30f, 0.25f, 0.25f, 0.20f}},
        {BodyPart::RIGHT_ARM, WoundType::OPEN_WOUND_CUT, {BB::BONE_ARM, BB::ARTERY_BRACHIAL}, {0.30f, 0.35f}},
        {BodyPart::LEFT_ARM, WoundType::OPEN_WOUND_GRAZE, {}, {}},
    };
    // The nested [] lookups below write a 0 entry for a candidate that has none. The copy lets the
    // test put the table back, so those entries do not reach later tests.
    const auto chancesSaved = game::woundTypeToBreakableBodyPartInjuryChanceMap;
    for (const auto& c : cases) {
        // Adds the body part and wound to every failure message in this round, since the
        // comparisons below do not name them.
        SCOPED_TRACE(std::string(magic_enum::enum_name(c.part)) + " " + std::string(magic_enum::enum_name(c.wound)));
        EXPECT_EQ(game::bodyPartToBreakableBodyPartMap[c.part][c.wound], c.candidates);
        std::vector<float> chances;
        for (const auto candidate : c.candidates) {
            chances.push_back(game::woundTypeToBreakableBodyPartInjuryChanceMap[c.part][c.wound][candidate]);
        }
        EXPECT_EQ(chances, c.chances);
    }
    // Looks up a chance directly, because the candidate list for this torso wound is empty and the
    // loop never reaches it.
    EXPECT_FLOAT_EQ(game::woundTypeToBreakableBodyPartInjuryChanceMap[BodyPart::TORSO][WoundType::OPEN_WOUND_TEAR_MUSCLE]
                                                                      [BB::RIBS],
                    0.30f)
        << "listed although never consulted";
    game::woundTypeToBreakableBodyPartInjuryChanceMap = chancesSaved;
}

// Seven body parts with eleven wound types each make 77 rows in either table. A pair with nothing
// to break still has its row, only with no entries in it.
TEST(RuleTables, EveryBodyPartHasARowForEveryWoundType) {
    EXPECT_EQ(game::bodyPartToBreakableBodyPartMap.size(), 7u);
    for (const auto& [part, rows] : game::bodyPartToBreakableBodyPartMap) {
        EXPECT_EQ(rows.size(), 11u) << magic_enum::enum_name(part);
    }
    EXPECT_EQ(game::woundTypeToBreakableBodyPartInjuryChanceMap.size(), 7u);
    for (const auto& [part, rows] : game::woundTypeToBreakableBodyPartInjuryChanceMap) {
        EXPECT_EQ(rows.size(), 11u) << magic_enum::enum_name(part);
    }
}

// The rows differ by small gaps, which is what the runs bring out. PINNED_TO_WALL admits 1, 4 to
// 10 and 12, so 2, 3 and 11 are shut out; FLYING admits 10 where FALLING stops at 9.
TEST(RuleTables, StatesAdmittedWhileAStateHolds) {
    using CS = CombatantState;
    EXPECT_EQ(game::validStateTransitionsMap[CS::ON_GROUND], byValue<CS>({{1}, range(3, 9), {12}}));
    EXPECT_EQ(game::validStateTransitionsMap[CS::PINNED_TO_WALL], byValue<CS>({{1}, range(4, 10), {12}}));
    EXPECT_EQ(game::validStateTransitionsMap[CS::FALLING], byValue<CS>({range(1, 9)}));
    EXPECT_EQ(game::validStateTransitionsMap[CS::FLYING], byValue<CS>({range(1, 10)}));
    EXPECT_EQ(game::validStateTransitionsMap[CS::COMBAT_READY], byValue<CS>({range(2, 12)}));
    EXPECT_EQ(game::validStateTransitionsMap.size(), 12u);
    EXPECT_EQ(game::validStateTransitionsMap.count(CS::ERROR), 0u);
}

TEST(RuleTables, CountersPerOffensiveAction) {
    // The counters shared by grapples, holds and pins. Compared with the row for strikes, 8 and 11
    // are absent; pins add 39 at the end.
    const auto grapple = std::vector<int>{7, 9, 10, 22, 23, 24, 25};
    const std::pair<ActionEvent, std::vector<ActionEvent>> cases[] = {
        {ActionEvent::NORMAL_STRIKE_RICHOCHET, byValue({{7, 8, 9, 10, 11}, range(22, 25)})},
        {ActionEvent::STRIKE_KICK, byValue({{7, 8, 9, 10, 11}, range(22, 25)})},
        {ActionEvent::GRAPPLE_BEAR_HUG, byValue({grapple})},
        {ActionEvent::SUBMISSION_HOLD_WRIST_LOCK, byValue({grapple})},
        {ActionEvent::PIN_CONTROL_TURNOVER, byValue({grapple, {39}})},
        {ActionEvent::PIN_CONTROL_REVERSAL_SWEEP, byValue({grapple, {39}})},
    };
    for (const auto& [action, counters] : cases) {
        EXPECT_EQ(game::possibleCountersForActionEventMap[action], counters) << magic_enum::enum_name(action);
    }
    EXPECT_EQ(game::possibleCountersForActionEventMap.size(), 27u);
    // These three have no row at all, which is not the same as an empty one. 11 and 39 appear
    // above as counters to other actions, yet have none themselves.
    for (const auto none : byValue({11, 39, 41})) {
        EXPECT_EQ(game::possibleCountersForActionEventMap.count(none), 0u) << magic_enum::enum_name(none);
    }
}

// For most of these tables the row count and one or two sample rows are checked, so an edit to
// another row that keeps the count goes unnoticed here. Where samples are given, order matters
// just as in the other tests.
TEST(RuleTables, VocabularyTablesThatNoRuleReads) {
    EXPECT_EQ(game::attackActionToWoundTypeMap.size(), 14u);
    EXPECT_EQ(game::attackActionToWoundTypeMap[ActionEvent::NORMAL_STRIKE_RICHOCHET], byValue<WoundType>({1, 2, 3, 4}));
    EXPECT_EQ(game::attackActionToWoundTypeMap[ActionEvent::STRIKE_PUNCH_HOOK], byValue<WoundType>({range(4, 11)}));
    EXPECT_EQ(game::actionToPossibleWoundMap.size(), 28u);
    EXPECT_EQ(game::actionToPossibleWoundMap[ActionEvent::PIN_CONTROL_REVERSAL_SWEEP], byValue<WoundType>({1, 2, 3}));
    EXPECT_EQ(game::actionToPossibleStateMap.size(), 41u);
    EXPECT_EQ(game::actionToPossibleStateMap[ActionEvent::RECOVER_STAND_UP], byValue<CombatantState>({2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(game::actionEventNeedsValidTargetMap.size(), 34u);
    // The table holds a false entry for RECOVER_STAND_UP; at() tells that apart from having no
    // entry.
    EXPECT_FALSE(game::actionEventNeedsValidTargetMap.at(ActionEvent::RECOVER_STAND_UP));
    EXPECT_TRUE(game::actionEventNeedsValidTargetMap.at(ActionEvent::THRUST_PARRY));
    EXPECT_EQ(game::availableActionsByStateMap.size(), 12u);
    EXPECT_EQ(game::availableActionsByStateMap[CombatantState::ON_GROUND],
              byValue({range(1, 8), range(10, 13), {19}, range(21, 23), {28, 32, 40, 41}}));
    EXPECT_EQ(game::availableActionsByStateMap[CombatantState::PINNED_TO_WALL],
              byValue({{1, 2, 4, 11, 19, 20}, range(22, 31), range(33, 35), {39, 40}}));
    EXPECT_EQ(game::actionEventsDefensiveOnly.size(), 13u);
    // An ASSERT, since front(), back() and index 3 below need a list that is long enough.
    ASSERT_EQ(game::actionEventsOffensiveOnly.size(), 28u);
    // This list holds names as text rather than enumerators, so the spelling has to match letter
    // for letter. First, fourth and last entry together pin its order.
    EXPECT_EQ(game::actionEventsOffensiveOnly.front(), "NORMAL_STRIKE_RICHOCHET");
    EXPECT_EQ(game::actionEventsOffensiveOnly[3], "THRUST_PARRY");
    EXPECT_EQ(game::actionEventsOffensiveOnly.back(), "PIN_CONTROL_REVERSAL_SWEEP");
}

}  // namespace
