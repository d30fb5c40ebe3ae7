// The arena's command line: what to run and where to write it. Bad input is a UsageError
// whose message says what was wrong; the tool prints it with the usage and exits with 2.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "arena/fight/run_configuration.h"
#include "content/overrides.h"
#include "sim/fight_limits.h"

namespace arena {

enum class Command { RUN, MERGE, COMPARE };

// A content value swept by a comparison: the candidate runs at each value in turn.
struct Sweep {
    std::string parameter;  // "FILE:POINTER"
    std::vector<std::string> values;  // JSON, as given
    std::vector<overrides::Override> settings;  // one a value, checked as --set is
};

// What `compare` adds: the candidate side and how to decide.
struct CompareOptions {
    std::optional<std::string> candidateAssets;  // the baseline's when absent
    std::optional<float> candidateSkillA;
    std::optional<float> candidateSkillB;
    std::optional<std::uint32_t> candidateSeed;  // paired by seed when absent
    bool untilDecided = false;
    int maxFights = 0;
    std::string primary;  // a measure's short name
    std::string effectText;  // as given: "3.8s", "0.05", "5% of 76s"
    double effect = 0;  // the smallest change that matters, in the primary measure's unit
    std::string effectBase;  // --effect-base as given, the base of a relative --effect
    int batch = 100;
    bool batchGiven = false;
    bool fightsGiven = false;  // --fights, which --until-decided does not take
    std::optional<Sweep> sweep;
    std::string reportPath;  // the HTML page, when not empty
    bool failOnChange = false;
};

struct Options {
    Command command = Command::RUN;
    RunConfiguration run;  // for `compare`, the baseline's; the candidate's differs as `compare` says
    std::string csvPath;        // no CSV when empty
    std::string histogramPath;  // no histogram when empty
    int workers = 0;            // 0: one per core
    std::string recordsPath;    // every fight's record as it ends, when not empty
    bool resume = false;        // keep the fights recordsPath already holds and run the rest
    std::vector<std::string> mergedFiles;  // the records files of `merge`
    CompareOptions compare;                // `compare` only
    bool quiet = false;
    bool help = false;
};

// The starting population stands as far as (22, 29), so smaller worlds cannot hold it.
constexpr int minimumWorldWidth = sim::minimumWorldWidth;
constexpr int minimumWorldHeight = sim::minimumWorldHeight;

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A whole or decimal number as the option's value, refused naming the option.
template <typename Number>
Number parseNumber(const std::string& option, const std::string& text) {
    Number value{};
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end) {
        throw UsageError(fmt::format("{} expects a number, got \"{}\"", option, text));
    }
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) throw UsageError(fmt::format("{} expects a finite number, got \"{}\"", option, text));
    }
    return value;
}

// Arguments without the program name; "--name value" and "--name=value" both work. A first
// argument "merge" makes the rest records files to merge, with only the output options; a
// first argument "compare" takes the run's options and those of a comparison.
Options parseOptions(const std::vector<std::string>& arguments);
std::string usageText();

}  // namespace arena
