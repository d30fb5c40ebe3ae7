#include "core/vocabulary_tables.h"

#include <array>
#include <cstdint>

#include <magic_enum/magic_enum.hpp>

namespace game {

using AE = ActionEvent;
using WT = WoundType;
using CS = CombatantState;
using BP = BodyPart;
using Pain = DegreesOfPain;

// THRUST_PARRY is a block and PIN_CONTROL_ESCAPE an evasion, whatever their names say.
std::map<ActionEventCategory, std::vector<ActionEvent>> actionEventCatalogue = {
    {ActionEventCategory::STRIKE_THRUST,
     {AE::NORMAL_STRIKE_RICHOCHET, AE::NORMAL_STRIKE_GLANCING_BLOW, AE::NORMAL_STRIKE_INFICT_DAMAGE,
      AE::THRUST_GLANCING_BLOW, AE::THRUST_INFICT_DAMAGE, AE::STRIKE_PUNCH_JAB, AE::STRIKE_PUNCH_HOOK,
      AE::STRIKE_PUNCH_UPPERCUT, AE::STRIKE_PUNCH_OVERHAND, AE::STRIKE_HEADBUTT, AE::STRIKE_ELBOW, AE::STRIKE_KNEE,
      AE::STRIKE_KICK}},
    {ActionEventCategory::BLOCK_PARRY,
     {AE::BLOCK_SHIELD, AE::BLOCK_PARRY, AE::BLOCK_GATHERED_ARMS, AE::BLOCK_COVER_UP, AE::THRUST_PARRY}},
    {ActionEventCategory::EVADE_ESCAPE,
     {AE::EVADE_DUCK, AE::EVADE_ROLL, AE::EVADE_SLIP, AE::EVADE_JUMP_AWAY, AE::PIN_CONTROL_ESCAPE}},
    {ActionEventCategory::GRAPPLE_SUBMISSION_HOLD_PIN_CONTROL,
     {AE::GRAPPLE_BEAR_HUG, AE::GRAPPLE_TAKEDOWN, AE::GRAPPLE_THROW_OFF_BALANCE, AE::SUBMISSION_HOLD_CHOKEHOLD,
      AE::SUBMISSION_HOLD_STRANGLEHOLD, AE::SUBMISSION_HOLD_ARMLOCK, AE::SUBMISSION_HOLD_LEGLOCK,
      AE::SUBMISSION_HOLD_SMALL_JOINT_MANIPULATION, AE::SUBMISSION_HOLD_SPINAL_LOCK, AE::SUBMISSION_HOLD_WRIST_LOCK,
      AE::PIN_CONTROL_AFFIX_TO_GROUND, AE::PIN_CONTROL_AFFIX_TO_WALL, AE::PIN_CONTROL_TURNOVER,
      AE::PIN_CONTROL_REVERSAL_SWEEP}},
    {ActionEventCategory::RECOVERY,
     {AE::RECOVER_STAND_UP, AE::RECOVER_FROM_STUN, AE::RECOVER_CONSCIOUSNESS, AE::RECOVER_FROM_PARALYSIS,
      AE::RECOVER_BALANCE, AE::RECOVER_AIRWAY}},
};

// Only open wounds bleed and hurt.
std::map<WoundType, WoundCategory> woundTypeToCategoryMap = {
    {WT::CLOSED_WOUND_BRUISE_MUSCLE, WoundCategory::CLOSED_WOUND},
    {WT::CLOSED_WOUND_BRUISE_FAT, WoundCategory::CLOSED_WOUND},
    {WT::CLOSED_WOUND_BLOOD_TUMOR, WoundCategory::CLOSED_WOUND},
    {WT::OPEN_WOUND_GRAZE, WoundCategory::OPEN_WOUND},
    {WT::OPEN_WOUND_PUNCTURE, WoundCategory::OPEN_WOUND},
    {WT::OPEN_WOUND_PENETRATION, WoundCategory::OPEN_WOUND},
    {WT::OPEN_WOUND_CUT, WoundCategory::OPEN_WOUND},
    {WT::OPEN_WOUND_TEAR_MUSCLE, WoundCategory::OPEN_WOUND},
    {WT::OPEN_WOUND_TEAR_FAT, WoundCategory::OPEN_WOUND},
    {WT::OPEN_WOUND_TEAR_LIGAMENT, WoundCategory::OPEN_WOUND},
    {WT::OPEN_WOUND_TEAR_TENDON, WoundCategory::OPEN_WOUND},
};

const std::map<WoundType, DegreesOfPain> builtInWoundPainMap = {
    {WT::CLOSED_WOUND_BRUISE_MUSCLE, Pain::FAINT_PAIN},
    {WT::CLOSED_WOUND_BRUISE_FAT, Pain::MODERATE_PAIN},
    {WT::CLOSED_WOUND_BLOOD_TUMOR, Pain::DULL_PAIN},
    {WT::OPEN_WOUND_GRAZE, Pain::FAINT_PAIN},
    {WT::OPEN_WOUND_PUNCTURE, Pain::ACUTE_PAIN},
    {WT::OPEN_WOUND_PENETRATION, Pain::ACUTE_PAIN},
    {WT::OPEN_WOUND_CUT, Pain::ACUTE_PAIN},
    {WT::OPEN_WOUND_TEAR_MUSCLE, Pain::EXTREME_PAIN},
    {WT::OPEN_WOUND_TEAR_FAT, Pain::DULL_PAIN},
    {WT::OPEN_WOUND_TEAR_LIGAMENT, Pain::EXCRUCIATING_PAIN},
    {WT::OPEN_WOUND_TEAR_TENDON, Pain::EXCRUCIATING_PAIN},
};
std::map<WoundType, DegreesOfPain> woundTypeToPainLevelMap = builtInWoundPainMap;

// ERROR has no row, so reading it through the subscript adds an empty string to the map.
std::map<CombatantState, std::string> stateShortHandMap = {
    {CS::COMBAT_READY, "Ready for combat"},
    {CS::ON_GROUND, "On ground"},
    {CS::PINNED_TO_WALL, "Pinned to wall"},
    {CS::UNABLE_TO_BREATHE, "Unable to breathe"},
    {CS::VOMITING, "Vomiting"},
    {CS::STUNNED, "Stunned"},
    {CS::BLEEDING, "Bleeding"},
    {CS::UNCONSCIOUS, "Unconscious"},
    {CS::PARALYZED, "Paralyzed"},
    {CS::FALLING, "Falling"},
    {CS::OFF_BALANCE, "Off balance"},
    {CS::FLYING, "Flying"},
};

// NONE has no row and reads as an empty name, so text built from an unset body part has a gap
// there.
std::map<BodyPart, std::string> bodyPartShortHandMap = {
    {BP::HEAD, "head"},         {BP::NECK, "neck"},         {BP::TORSO, "torso"},          {BP::LEFT_ARM, "left arm"},
    {BP::RIGHT_ARM, "right arm"}, {BP::LEFT_LEG, "left leg"}, {BP::RIGHT_LEG, "right leg"},
};

std::map<WoundType, std::string> woundTypeShorthandMap = {
    {WT::CLOSED_WOUND_BRUISE_MUSCLE, "Bruised (muscle)"},
    {WT::CLOSED_WOUND_BRUISE_FAT, "Bruised (fat)"},
    {WT::CLOSED_WOUND_BLOOD_TUMOR, "Blood tumor"},
    {WT::OPEN_WOUND_GRAZE, "Grazed"},
    {WT::OPEN_WOUND_PUNCTURE, "Punctured"},
    {WT::OPEN_WOUND_PENETRATION, "Penetrated"},
    {WT::OPEN_WOUND_CUT, "Cut"},
    {WT::OPEN_WOUND_TEAR_MUSCLE, "Torn (muscle)"},
    {WT::OPEN_WOUND_TEAR_FAT, "Torn (fat)"},
    {WT::OPEN_WOUND_TEAR_LIGAMENT, "Torn (ligament)"},
    {WT::OPEN_WOUND_TEAR_TENDON, "Torn (tendon)"},
};

namespace {

// The categories of each action as bits, worked out from the catalogue on first use: an
// exchange asks for them many times, and the catalogue does not change once main runs.
using CategoryBits = std::array<std::uint8_t, magic_enum::enum_count<ActionEvent>()>;

// The first call must come after the catalogue is initialised, so not from another file's static
// initialiser. Later changes to the catalogue would not reach these bits.
const CategoryBits& categoriesByAction() {
    static const CategoryBits bits = [] {
        // The braces zero every byte, which the OR below relies on and which leaves uncatalogued
        // actions without a category.
        CategoryBits built{};
        for (const auto& [category, actions] : actionEventCatalogue) {
            for (const auto action : actions) {
                const auto index = static_cast<std::size_t>(action);
                // The OR lets one action be listed under several categories. EVADE_DUCK, listed
                // only under category 2, gets 1 << 2 = 4. The index test keeps a value beyond the
                // enumerator count from writing past the array.
                if (index < built.size()) built[index] |= static_cast<std::uint8_t>(1u << static_cast<unsigned>(category));
            }
        }
        return built;
    }();
    return bits;
}

}  // namespace

// Constant-time test that also accepts values outside the enum: a negative one turns into a huge
// index and gives false.
bool isActionInCategory(ActionEvent action, ActionEventCategory category) {
    const auto index = static_cast<std::size_t>(action);
    const auto& bits = categoriesByAction();
    // The range test must come first, since it guards the array read. The shift binds tighter than
    // the &, so the category's bit is moved down and then isolated: PIN_CONTROL_ESCAPE holds 4, so
    // 4 >> 2 & 1 is 1 for EVADE_ESCAPE, but 4 >> 3 & 1 is 0 for the grapple category.
    return index < bits.size() && (bits[index] >> static_cast<unsigned>(category) & 1u) != 0;
}

bool isActionEvasive(ActionEvent action) { return isActionInCategory(action, ActionEventCategory::EVADE_ESCAPE); }

// Covers blocks and parries only; evasions are a separate test, so a check for either kind of
// defence needs both.
bool isActionDefensive(ActionEvent action) { return isActionInCategory(action, ActionEventCategory::BLOCK_PARRY); }

bool isActionRecovery(ActionEvent action) { return isActionInCategory(action, ActionEventCategory::RECOVERY); }

bool isOpenWound(WoundType wound) {
    const auto found = woundTypeToCategoryMap.find(wound);
    return found != woundTypeToCategoryMap.end() && found->second == WoundCategory::OPEN_WOUND;
}

// Joins two categories. False does not mean defensive: recoveries, weapon handling and NONE also
// give false.
bool isActionOffensive(ActionEvent action) {
    return isActionInCategory(action, ActionEventCategory::STRIKE_THRUST) ||
           isActionInCategory(action, ActionEventCategory::GRAPPLE_SUBMISSION_HOLD_PIN_CONTROL);
}

}  // namespace game
