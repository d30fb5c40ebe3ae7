#include "arena/commands/effect_option.h"

#include <cctype>

#include <fmt/format.h>

namespace arena {
namespace {

// A change of `measure` in its own unit: a number with the unit's suffix, or a bare fraction
// below 1 for a share. A bare number elsewhere is refused, not guessed at.
double parseEffectValue(const std::string& option, const std::string& text, const Measure& measure) {
    const std::string unit = unitOf(measure).suffix;
    const auto refuse = [&] {
        return UsageError(fmt::format("{} {}: give a change of {} in its unit: {}", option, text, measure.label,
                                      effectExample(measure)));
    };
    if (!unit.empty() && !text.ends_with(unit)) throw refuse();
    const std::string digits = text.substr(0, text.size() - unit.size());
    if (digits.empty() || !(std::isdigit(static_cast<unsigned char>(digits.back())) || digits.back() == '.')) throw refuse();
    const double value = parseNumber<double>(option, digits);
    if (value <= 0 || (unit.empty() && value >= 1)) {
        throw UsageError(fmt::format("{} {}: must be above 0{}", option, text, unit.empty() ? " and below 1 for a share" : ""));
    }
    return value;
}

}  // namespace

std::string effectExample(const Measure& measure) { return unitOf(measure).example; }

void resolveEffect(CompareOptions& c) {
    const Measure& measure = *measureShortNamed(c.primary);
    if (!c.effectText.ends_with('%')) {
        if (!c.effectBase.empty()) throw UsageError("--effect-base goes with a relative --effect, as in --effect 5%");
        c.effect = parseEffectValue("--effect", c.effectText, measure);
        return;
    }
    if (c.effectBase.empty()) {
        throw UsageError(fmt::format("--effect {}: a relative effect needs its base fixed before the first fight: give "
                                     "--effect-base in the unit of {} ({}), or the effect itself in that unit",
                                     c.effectText, measure.label, effectExample(measure)));
    }
    const double share = parseNumber<double>("--effect", c.effectText.substr(0, c.effectText.size() - 1));
    if (share <= 0 || share > 1000) {
        throw UsageError(fmt::format("--effect must be above 0% and at most 1000%, got {}", c.effectText));
    }
    c.effect = share / 100 * parseEffectValue("--effect-base", c.effectBase, measure);
    if (measure.unit == MeasureUnit::FRACTION && c.effect >= 1) {
        throw UsageError(fmt::format("--effect {} of {}: a change of a share must be below 1", c.effectText, c.effectBase));
    }
    c.effectText += " of " + c.effectBase;
}

}  // namespace arena
