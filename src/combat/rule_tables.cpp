/*
 * Fills the lookup tables of the combat rules once, during static initialisation. Actions, wounds
 * and states are mostly written as inclusive runs of enumerator values; small helpers expand the
 * runs into lists, spread one list over many keys and join partial maps into a table. Definitions
 * in a source file are initialised from top to bottom, so a list must stand above each table built
 * from it. The order between source files is not fixed, so static initialisers elsewhere must not
 * read these tables. The finished maps can be changed, and a lookup with [] on a missing key adds
 * an empty or false row.
 */
#include "combat/rule_tables.h"

#include <algorithm>
#include <initializer_list>

#include <magic_enum/magic_enum.hpp>

namespace game {
namespace {

using AE = ActionEvent;
using BP = BodyPart;
using WT = WoundType;
using BB = BreakableBodyPart;
using CS = CombatantState;

// A run of consecutive actions, so long lists read like "1-3, 11-21".
struct Span {
    // Not explicit on purpose: a bare action converts to a run of one, so it can stand in the same
    // braces as through(...).
    Span(AE single) : first{single}, last{single} {}
    // The ends must be given in ascending value order; a reversed pair expands to nothing.
    Span(AE from, AE to) : first{from}, last{to} {}
    // Both ends belong to the run, and for a single action they are equal.
    AE first;
    AE last;
};

// Marks a range by name at the place of use. Without it, two actions side by side are two runs of
// one: actions({AE::EVADE_DUCK, AE::EVADE_SLIP}) gives just those two and nothing between them.
Span through(AE from, AE to) { return {from, to}; }

// Expands the runs into one list. The result keeps the order in which the runs are written, not
// value order, and an action covered by two runs appears twice. Readers that go by position see
// that order, so rearranging the runs of a table is not a neutral edit.
std::vector<AE> actions(std::initializer_list<Span> spans) {
    std::vector<AE> out;
    for (const auto& span : spans) {
        // Counts in int because a scoped or plain enum has no ++ of its own. Ends with values 4
        // and 6 give 4, 5 and 6. This relies on the enumerators being consecutive: a new one
        // declared inside a run joins every table that uses that run, without any edit here, and a
        // gap would put a value with no name into the list.
        for (int value = static_cast<int>(span.first); value <= static_cast<int>(span.last); ++value) {
            out.push_back(static_cast<AE>(value));
        }
    }
    return out;
}

// The counterpart of actions for a single run of wound types, with both ends included. It depends
// on the declared order of WoundType in the same way, so moving a wound there changes which tables
// contain it.
std::vector<WT> woundsThrough(WT from, WT to) {
    std::vector<WT> out;
    for (int value = static_cast<int>(from); value <= static_cast<int>(to); ++value) out.push_back(static_cast<WT>(value));
    return out;
}

// The closed and open groups are the building blocks of the wound tables further down. Both must
// be initialised before those tables, which copy them.
const std::vector<WT> closedWounds = woundsThrough(WT::CLOSED_WOUND_BRUISE_MUSCLE, WT::CLOSED_WOUND_BLOOD_TUMOR);
const std::vector<WT> openWounds = woundsThrough(WT::OPEN_WOUND_GRAZE, WT::OPEN_WOUND_TEAR_TENDON);

// The states COMBAT_READY to FLYING in value order, less the ones named.
std::vector<CS> allStatesExcept(std::initializer_list<CS> excluded) {
    std::vector<CS> out;
    // Starting at COMBAT_READY and ending at FLYING decides what counts as a state here. A state
    // declared outside these two ends would never be offered as a transition, while one declared
    // between them is allowed from each row that does not exclude it.
    for (int value = static_cast<int>(CS::COMBAT_READY); value <= static_cast<int>(CS::FLYING); ++value) {
        const auto state = static_cast<CS>(value);
        // A linear search is enough for exclusion lists of one to three states. The result keeps
        // value order whatever the order of the exclusions: leaving out OFF_BALANCE and FLYING
        // gives the same list as FLYING and OFF_BALANCE.
        if (std::find(excluded.begin(), excluded.end(), state) == excluded.end()) out.push_back(state);
    }
    return out;
}

// Gives many keys the same row. Value is deduced from the second argument, so a braced list cannot
// be passed bare: it needs a named vector or a spelled-out type such as std::vector<CS>{...}.
template <typename Key, typename Value>
std::map<Key, Value> sameRowFor(const std::vector<Key>& keys, const Value& value) {
    std::map<Key, Value> out;
    // Each key receives its own copy, so changing one row later leaves the others alone. A key
    // that occurs twice is simply assigned the same value again.
    for (const auto& key : keys) out[key] = value;
    return out;
}

// Joins partial tables into one. Key and Value are named at the call, as in merged<AE, bool>,
// because the nested braces give the compiler nothing to deduce them from.
template <typename Key, typename Value>
std::map<Key, Value> merged(std::initializer_list<std::map<Key, Value>> parts) {
    std::map<Key, Value> out;
    // insert keeps an entry that is already there, so when two parts share a key the earlier part
    // wins. If the first part maps an action to true and the second maps it to false, the result
    // stays true. Parts that are meant to override must therefore come first.
    for (const auto& part : parts) out.insert(part.begin(), part.end());
    return out;
}

// Every body part gets a row for every wound type; the rows not given stay empty.
template <typename Value>
std::map<BP, std::map<WT, Value>> withEveryWoundType(std::map<BP, std::map<WT, Value>> given) {
    // Runs over the body parts from HEAD to RIGHT_LEG by value, so these have to be the two ends
    // of a consecutive run in BodyPart.
    for (int part = static_cast<int>(BP::HEAD); part <= static_cast<int>(BP::RIGHT_LEG); ++part) {
        // Creates the row when the given table leaves a body part out altogether, and otherwise
        // returns the existing one.
        auto& row = given[static_cast<BP>(part)];
        for (int wound = static_cast<int>(WT::CLOSED_WOUND_BRUISE_MUSCLE);
             wound <= static_cast<int>(WT::OPEN_WOUND_TEAR_TENDON); ++wound) {
            // The bare subscript is the whole point: it creates an empty value for a missing wound
            // and leaves an existing one untouched. In table 6 the neck lists nothing for
            // OPEN_WOUND_GRAZE, so that pair ends up with an empty list, and a reader finds an
            // entry for each body part and wound without a check of its own.
            row[static_cast<WT>(wound)];
        }
    }
    // The argument was taken by value, so it is moved out here, and the caller's table is not
    // filled in behind its back.
    return given;
}

// Takes the names from the enumerators themselves, so the strings follow a renaming and keep the
// declared spelling, as in "NORMAL_STRIKE_INFICT_DAMAGE".
std::vector<std::string> namesOf(const std::vector<AE>& list) {
    std::vector<std::string> out;
    // enum_name returns a view, from which a string of its own is built. magic_enum gives an empty
    // name for a value outside the range it scans, so action values have to stay within that
    // range.
    for (const auto action : list) out.emplace_back(magic_enum::enum_name(action));
    return out;
}

// Body part lists shared by tables 1 and 4. In table 1 they say what the actor uses, in table 4
// what can be hit: an armlock is done with the arms and also aimed at the arms.
const std::vector<BP> arms = {BP::LEFT_ARM, BP::RIGHT_ARM};
const std::vector<BP> legs = {BP::LEFT_LEG, BP::RIGHT_LEG};
// The same four limbs as armsThenLegs in another order. The vectors keep their order, so the two
// are not interchangeable for a reader that picks by position.
const std::vector<BP> legsThenArms = {BP::LEFT_LEG, BP::RIGHT_LEG, BP::LEFT_ARM, BP::RIGHT_ARM};
const std::vector<BP> armsThenLegs = {BP::LEFT_ARM, BP::RIGHT_ARM, BP::LEFT_LEG, BP::RIGHT_LEG};
// The seven parts that have a row in table 5. A part added here needs rows there and in tables 6
// and 7 as well, or hits on it would have no wounds to choose from.
const std::vector<BP> wholeBody = {BP::HEAD, BP::NECK, BP::TORSO, BP::LEFT_ARM, BP::RIGHT_ARM, BP::LEFT_LEG, BP::RIGHT_LEG};
// Includes the torso besides the legs. It is the target list for knees, kicks, takedowns, throws
// off balance and the pin actions.
const std::vector<BP> lowerBody = {BP::TORSO, BP::LEFT_LEG, BP::RIGHT_LEG};

// The first twenty-six actions removed by the incapacitating states, in the order they list them.
const std::vector<AE> everyAttackAndBlock =
    actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::NORMAL_STRIKE_INFICT_DAMAGE), through(AE::THRUST_PARRY, AE::STRIKE_KICK),
             AE::BLOCK_SHIELD, AE::BLOCK_PARRY, AE::BLOCK_GATHERED_ARMS, AE::BLOCK_COVER_UP});

