#include "core/combat_rules.h"

#include <algorithm>

#include "core/injury_tables.h"
#include "core/vocabulary_tables.h"

namespace game {

CombatRules combatRules;

using R = CombatRules;

const std::vector<RuleNumber> ruleNumbers = {
    {"skillFumbleChance", &R::skillFumbleChance, RuleRange::CHANCE},
    {"slipOnBloodChance", &R::slipOnBloodChance, RuleRange::CHANCE},
    {"painFumbleChance", &R::painFumbleChance, RuleRange::CHANCE},
    {"baseCounterChance", &R::baseCounterChance, RuleRange::CHANCE},
    {"counterChancePerSkillAdvantage", &R::counterChancePerSkillAdvantage, RuleRange::NOT_NEGATIVE},
    {"counterFumbleChancePerSkillDeficit", &R::counterFumbleChancePerSkillDeficit, RuleRange::NOT_NEGATIVE},
    {"bloodLossRatePerOpenWound", &R::bloodLossRatePerOpenWound, RuleRange::NOT_NEGATIVE},
    {"maxBloodLoss", &R::maxBloodLoss, RuleRange::NOT_NEGATIVE},
    {"painFaintThreshold", &R::painFaintThreshold, RuleRange::NOT_NEGATIVE},
    {"fallingDuration", &R::fallingDuration, RuleRange::NOT_NEGATIVE},
    {"maxFlyingDuration", &R::maxFlyingDuration, RuleRange::NOT_NEGATIVE},
    {"maxUnableToBreatheDuration", &R::maxUnableToBreatheDuration, RuleRange::NOT_NEGATIVE},
    {"chanceToRecoverUnconscious", &R::chanceToRecoverUnconscious, RuleRange::CHANCE},
    {"chanceToRecoverUnableToBreathe", &R::chanceToRecoverUnableToBreathe, RuleRange::CHANCE},
    {"chanceToRecoverOffBalance", &R::chanceToRecoverOffBalance, RuleRange::CHANCE},
    {"chanceToRecoverOnGround", &R::chanceToRecoverOnGround, RuleRange::CHANCE},
    {"chanceToRecoverPinnedToWall", &R::chanceToRecoverPinnedToWall, RuleRange::CHANCE},
    // Every frame would leave a splatter at 0.
    {"bloodSplatterInterval", &R::bloodSplatterInterval, RuleRange::POSITIVE},
    {"unusableBodyPartBloodLoss", &R::unusableBodyPartBloodLoss, RuleRange::NOT_NEGATIVE},
};

const std::vector<RulePain> rulePains = {
    {"painFumbleAbove", &R::painFumbleAbove},
    {"unusableBodyPartPain", &R::unusableBodyPartPain},
};

namespace {

template <typename Field>
std::string_view numberKey(Field field) {
    const auto found = std::find_if(ruleNumbers.begin(), ruleNumbers.end(), [&](const RuleNumber& number) {
        const auto* same = std::get_if<Field>(&number.field);
        return same != nullptr && *same == field;
    });
    return found == ruleNumbers.end() ? std::string_view{} : found->key;
}

}  // namespace

std::string_view ruleKey(double CombatRules::*field) { return numberKey(field); }
std::string_view ruleKey(float CombatRules::*field) { return numberKey(field); }

std::string_view ruleKey(DegreesOfPain CombatRules::*field) {
    const auto found =
        std::find_if(rulePains.begin(), rulePains.end(), [&](const RulePain& pain) { return pain.field == field; });
    return found == rulePains.end() ? std::string_view{} : found->key;
}

void resetCombatRules() {
    combatRules = CombatRules{};
    woundTypeToPainLevelMap = builtInWoundPainMap;
    woundTypeToBreakableBodyPartInjuryChanceMap = builtInInjuryChanceMap;
}

}  // namespace game
