// The fixed numbers of the combat rules (fumble and counter chances, bleeding, pain and fainting,
// recoveries, when a body part gives out) in one record, each with its key in the optional content
// file combat_rules.json. Without that file they hold the values the game was built with.
#pragma once

#include <map>
#include <string_view>
#include <variant>
#include <vector>

#include "core/vocabulary.h"

namespace game {

struct CombatRules {
    // Attack resolution: the attacker's fumbles, the defender's counter, an open wound's bleeding.
    double skillFumbleChance = 0.5;  // when the defender is the more skilled
    double slipOnBloodChance = 0.5;  // when the defender stands in blood
    double painFumbleChance = 0.5;   // when even the attacker's least painful limb hurts more than painFumbleAbove
    DegreesOfPain painFumbleAbove = DegreesOfPain::MODERATE_PAIN;
    float baseCounterChance = 0.1f;
    float counterChancePerSkillAdvantage = 0.7f;  // replaces the base chance for a more skilled defender
    float counterFumbleChancePerSkillDeficit = 0.3f;
    float bloodLossRatePerOpenWound = 0.1f;  // per second, on the wounded part

    // Recalibration: death, fainting and the states that end after so long.
    float maxBloodLoss = 20.0f;
    float painFaintThreshold = 10.0f;
    float fallingDuration = 1.0f;
    float maxFlyingDuration = 5.0f;
    float maxUnableToBreatheDuration = 10.0f;

    // Getting ready for combat: one trial per state that stands in the way.
    double chanceToRecoverUnconscious = 0.5;
    double chanceToRecoverUnableToBreathe = 0.5;
    double chanceToRecoverOffBalance = 0.5;
    double chanceToRecoverOnGround = 0.5;
    double chanceToRecoverPinnedToWall = 0.5;

    float bloodSplatterInterval = 10.0f;  // seconds, shared by every bleeding combatant

    // A body part hurting this much, or that has bled this much, can no longer act.
    DegreesOfPain unusableBodyPartPain = DegreesOfPain::EXCRUCIATING_PAIN;
    float unusableBodyPartBloodLoss = 4.0f;

    bool operator==(const CombatRules&) const = default;
};

// The rules in force: the built-in values until content loading reads combat_rules.json.
extern CombatRules combatRules;

// The record's numbers by their key in the file, with the values each may take.
enum class RuleRange { CHANCE, NOT_NEGATIVE, POSITIVE };
struct RuleNumber {
    std::string_view key;
    std::variant<double CombatRules::*, float CombatRules::*> field;
    RuleRange range;
};
extern const std::vector<RuleNumber> ruleNumbers;

struct RulePain {
    std::string_view key;
    DegreesOfPain CombatRules::*field;
};
extern const std::vector<RulePain> rulePains;

// The key of a field, for naming the value a rule consulted.
std::string_view ruleKey(double CombatRules::*field);
std::string_view ruleKey(float CombatRules::*field);
std::string_view ruleKey(DegreesOfPain CombatRules::*field);

// The built-in rules again: the record, each wound's pain and the inner-injury chances.
void resetCombatRules();

}  // namespace game