// Appends tail to head. head is a copy, so the shared constant lists passed in stay as they are
// and can be reused by several rows, as everyAttackAndBlock is in table 3.
std::vector<AE> concat(std::vector<AE> head, const std::vector<AE>& tail) {
    // Nothing is sorted or removed: the items of head come first, then those of tail, and an
    // action present in both is listed twice. Code that draws at random from such a list would
    // favour the repeated one.
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// Nine answers to a strike or thrust. This and the next two lists become the rows of table 9,
// where their order counts, so a new defence inserted in the middle shifts the position of those
// after it.
const std::vector<AE> counterToStrike = {AE::BLOCK_SHIELD,        AE::BLOCK_PARRY,    AE::EVADE_DUCK,
                                         AE::EVADE_ROLL,          AE::THRUST_PARRY,   AE::BLOCK_GATHERED_ARMS,
                                         AE::BLOCK_COVER_UP,      AE::EVADE_SLIP,     AE::EVADE_JUMP_AWAY};
// The strike list without its two parries, BLOCK_PARRY and THRUST_PARRY, which leaves seven
// answers in the same relative order.
const std::vector<AE> counterToGrapple = {AE::BLOCK_SHIELD,   AE::EVADE_DUCK, AE::EVADE_ROLL,     AE::BLOCK_GATHERED_ARMS,
                                          AE::BLOCK_COVER_UP, AE::EVADE_SLIP, AE::EVADE_JUMP_AWAY};
// The seven grapple answers with PIN_CONTROL_ESCAPE added at the end, eight in all. Because it is
// built from counterToGrapple, a change to that list reaches the pins too, and it has to stay
// below it.
const std::vector<AE> counterToPin = concat(counterToGrapple, {AE::PIN_CONTROL_ESCAPE});

}  // namespace

