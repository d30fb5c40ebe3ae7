// The command line of `kelvaro-arena tune`: the content values that may move, the measures
// wanted of the fights, how the search runs and what it writes, and the run's own options (seed,
// world, skills, content, --set, workers, records) as a plain run takes them. Bad input is a
// UsageError naming the option.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "arena/commands/options.h"
#include "arena/report/measures.h"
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

// MEASURE=VALUE±TOLERANCE, the tolerance absolute or a percentage of the value.
struct TuneTargetOption {
    std::string option;
    const Measure* measure = nullptr;
    double value = 0;
    double tolerance = 0;
};

struct TuneOptions {
    Options run;  // the starting content, seed, world, time limit, skills, workers, records
    std::vector<TuneParameterOption> parameters;
    std::vector<TuneTargetOption> targets;
    tuning::Method method = tuning::Method::AUTO;
    int firstFights = 100;
    long long maxFights = 200000;
    std::optional<std::uint32_t> validationSeed;  // the run's seed + 1 when absent
    std::optional<int> validationFights;          // the search's last size when absent
    std::string reportPath;
    std::string contentPath;  // --write-content
    bool help = false;
};

// The arguments after "tune".
TuneOptions parseTuneOptions(const std::vector<std::string>& arguments);
std::string tuneUsageText();

}  // namespace arena
