// A tuning's parameters read from the starting content: the values each picks, where it starts,
// and its range clipped to what the content's rules allow (a chance stays within 0 to 1, the
// chances of one roll add up to at most 1), as the content checker itself judges; and the
// content overrides that put a point of the search into the content.
#pragma once

#include <string>
#include <vector>

#include "arena/commands/options.h"
#include "content/content_source.h"
#include "content/overrides.h"
#include "kelvaro_tuning/search.h"

namespace arena {

struct ContentValue {
    std::string file;
    std::string pointer;
    double start = 0;
};

struct ContentParameter {
    TuneParameterOption given;
    std::vector<ContentValue> values;  // one for --param
    double low = 0;   // the range after clipping
    double high = 0;
    double start = 0;  // the content's value, or the factor 1, moved into the range
    std::vector<std::string> notes;  // where the range was clipped and why, a start moved

    // "FILE:POINTER", or "factor on N values of FILE:PATTERN".
    [[nodiscard]] std::string name() const;
    // The value x of the parameter: its value, or each value of its group times the factor x.
    [[nodiscard]] std::vector<overrides::Override> overridesAt(double x) const;
};

// Throws UsageError naming the option: a file that is not there, a pattern that picks nothing
// or something other than a number, a value tuned twice or also given to --set, a range with
// no value the content's rules allow, or ranges that break the rules together.
// `start` is the starting content with the run's own --set.
std::vector<ContentParameter> readParameters(const std::vector<TuneParameterOption>& given,
                                            const init::ContentSource& start);

// The run's own --set, then each parameter's values at the point.
std::vector<overrides::Override> overridesAt(const RunConfiguration& run, const std::vector<ContentParameter>& parameters,
                                             const tuning::Point& point);

}  // namespace arena