// 1. Actor body parts per action.
std::map<ActionEvent, std::vector<BodyPart>> possibleBodyPartsForActionEventMap = {
    {AE::NORMAL_STRIKE_RICHOCHET, arms},
    {AE::NORMAL_STRIKE_GLANCING_BLOW, arms},
    {AE::NORMAL_STRIKE_INFICT_DAMAGE, arms},
    {AE::WEAPON_DROPPED, {}},
    {AE::WIELD_WEAPON_IN_INVENTORY, arms},
    {AE::PICK_UP_WEAPON, arms},
    {AE::BLOCK_SHIELD, arms},
    {AE::BLOCK_PARRY, arms},
    {AE::EVADE_DUCK, {}},
    {AE::EVADE_ROLL, {}},
    {AE::THRUST_PARRY, arms},
    {AE::THRUST_GLANCING_BLOW, arms},
    {AE::THRUST_INFICT_DAMAGE, arms},
    {AE::STRIKE_PUNCH_JAB, arms},
    {AE::STRIKE_PUNCH_HOOK, arms},
    {AE::STRIKE_PUNCH_UPPERCUT, arms},
    {AE::STRIKE_PUNCH_OVERHAND, arms},
    {AE::STRIKE_HEADBUTT, {BP::HEAD}},
    {AE::STRIKE_ELBOW, arms},
    {AE::STRIKE_KNEE, legs},
    {AE::STRIKE_KICK, legs},
    {AE::BLOCK_GATHERED_ARMS, arms},
    {AE::BLOCK_COVER_UP, arms},
    {AE::EVADE_SLIP, legs},
    {AE::EVADE_JUMP_AWAY, legs},
    {AE::GRAPPLE_BEAR_HUG, {BP::TORSO, BP::LEFT_ARM, BP::RIGHT_ARM}},
    {AE::GRAPPLE_TAKEDOWN, legsThenArms},
    {AE::GRAPPLE_THROW_OFF_BALANCE, legsThenArms},
    {AE::SUBMISSION_HOLD_CHOKEHOLD, arms},
    {AE::SUBMISSION_HOLD_STRANGLEHOLD, arms},
    {AE::SUBMISSION_HOLD_ARMLOCK, arms},
    {AE::SUBMISSION_HOLD_LEGLOCK, legsThenArms},
    {AE::SUBMISSION_HOLD_SMALL_JOINT_MANIPULATION, arms},
    {AE::SUBMISSION_HOLD_SPINAL_LOCK, {BP::LEFT_ARM, BP::RIGHT_ARM, BP::TORSO}},
    {AE::SUBMISSION_HOLD_WRIST_LOCK, arms},
    {AE::PIN_CONTROL_AFFIX_TO_GROUND, {BP::LEFT_ARM, BP::RIGHT_ARM, BP::TORSO, BP::LEFT_LEG, BP::RIGHT_LEG}},
    {AE::PIN_CONTROL_AFFIX_TO_WALL, {BP::LEFT_ARM, BP::RIGHT_ARM, BP::TORSO}},
    {AE::PIN_CONTROL_TURNOVER, armsThenLegs},
    {AE::PIN_CONTROL_ESCAPE, armsThenLegs},
    {AE::PIN_CONTROL_REVERSAL_SWEEP, armsThenLegs},
    {AE::RECOVER_STAND_UP, {}},
    {AE::RECOVER_AIRWAY, {BP::NECK}},
    {AE::RECOVER_FROM_STUN, {}},
    {AE::RECOVER_CONSCIOUSNESS, {}},
    {AE::RECOVER_FROM_PARALYSIS, {}},
    {AE::RECOVER_BALANCE, legs},
};

// 2. NONE, RECOVER_AIRWAY and RECOVER_BALANCE have no row and so need no usable part.
std::map<ActionEvent, bool> needsSpecificBodyPartForActionMap = merged<AE, bool>({
    sameRowFor(actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::BLOCK_PARRY), through(AE::THRUST_PARRY, AE::RECOVER_STAND_UP)}),
               true),
    sameRowFor(actions({AE::EVADE_DUCK, AE::EVADE_ROLL, AE::RECOVER_FROM_STUN, AE::RECOVER_CONSCIOUSNESS,
                        AE::RECOVER_FROM_PARALYSIS}),
               false),
});

// 3. Actions forbidden while a state holds.
std::map<CombatantState, std::vector<ActionEvent>> invalidActionEventsForStateMap = {
    {CS::COMBAT_READY, actions({through(AE::RECOVER_STAND_UP, AE::RECOVER_BALANCE)})},
    {CS::ON_GROUND, actions({AE::EVADE_DUCK, AE::EVADE_SLIP, AE::EVADE_JUMP_AWAY})},
    {CS::PINNED_TO_WALL, actions({AE::EVADE_DUCK, AE::EVADE_ROLL, AE::EVADE_SLIP, AE::EVADE_JUMP_AWAY})},
    {CS::UNABLE_TO_BREATHE, {}},
    {CS::VOMITING, {}},
    {CS::STUNNED, concat(everyAttackAndBlock, actions({through(AE::GRAPPLE_BEAR_HUG, AE::PIN_CONTROL_REVERSAL_SWEEP)}))},
    {CS::BLEEDING, {}},
    {CS::UNCONSCIOUS, concat(everyAttackAndBlock, actions({through(AE::GRAPPLE_BEAR_HUG, AE::RECOVER_FROM_STUN),
                                                           AE::RECOVER_FROM_PARALYSIS, AE::RECOVER_BALANCE, AE::EVADE_ROLL}))},
    {CS::PARALYZED,
     concat(everyAttackAndBlock, actions({through(AE::GRAPPLE_BEAR_HUG, AE::RECOVER_FROM_STUN), AE::RECOVER_BALANCE,
                                          through(AE::RECOVER_STAND_UP, AE::RECOVER_CONSCIOUSNESS), AE::RECOVER_BALANCE}))},
    {CS::FALLING,
     concat(everyAttackAndBlock, actions({through(AE::GRAPPLE_BEAR_HUG, AE::RECOVER_FROM_STUN), AE::RECOVER_FROM_PARALYSIS,
                                          AE::RECOVER_BALANCE, AE::RECOVER_STAND_UP, AE::RECOVER_FROM_PARALYSIS}))},
    {CS::OFF_BALANCE, actions({AE::NORMAL_STRIKE_INFICT_DAMAGE, AE::THRUST_PARRY, AE::THRUST_GLANCING_BLOW,
                               through(AE::SUBMISSION_HOLD_CHOKEHOLD, AE::SUBMISSION_HOLD_WRIST_LOCK), AE::RECOVER_STAND_UP})},
    {CS::FLYING, {AE::RECOVER_BALANCE}},
};

