// A tuning's parameters read from the starting content: the values each picks, where it starts,
// and its range clipped to what the content's rules allow (a chance stays within 0 to 1, the
// chances of one roll add up to at most 1), as the content checker itself judges; and the
// content overrides that put a point of the search into the content.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "content/content_source.h"
#include "content/overrides.h"
#include "kelvaro_tuning/search.h"

namespace arena {

// A content value with a range (--param), or a group of values picked by a pattern and moved
// together by one factor with a range (--scale).
struct TuneParameterOption {
    std::string option;  // "--param FILE:POINTER=LO..HI" as given, for messages
    bool scaled = false;
    std::string file;     // under the content folder
    std::string pattern;  // a JSON Pointer; segments of a --scale may hold * and [KEY=GLOB]
    double low = 0;
    double high = 0;
};

// Bad input to a tune's parameters, naming the option: the arena exits with 2.
class ParameterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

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

// The values the option's pattern picks, in the file as the run reads it (`start`, the run's own
// --set applied). Throws ParameterError naming the option: a file that is not there, a pattern
// that picks nothing or something other than a number, several values for --param, all of them 0
// for --scale.
std::vector<ContentValue> valuesPicked(const init::ContentSource& start, const TuneParameterOption& p);

// Throws ParameterError naming the option: a file that is not there, a pattern that picks nothing
// or something other than a number, a value tuned twice or also given to --set, a range with
// no value the content's rules allow, or ranges that break the rules together.
// `start` is the starting content with the run's own --set.
std::vector<ContentParameter> readParameters(const std::vector<TuneParameterOption>& given,
                                            const init::ContentSource& start);

// The run's own --set (`start`), then each parameter's values at the point.
std::vector<overrides::Override> overridesAt(const std::vector<overrides::Override>& start,
                                             const std::vector<ContentParameter>& parameters, const tuning::Point& point);

}  // namespace arena
