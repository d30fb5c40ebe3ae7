// The arena's command line: which verb, what to run and where to write it, read through one
// table of options (option_table.h). Bad input is a UsageError whose message says what was
// wrong; the tool prints it with the usage and exits with 2.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include <fmt/format.h>

#include "arena/commands/sensitivity_options.h"
#include "arena/fight/run_configuration.h"
#include "arena/report/measures.h"
#include "arena/tune/parameters.h"
#include "content/overrides.h"
#include "kelvaro_tuning/search.h"

namespace arena {

enum class Command { RUN, MERGE, COMPARE, TUNE, EXPLAIN, SENSITIVITY };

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
    int top = 5;  // the fights the change moved most, named at the end; explain's to explain
};

// What `explain` adds to a comparison's sides: which fights, and where to save them.
struct ExplainOptions {
    std::optional<int> fight;  // this fight alone, instead of --top
    bool topGiven = false;
    int narrationRows = 30;   // 0: every row
    std::string saveDirectory;  // both replay files of each fight, when not empty
};

// MEASURE=VALUE±TOLERANCE, the tolerance absolute or a percentage of the value.
struct TuneTargetOption {
    std::string option;
    const Measure* measure = nullptr;
    double value = 0;
    double tolerance = 0;
};

// What `tune` adds: the parameters, the targets, how to search and how to check.
struct TuneOptions {
    std::vector<TuneParameterOption> parameters;
    std::vector<TuneTargetOption> targets;
    tuning::Method method = tuning::Method::AUTO;
    int firstFights = 100;
    long long maxFights = 200000;
    std::optional<std::uint32_t> validationSeed;  // the run's seed + 1 when absent
    std::optional<int> validationFights;          // the search's last size when absent
    std::string reportPath;
    std::string contentPath;  // --write-content
};

struct Options {
    Command command = Command::RUN;
    RunConfiguration run;  // for `compare`, the baseline's; for `tune`, the starting content's
    std::string csvPath;        // no CSV when empty
    std::string histogramPath;  // no histogram when empty
    int workers = 0;            // 0: one per core
    std::string recordsPath;    // every fight's record as it ends, when not empty
    bool resume = false;        // keep the fights recordsPath already holds and run the rest
    std::vector<std::string> mergedFiles;  // the records files of `merge`
    CompareOptions compare;                // `compare`, and the sides of `explain`
    ExplainOptions explain;                // `explain` only
    TuneOptions tune;                      // `tune` only
    SensitivityOptions sensitivity;        // `sensitivity` only
    bool quiet = false;
    bool help = false;
};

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
// argument "merge", "compare", "tune", "explain" or "sensitivity" names the verb; merge's other arguments are records
// files and the output options.
Options parseOptions(const std::vector<std::string>& arguments);
// The usage of the arena, or of its tune or sensitivity.
std::string usageText(Command command = Command::RUN);

// The checks of a verb's options together, once all are read (option_checks.cpp).
void checkCompare(Options& options);
void checkExplain(const Options& options);
void checkTune(const Options& options);
void checkSensitivity(Options& options);

}  // namespace arena