// 4. Defender body parts an action can be aimed at.
std::map<ActionEvent, std::vector<BodyPart>> actionEventToBodyPartTargetMap = {
    {AE::NORMAL_STRIKE_RICHOCHET, wholeBody},
    {AE::NORMAL_STRIKE_GLANCING_BLOW, wholeBody},
    {AE::NORMAL_STRIKE_INFICT_DAMAGE, wholeBody},
    {AE::THRUST_PARRY, {}},
    {AE::THRUST_GLANCING_BLOW, wholeBody},
    {AE::THRUST_INFICT_DAMAGE, wholeBody},
    {AE::STRIKE_PUNCH_JAB, wholeBody},
    {AE::STRIKE_PUNCH_HOOK, wholeBody},
    {AE::STRIKE_PUNCH_UPPERCUT, wholeBody},
    {AE::STRIKE_PUNCH_OVERHAND, wholeBody},
    {AE::STRIKE_HEADBUTT, {BP::HEAD, BP::NECK}},
    {AE::STRIKE_ELBOW, {BP::HEAD, BP::NECK, BP::TORSO, BP::LEFT_ARM, BP::RIGHT_ARM}},
    {AE::STRIKE_KNEE, lowerBody},
    {AE::STRIKE_KICK, lowerBody},
    {AE::BLOCK_GATHERED_ARMS, {}},
    {AE::BLOCK_COVER_UP, {}},
    {AE::EVADE_SLIP, {}},
    {AE::EVADE_JUMP_AWAY, {}},
    {AE::GRAPPLE_BEAR_HUG, {BP::TORSO}},
    {AE::GRAPPLE_TAKEDOWN, lowerBody},
    {AE::GRAPPLE_THROW_OFF_BALANCE, lowerBody},
    {AE::SUBMISSION_HOLD_CHOKEHOLD, {BP::NECK}},
    {AE::SUBMISSION_HOLD_STRANGLEHOLD, {BP::NECK}},
    {AE::SUBMISSION_HOLD_ARMLOCK, arms},
    {AE::SUBMISSION_HOLD_LEGLOCK, legs},
    {AE::SUBMISSION_HOLD_SMALL_JOINT_MANIPULATION, armsThenLegs},
    {AE::SUBMISSION_HOLD_SPINAL_LOCK, {BP::TORSO}},
    {AE::SUBMISSION_HOLD_WRIST_LOCK, arms},
    {AE::PIN_CONTROL_AFFIX_TO_GROUND, lowerBody},
    {AE::PIN_CONTROL_AFFIX_TO_WALL, lowerBody},
    {AE::PIN_CONTROL_TURNOVER, lowerBody},
    {AE::PIN_CONTROL_ESCAPE, lowerBody},
    {AE::PIN_CONTROL_REVERSAL_SWEEP, lowerBody},
    {AE::RECOVER_STAND_UP, {}},
};

// 5. The head takes no ligament or tendon tears.
std::map<BodyPart, std::vector<WoundType>> possibleWoundsForBodyPartMap = {
    {BP::HEAD, woundsThrough(WT::CLOSED_WOUND_BRUISE_MUSCLE, WT::OPEN_WOUND_TEAR_FAT)},
    {BP::NECK, woundsThrough(WT::CLOSED_WOUND_BRUISE_MUSCLE, WT::OPEN_WOUND_TEAR_TENDON)},
    {BP::TORSO, woundsThrough(WT::CLOSED_WOUND_BRUISE_MUSCLE, WT::OPEN_WOUND_TEAR_TENDON)},
    {BP::LEFT_ARM, woundsThrough(WT::CLOSED_WOUND_BRUISE_MUSCLE, WT::OPEN_WOUND_TEAR_TENDON)},
    {BP::RIGHT_ARM, woundsThrough(WT::CLOSED_WOUND_BRUISE_MUSCLE, WT::OPEN_WOUND_TEAR_TENDON)},
    {BP::LEFT_LEG, woundsThrough(WT::CLOSED_WOUND_BRUISE_MUSCLE, WT::OPEN_WOUND_TEAR_TENDON)},
    {BP::RIGHT_LEG, woundsThrough(WT::CLOSED_WOUND_BRUISE_MUSCLE, WT::OPEN_WOUND_TEAR_TENDON)},
};

