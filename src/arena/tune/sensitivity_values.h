// The content values a sensitivity run moves: every number of the combat content files (the
// rules' constants too, whether or not their file is there), or those that patterns pick, each
// moved alone, or a pattern's values moved together by one factor; and each one's steps down and
// up, a share of it, clipped so that the content's rules allow every value moved at once.
#pragma once

#include <string>
#include <vector>

#include "arena/tune/parameters.h"
#include "content/content_source.h"
#include "content/overrides.h"

namespace arena {

// --scope FILE:PATTERN (each value it picks alone) or --together FILE:PATTERN (one factor on all).
struct SensitivityScope {
    std::string option;  // as given, for messages
    bool together = false;
    std::string file;
    std::string pattern;
};

struct SensitivityValue {
    std::string name;     // "raws/en/FILE.json:/POINTER", or "raws/en/FILE.json:PATTERN" moved as one
    bool together = false;
    std::vector<ContentValue> values;  // one for a value alone
    double value = 0;  // the content's value, or the factor 1
    double down = 0;   // the steps, in the value's unit (a factor's for a group)
    double up = 0;
    // Outermost first: the file, the action or table, the roll; values of one group are screened
    // together before they are moved alone.
    std::vector<std::string> group;

    // The overrides that put it at value + delta.
    [[nodiscard]] std::vector<overrides::Override> overridesAt(double delta) const;
};

struct SensitivityValues {
    std::vector<SensitivityValue> values;
    std::vector<std::string> zeros;  // values at 0, which no share of them moves
    std::vector<std::string> notes;  // the values --set holds, where steps were clipped and why
};

// `step` is the share of each value it moves by (0.1: -10% and +10%); a value the run's --set
// holds is left where it puts it. Throws ParameterError naming the option: a pattern that picks
// nothing or no number, a value picked twice, steps the rules refuse together, or nothing left.
SensitivityValues readSensitivityValues(const std::vector<SensitivityScope>& scopes, const init::ContentSource& start,
                                        double step);

}  // namespace arena
