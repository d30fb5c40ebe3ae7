// The combat vocabulary: body parts, actions, wounds, inner parts, pain, states,
// directions and the result records that attack resolution hands on. Enumerator
// names are also the keys of the combat content files, misspellings included.
#pragma once

#include <map>
#include <string>

namespace game {

// Shared enums for combat and the plain records that carry an attack's outcome. The numeric values
// matter: zero is what a missing map entry reads as through the subscript, the action values index
// a lookup array, and the category values are bit positions in it.
enum class BodyPart : int { NONE = 0, HEAD, NECK, TORSO, LEFT_ARM, RIGHT_ARM, LEFT_LEG, RIGHT_LEG };

// Values must run from 0 without gaps, because the category lookup sizes its array by the number
// of enumerators and drops a larger value.
enum class ActionEvent : int {
    NONE = 0,
    NORMAL_STRIKE_RICHOCHET,
    NORMAL_STRIKE_GLANCING_BLOW,
    NORMAL_STRIKE_INFICT_DAMAGE,
    // This action and the next two are in no catalogue category, so every isAction test is false
    // for them.
    WEAPON_DROPPED,
    WIELD_WEAPON_IN_INVENTORY,
    PICK_UP_WEAPON,
    BLOCK_SHIELD,
    BLOCK_PARRY,
    EVADE_DUCK,
    EVADE_ROLL,
    THRUST_PARRY,
    THRUST_GLANCING_BLOW,
    THRUST_INFICT_DAMAGE,
    STRIKE_PUNCH_JAB,
    STRIKE_PUNCH_HOOK,
    STRIKE_PUNCH_UPPERCUT,
    STRIKE_PUNCH_OVERHAND,
    STRIKE_HEADBUTT,
    STRIKE_ELBOW,
    STRIKE_KNEE,
    STRIKE_KICK,
    BLOCK_GATHERED_ARMS,
    BLOCK_COVER_UP,
    EVADE_SLIP,
    EVADE_JUMP_AWAY,
    GRAPPLE_BEAR_HUG,
    GRAPPLE_TAKEDOWN,
    GRAPPLE_THROW_OFF_BALANCE,
    SUBMISSION_HOLD_CHOKEHOLD,
    SUBMISSION_HOLD_STRANGLEHOLD,
    SUBMISSION_HOLD_ARMLOCK,
    SUBMISSION_HOLD_LEGLOCK,
    SUBMISSION_HOLD_SMALL_JOINT_MANIPULATION,
    SUBMISSION_HOLD_SPINAL_LOCK,
    SUBMISSION_HOLD_WRIST_LOCK,
    PIN_CONTROL_AFFIX_TO_GROUND,
    PIN_CONTROL_AFFIX_TO_WALL,
    PIN_CONTROL_TURNOVER,
    PIN_CONTROL_ESCAPE,
    PIN_CONTROL_REVERSAL_SWEEP,
    RECOVER_STAND_UP,
    RECOVER_AIRWAY,
    RECOVER_FROM_STUN,
    RECOVER_CONSCIOUSNESS,
    RECOVER_FROM_PARALYSIS,
    RECOVER_BALANCE,
};

// A new wound needs a row in the category, pain and short-name maps. Without one, a subscript read
// inserts CLOSED_WOUND, no pain and an empty name.
enum class WoundType : int {
    NONE = 0,
    CLOSED_WOUND_BRUISE_MUSCLE,
    CLOSED_WOUND_BRUISE_FAT,
    CLOSED_WOUND_BLOOD_TUMOR,
    OPEN_WOUND_GRAZE,
    OPEN_WOUND_PUNCTURE,
    OPEN_WOUND_PENETRATION,
    OPEN_WOUND_CUT,
    OPEN_WOUND_TEAR_MUSCLE,
    OPEN_WOUND_TEAR_FAT,
    OPEN_WOUND_TEAR_LIGAMENT,
    OPEN_WOUND_TEAR_TENDON,
};

// Arm and leg parts name no side; the body part recorded beside them does.
enum class BreakableBodyPart : int {
    NONE = 0,
    BRAIN,
    EYES,
    BONE_SKULL,
    INNER_EAR,
    CERVICAL_VERTEBRAE,
    ARTERY_CAROTID,
    TRACHEA,
    GLAND_THYROID,
    HEART,
    LUNGS,
    LIVER,
    STOMACH,
    INTESTINES,
    KIDNEY,
    SPLEEN,
    PANCREAS,
    RIBS,
    BONE_ARM,
    ARTERY_BRACHIAL,
    NERVE_RADIAL,
    NERVE_ULNAR,
    BONE_FEMUR,
    KNEECAP,
    BONE_LOWER_LEG,
    ARTERY_FEMORAL,
    NERVE_FEMORAL,
};

// The value is the pain's weight when summed and its rank when the worst is taken.
enum class DegreesOfPain : int {
    // For example, a graze (1) and a cut (4) sum to 5, while the worst of them is ACUTE_PAIN.
    NONE = 0,
    FAINT_PAIN,
    DULL_PAIN,
    MODERATE_PAIN,
    ACUTE_PAIN,
    EXTREME_PAIN,
    EXCRUCIATING_PAIN,
};

// ERROR doubles as "no state" in return values.
enum class CombatantState : int {
    ERROR = 0,
    COMBAT_READY,
    ON_GROUND,
    PINNED_TO_WALL,
    UNABLE_TO_BREATHE,
    VOMITING,
    STUNNED,
    BLEEDING,
    UNCONSCIOUS,
    PARALYZED,
    FALLING,
    OFF_BALANCE,
    FLYING,
};

// There is no "none" value: a zero-initialised direction is NORTH.
enum class MovementDirection : int { NORTH = 0, SOUTH, EAST, WEST, NORTHEAST, NORTHWEST, SOUTHEAST, SOUTHWEST };

// Each value is a bit position in one byte per action, which leaves room for eight categories.
enum class ActionEventCategory : int {
    STRIKE_THRUST = 0,
    BLOCK_PARRY,
    EVADE_ESCAPE,
    GRAPPLE_SUBMISSION_HOLD_PIN_CONTROL,
    RECOVERY,
};

enum class WoundCategory : int { CLOSED_WOUND = 0, OPEN_WOUND };

struct ActionEventCounterResult {
    bool countered = false;
    ActionEvent actionEvent = ActionEvent::NONE;
    bool fumbled = false;
};

struct ActionEventResult {
    ActionEvent actionEvent = ActionEvent::NONE;
    BodyPart targetBodyPart = BodyPart::NONE;
    BodyPart sourceBodyPart = BodyPart::NONE;
    WoundType resultingWound = WoundType::NONE;
    BreakableBodyPart resultingBreakableBodyPart = BreakableBodyPart::NONE;
    // A state can be absent, true or false here, so testing for presence and testing the value
    // give different answers.
    std::map<CombatantState, bool> resultingChangedStates;
    bool actionEventSuccessful = false;
    ActionEventCounterResult counterResult;
    bool environmentFumble = false;
    std::string nameOfEnvironmentFumbleLiquid;
};

}  // namespace game