// 6. Inner parts a wound may reach, tried in this order.
std::map<BodyPart, std::map<WoundType, std::vector<BreakableBodyPart>>> bodyPartToBreakableBodyPartMap =
    withEveryWoundType<std::vector<BB>>({
        {BP::HEAD,
         {
             {WT::CLOSED_WOUND_BRUISE_FAT, {BB::BRAIN}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BRAIN, BB::BONE_SKULL}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::EYES, BB::INNER_EAR, BB::BRAIN}},
             {WT::OPEN_WOUND_PENETRATION, {BB::EYES, BB::INNER_EAR, BB::BRAIN, BB::BONE_SKULL}},
             {WT::OPEN_WOUND_CUT, {BB::EYES, BB::BRAIN, BB::BONE_SKULL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BRAIN, BB::BONE_SKULL}},
             {WT::OPEN_WOUND_TEAR_FAT, {BB::EYES, BB::INNER_EAR, BB::BRAIN, BB::BONE_SKULL}},
         }},
        {BP::NECK,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::TRACHEA}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::CERVICAL_VERTEBRAE}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_CAROTID, BB::TRACHEA, BB::CERVICAL_VERTEBRAE}},
             {WT::OPEN_WOUND_PENETRATION, {BB::ARTERY_CAROTID, BB::TRACHEA, BB::CERVICAL_VERTEBRAE, BB::GLAND_THYROID}},
             {WT::OPEN_WOUND_CUT, {BB::ARTERY_CAROTID, BB::TRACHEA}},
         }},
        {BP::TORSO,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::RIBS}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::LIVER, BB::SPLEEN}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::LUNGS, BB::HEART, BB::LIVER, BB::STOMACH, BB::INTESTINES}},
             {WT::OPEN_WOUND_PENETRATION,
              {BB::LUNGS, BB::HEART, BB::LIVER, BB::STOMACH, BB::INTESTINES, BB::KIDNEY, BB::SPLEEN, BB::PANCREAS}},
             {WT::OPEN_WOUND_CUT, {BB::LUNGS, BB::LIVER, BB::STOMACH, BB::INTESTINES}},
         }},
        {BP::LEFT_ARM,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::BONE_ARM}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BONE_ARM}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_BRACHIAL, BB::NERVE_RADIAL, BB::NERVE_ULNAR}},
             {WT::OPEN_WOUND_PENETRATION, {BB::BONE_ARM, BB::ARTERY_BRACHIAL, BB::NERVE_RADIAL, BB::NERVE_ULNAR}},
             {WT::OPEN_WOUND_CUT, {BB::BONE_ARM, BB::ARTERY_BRACHIAL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BONE_ARM}},
         }},
        {BP::RIGHT_ARM,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::BONE_ARM}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BONE_ARM}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_BRACHIAL, BB::NERVE_RADIAL, BB::NERVE_ULNAR}},
             {WT::OPEN_WOUND_PENETRATION, {BB::BONE_ARM, BB::ARTERY_BRACHIAL, BB::NERVE_RADIAL, BB::NERVE_ULNAR}},
             {WT::OPEN_WOUND_CUT, {BB::BONE_ARM, BB::ARTERY_BRACHIAL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BONE_ARM}},
         }},
        {BP::LEFT_LEG,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::BONE_FEMUR, BB::BONE_LOWER_LEG}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BONE_FEMUR}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_FEMORAL, BB::NERVE_FEMORAL}},
             {WT::OPEN_WOUND_PENETRATION, {BB::BONE_FEMUR, BB::KNEECAP, BB::BONE_LOWER_LEG, BB::ARTERY_FEMORAL}},
             {WT::OPEN_WOUND_CUT, {BB::BONE_FEMUR, BB::ARTERY_FEMORAL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BONE_FEMUR}},
         }},
        {BP::RIGHT_LEG,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {BB::BONE_FEMUR, BB::BONE_LOWER_LEG}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {BB::BONE_FEMUR}},
             {WT::OPEN_WOUND_PUNCTURE, {BB::ARTERY_FEMORAL, BB::NERVE_FEMORAL}},
             {WT::OPEN_WOUND_PENETRATION, {BB::BONE_FEMUR, BB::KNEECAP, BB::BONE_LOWER_LEG, BB::ARTERY_FEMORAL}},
             {WT::OPEN_WOUND_CUT, {BB::BONE_FEMUR, BB::ARTERY_FEMORAL}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {BB::BONE_FEMUR}},
         }},
    });

// 7. Chance that each candidate of table 6 is damaged. Entries for parts that are not
// candidates there are never consulted, and a candidate without an entry is never damaged.
std::map<BodyPart, std::map<WoundType, std::map<BreakableBodyPart, float>>> woundTypeToBreakableBodyPartInjuryChanceMap =
    withEveryWoundType<std::map<BB, float>>({
        {BP::HEAD,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BRAIN, 0.10f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::CLOSED_WOUND_BRUISE_FAT, {{BB::BRAIN, 0.10f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BRAIN, 0.10f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::EYES, 0.30f}, {BB::INNER_EAR, 0.20f}, {BB::BRAIN, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::EYES, 0.30f}, {BB::INNER_EAR, 0.25f}, {BB::BRAIN, 0.25f}, {BB::BONE_SKULL, 0.20f}}},
             {WT::OPEN_WOUND_CUT, {{BB::EYES, 0.20f}, {BB::BRAIN, 0.15f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BRAIN, 0.10f}, {BB::BONE_SKULL, 0.10f}}},
             {WT::OPEN_WOUND_TEAR_FAT,
              {{BB::EYES, 0.25f}, {BB::INNER_EAR, 0.20f}, {BB::BRAIN, 0.20f}, {BB::BONE_SKULL, 0.15f}}},
         }},
        {BP::NECK,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::TRACHEA, 0.10f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::CERVICAL_VERTEBRAE, 0.10f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_CAROTID, 0.30f}, {BB::TRACHEA, 0.20f}, {BB::CERVICAL_VERTEBRAE, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::ARTERY_CAROTID, 0.30f}, {BB::TRACHEA, 0.25f}, {BB::CERVICAL_VERTEBRAE, 0.25f}, {BB::GLAND_THYROID, 0.20f}}},
             {WT::OPEN_WOUND_CUT, {{BB::ARTERY_CAROTID, 0.20f}, {BB::TRACHEA, 0.15f}}},
         }},
        {BP::TORSO,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::RIBS, 0.30f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::LIVER, 0.20f}, {BB::SPLEEN, 0.20f}}},
             {WT::OPEN_WOUND_PUNCTURE,
              {{BB::LUNGS, 0.40f}, {BB::HEART, 0.30f}, {BB::LIVER, 0.30f}, {BB::STOMACH, 0.20f}, {BB::INTESTINES, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::LUNGS, 0.50f},
               {BB::HEART, 0.40f},
               {BB::LIVER, 0.40f},
               {BB::STOMACH, 0.30f},
               {BB::INTESTINES, 0.30f},
               {BB::KIDNEY, 0.30f},
               {BB::SPLEEN, 0.30f},
               {BB::PANCREAS, 0.20f}}},
             {WT::OPEN_WOUND_CUT, {{BB::LUNGS, 0.20f}, {BB::LIVER, 0.20f}, {BB::STOMACH, 0.20f}, {BB::INTESTINES, 0.20f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::RIBS, 0.30f}}},
         }},
        {BP::LEFT_ARM,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BONE_ARM, 0.20f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BONE_ARM, 0.05f}}},
             {WT::OPEN_WOUND_GRAZE, {{BB::BONE_ARM, 0.10f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_BRACHIAL, 0.30f}, {BB::NERVE_RADIAL, 0.20f}, {BB::NERVE_ULNAR, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::BONE_ARM, 0.40f}, {BB::ARTERY_BRACHIAL, 0.40f}, {BB::NERVE_RADIAL, 0.30f}, {BB::NERVE_ULNAR, 0.30f}}},
             {WT::OPEN_WOUND_CUT, {{BB::BONE_ARM, 0.30f}, {BB::ARTERY_BRACHIAL, 0.35f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BONE_ARM, 0.20f}}},
             {WT::OPEN_WOUND_TEAR_LIGAMENT, {{BB::BONE_ARM, 0.10f}}},
             {WT::OPEN_WOUND_TEAR_TENDON, {{BB::BONE_ARM, 0.15f}}},
         }},
        {BP::RIGHT_ARM,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BONE_ARM, 0.20f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BONE_ARM, 0.05f}}},
             {WT::OPEN_WOUND_GRAZE, {{BB::BONE_ARM, 0.10f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_BRACHIAL, 0.30f}, {BB::NERVE_RADIAL, 0.20f}, {BB::NERVE_ULNAR, 0.20f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::BONE_ARM, 0.40f}, {BB::ARTERY_BRACHIAL, 0.40f}, {BB::NERVE_RADIAL, 0.30f}, {BB::NERVE_ULNAR, 0.30f}}},
             {WT::OPEN_WOUND_CUT, {{BB::BONE_ARM, 0.30f}, {BB::ARTERY_BRACHIAL, 0.35f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BONE_ARM, 0.20f}}},
             {WT::OPEN_WOUND_TEAR_LIGAMENT, {{BB::BONE_ARM, 0.10f}}},
             {WT::OPEN_WOUND_TEAR_TENDON, {{BB::BONE_ARM, 0.15f}}},
         }},
        {BP::LEFT_LEG,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BONE_FEMUR, 0.20f}, {BB::BONE_LOWER_LEG, 0.20f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BONE_FEMUR, 0.15f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_FEMORAL, 0.40f}, {BB::NERVE_FEMORAL, 0.30f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::BONE_FEMUR, 0.50f}, {BB::KNEECAP, 0.40f}, {BB::BONE_LOWER_LEG, 0.40f}, {BB::ARTERY_FEMORAL, 0.50f}}},
             {WT::OPEN_WOUND_CUT, {{BB::ARTERY_FEMORAL, 0.35f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BONE_FEMUR, 0.25f}, {BB::BONE_LOWER_LEG, 0.25f}}},
             {WT::OPEN_WOUND_TEAR_LIGAMENT, {{BB::KNEECAP, 0.30f}}},
             {WT::OPEN_WOUND_TEAR_TENDON, {{BB::BONE_LOWER_LEG, 0.20f}}},
         }},
        {BP::RIGHT_LEG,
         {
             {WT::CLOSED_WOUND_BRUISE_MUSCLE, {{BB::BONE_FEMUR, 0.20f}, {BB::BONE_LOWER_LEG, 0.20f}}},
             {WT::CLOSED_WOUND_BLOOD_TUMOR, {{BB::BONE_FEMUR, 0.15f}}},
             {WT::OPEN_WOUND_PUNCTURE, {{BB::ARTERY_FEMORAL, 0.40f}, {BB::NERVE_FEMORAL, 0.30f}}},
             {WT::OPEN_WOUND_PENETRATION,
              {{BB::BONE_FEMUR, 0.50f}, {BB::KNEECAP, 0.40f}, {BB::BONE_LOWER_LEG, 0.40f}, {BB::ARTERY_FEMORAL, 0.50f}}},
             {WT::OPEN_WOUND_CUT, {{BB::ARTERY_FEMORAL, 0.35f}}},
             {WT::OPEN_WOUND_TEAR_MUSCLE, {{BB::BONE_FEMUR, 0.25f}, {BB::BONE_LOWER_LEG, 0.25f}}},
             {WT::OPEN_WOUND_TEAR_LIGAMENT, {{BB::KNEECAP, 0.30f}}},
             {WT::OPEN_WOUND_TEAR_TENDON, {{BB::BONE_LOWER_LEG, 0.20f}}},
         }},
    });

// 8. States that may be entered while a state holds; ERROR admits nothing.
std::map<CombatantState, std::vector<CombatantState>> validStateTransitionsMap = {
    {CS::COMBAT_READY, allStatesExcept({CS::COMBAT_READY})},
    {CS::ON_GROUND, allStatesExcept({CS::ON_GROUND, CS::FALLING, CS::OFF_BALANCE})},
    {CS::PINNED_TO_WALL, allStatesExcept({CS::ON_GROUND, CS::PINNED_TO_WALL, CS::OFF_BALANCE})},
    {CS::UNABLE_TO_BREATHE, allStatesExcept({CS::UNABLE_TO_BREATHE})},
    {CS::VOMITING, allStatesExcept({CS::VOMITING})},
    {CS::STUNNED, allStatesExcept({CS::STUNNED})},
    {CS::BLEEDING, allStatesExcept({CS::BLEEDING})},
    {CS::UNCONSCIOUS, allStatesExcept({CS::UNCONSCIOUS})},
    {CS::PARALYZED, allStatesExcept({CS::PARALYZED})},
    {CS::FALLING, allStatesExcept({CS::FALLING, CS::OFF_BALANCE, CS::FLYING})},
    {CS::OFF_BALANCE, allStatesExcept({CS::OFF_BALANCE})},
    {CS::FLYING, allStatesExcept({CS::OFF_BALANCE, CS::FLYING})},
};

// 9. Defences that answer each offensive action, in the order a counter is drawn from.
std::map<ActionEvent, std::vector<ActionEvent>> possibleCountersForActionEventMap = merged<AE, std::vector<AE>>({
    sameRowFor(actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::NORMAL_STRIKE_INFICT_DAMAGE),
                        through(AE::THRUST_GLANCING_BLOW, AE::STRIKE_KICK)}),
               counterToStrike),
    sameRowFor(actions({through(AE::GRAPPLE_BEAR_HUG, AE::SUBMISSION_HOLD_WRIST_LOCK)}), counterToGrapple),
    sameRowFor(actions({through(AE::PIN_CONTROL_AFFIX_TO_GROUND, AE::PIN_CONTROL_TURNOVER), AE::PIN_CONTROL_REVERSAL_SWEEP}),
               counterToPin),
});

// Wounds that strikes and thrusts can leave. The ricochet row runs from the closed wounds up to
// the graze; THRUST_PARRY, the jab and the headbutt leave closed wounds only; the ten others leave
// open wounds only. No action is in two groups, so the order of the parts does not matter. The
// list says nothing of where the blow lands: a hook's row includes tendon tears, while table 5
// ends the head's wounds at OPEN_WOUND_TEAR_FAT, so a wound that suits both has to be looked for
// in both tables.
std::map<ActionEvent, std::vector<WoundType>> attackActionToWoundTypeMap = merged<AE, std::vector<WT>>({
    {{AE::NORMAL_STRIKE_RICHOCHET, woundsThrough(WT::CLOSED_WOUND_BRUISE_MUSCLE, WT::OPEN_WOUND_GRAZE)}},
    sameRowFor(actions({AE::THRUST_PARRY, AE::STRIKE_PUNCH_JAB, AE::STRIKE_HEADBUTT}), closedWounds),
    sameRowFor(actions({AE::NORMAL_STRIKE_GLANCING_BLOW, AE::NORMAL_STRIKE_INFICT_DAMAGE, AE::THRUST_GLANCING_BLOW,
                        AE::THRUST_INFICT_DAMAGE, AE::STRIKE_PUNCH_HOOK, AE::STRIKE_PUNCH_UPPERCUT,
                        AE::STRIKE_PUNCH_OVERHAND, AE::STRIKE_ELBOW, AE::STRIKE_KNEE, AE::STRIKE_KICK}),
               openWounds),
});

// Extends the strike table with grapples, holds and pins, all limited to closed wounds. The strike
// rows are copied during initialisation, so attackActionToWoundTypeMap must be defined above, and
// a change made to it at run time does not show up here. PIN_CONTROL_ESCAPE is left out by ending
// the run at PIN_CONTROL_TURNOVER and naming the reversal sweep on its own.
std::map<ActionEvent, std::vector<WoundType>> actionToPossibleWoundMap = merged<AE, std::vector<WT>>({
    attackActionToWoundTypeMap,
    sameRowFor(actions({through(AE::GRAPPLE_BEAR_HUG, AE::PIN_CONTROL_TURNOVER), AE::PIN_CONTROL_REVERSAL_SWEEP}),
               closedWounds),
});

// Three groups without a common key. The ricochet has a shorter row of its own, which is why the
// long run starts at NORMAL_STRIKE_GLANCING_BLOW; were it to start one earlier, the first part
// would still win in merged. RECOVER_STAND_UP has the long row's states less COMBAT_READY.
// UNCONSCIOUS, PARALYZED, FALLING, OFF_BALANCE and FLYING occur in no row. The vector type is
// spelled out because sameRowFor cannot deduce it from braces.
std::map<ActionEvent, std::vector<CombatantState>> actionToPossibleStateMap = merged<AE, std::vector<CS>>({
    {{AE::NORMAL_STRIKE_RICHOCHET, {CS::COMBAT_READY, CS::STUNNED, CS::BLEEDING}}},
    sameRowFor(actions({through(AE::NORMAL_STRIKE_GLANCING_BLOW, AE::PIN_CONTROL_REVERSAL_SWEEP)}),
               std::vector<CS>{CS::COMBAT_READY, CS::ON_GROUND, CS::PINNED_TO_WALL, CS::UNABLE_TO_BREATHE, CS::VOMITING,
                               CS::STUNNED, CS::BLEEDING}),
    {{AE::RECOVER_STAND_UP,
      {CS::ON_GROUND, CS::PINNED_TO_WALL, CS::UNABLE_TO_BREATHE, CS::VOMITING, CS::STUNNED, CS::BLEEDING}}},
});

// Has rows for only part of the actions: BLOCK_SHIELD and EVADE_DUCK, for instance, are in neither
// group. For such an action at() throws, while [] adds a row and answers false, so a reader has to
// decide what absence means. An action that should count as needing a target must be put in the
// first group explicitly.
std::map<ActionEvent, bool> actionEventNeedsValidTargetMap = merged<AE, bool>({
    sameRowFor(actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::NORMAL_STRIKE_INFICT_DAMAGE),
                        through(AE::THRUST_PARRY, AE::STRIKE_KICK),
                        through(AE::GRAPPLE_BEAR_HUG, AE::PIN_CONTROL_REVERSAL_SWEEP)}),
               true),
    sameRowFor(actions({through(AE::BLOCK_GATHERED_ARMS, AE::EVADE_JUMP_AWAY), AE::RECOVER_STAND_UP}), false),
});

// The positive counterpart of table 3, written out by hand and not derived from it, so a change to
// one has to be checked against the other. Gaps between runs are deliberate exclusions: ON_GROUND
// stops at BLOCK_PARRY and resumes at EVADE_ROLL, which drops EVADE_DUCK, and its later run ends
// at BLOCK_COVER_UP, before EVADE_SLIP; table 3 forbids both on the ground. STUNNED, UNCONSCIOUS
// and PARALYZED each offer just their own recovery. UNABLE_TO_BREATHE and VOMITING share one set
// of actions, as do FALLING, OFF_BALANCE and FLYING.
std::map<CombatantState, std::vector<ActionEvent>> availableActionsByStateMap = {
    {CS::COMBAT_READY, actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::PIN_CONTROL_REVERSAL_SWEEP)})},
    {CS::ON_GROUND, actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::BLOCK_PARRY),
                             through(AE::EVADE_ROLL, AE::THRUST_INFICT_DAMAGE), AE::STRIKE_ELBOW,
                             through(AE::STRIKE_KICK, AE::BLOCK_COVER_UP), AE::GRAPPLE_THROW_OFF_BALANCE,
                             AE::SUBMISSION_HOLD_LEGLOCK, AE::PIN_CONTROL_REVERSAL_SWEEP, AE::RECOVER_STAND_UP})},
    {CS::PINNED_TO_WALL,
     actions({AE::NORMAL_STRIKE_RICHOCHET, AE::NORMAL_STRIKE_GLANCING_BLOW, AE::WEAPON_DROPPED, AE::THRUST_PARRY,
              AE::STRIKE_ELBOW, AE::STRIKE_KNEE, through(AE::BLOCK_GATHERED_ARMS, AE::SUBMISSION_HOLD_ARMLOCK),
              through(AE::SUBMISSION_HOLD_SMALL_JOINT_MANIPULATION, AE::SUBMISSION_HOLD_WRIST_LOCK),
              AE::PIN_CONTROL_ESCAPE, AE::PIN_CONTROL_REVERSAL_SWEEP})},
    {CS::UNABLE_TO_BREATHE, actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::PICK_UP_WEAPON), AE::EVADE_DUCK,
                                     AE::EVADE_ROLL, AE::STRIKE_PUNCH_JAB, through(AE::STRIKE_KICK, AE::EVADE_JUMP_AWAY)})},
    {CS::VOMITING, actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::PICK_UP_WEAPON), AE::EVADE_DUCK, AE::EVADE_ROLL,
                            AE::STRIKE_PUNCH_JAB, through(AE::STRIKE_KICK, AE::EVADE_JUMP_AWAY)})},
    {CS::STUNNED, {AE::RECOVER_FROM_STUN}},
    {CS::BLEEDING, actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::PIN_CONTROL_REVERSAL_SWEEP)})},
    {CS::UNCONSCIOUS, {AE::RECOVER_CONSCIOUSNESS}},
    {CS::PARALYZED, {AE::RECOVER_FROM_PARALYSIS}},
    {CS::FALLING, actions({AE::WEAPON_DROPPED, AE::WIELD_WEAPON_IN_INVENTORY, AE::EVADE_DUCK, AE::EVADE_ROLL,
                           AE::GRAPPLE_THROW_OFF_BALANCE, AE::RECOVER_BALANCE})},
    {CS::OFF_BALANCE, actions({AE::WEAPON_DROPPED, AE::WIELD_WEAPON_IN_INVENTORY, AE::EVADE_DUCK, AE::EVADE_ROLL,
                               AE::GRAPPLE_THROW_OFF_BALANCE, AE::RECOVER_BALANCE})},
    {CS::FLYING, actions({AE::WEAPON_DROPPED, AE::WIELD_WEAPON_IN_INVENTORY, AE::EVADE_DUCK, AE::EVADE_ROLL,
                          AE::GRAPPLE_THROW_OFF_BALANCE, AE::RECOVER_BALANCE})},
};

// Typed by hand, unlike the offensive list below, so the compiler does not notice when an
// enumerator is renamed and its string here is not. Spelling and case must match the enumerator
// exactly for a comparison with enum_name to succeed.
std::vector<std::string> actionEventsDefensiveOnly = {
    "BLOCK_SHIELD",      "BLOCK_PARRY",           "EVADE_DUCK",        "EVADE_ROLL",
    "BLOCK_GATHERED_ARMS", "BLOCK_COVER_UP",      "EVADE_SLIP",        "EVADE_JUMP_AWAY",
    "RECOVER_FROM_STUN", "RECOVER_CONSCIOUSNESS", "RECOVER_FROM_PARALYSIS", "RECOVER_BALANCE",
    "RECOVER_STAND_UP",
};

// Covers the same actions as the rows of actionToPossibleWoundMap, so an attack added to one
// belongs in the other. It is not the complement of the defensive list: WEAPON_DROPPED,
// PICK_UP_WEAPON, RECOVER_AIRWAY and PIN_CONTROL_ESCAPE are in neither, so failing to find a name
// here does not make the action defensive. THRUST_PARRY counts as offensive even though
// counterToStrike also uses it as an answer to a strike.
std::vector<std::string> actionEventsOffensiveOnly = namesOf(
    actions({through(AE::NORMAL_STRIKE_RICHOCHET, AE::NORMAL_STRIKE_INFICT_DAMAGE), through(AE::THRUST_PARRY, AE::STRIKE_KICK),
             through(AE::GRAPPLE_BEAR_HUG, AE::PIN_CONTROL_TURNOVER), AE::PIN_CONTROL_REVERSAL_SWEEP}));

}  // namespace game
