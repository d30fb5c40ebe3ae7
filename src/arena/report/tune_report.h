// What a tuning found, as plain data, and the text made of it: the parameters with their
// ranges, the targets, every evaluation of the search, the result, the tuned values as --set
// lines, and the check on fresh fights; and the progress line of one evaluation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kelvaro_stats/intervals.h"
#include "kelvaro_tuning/search.h"

namespace arena {

struct TuneParameterReport {
    std::string label;  // "x1", the tables' name of it
    std::string name;   // what it moves
    double givenLow = 0;
    double givenHigh = 0;
    double low = 0;  // clipped
    double high = 0;
    double start = 0;
    std::vector<std::string> notes;
    std::vector<std::string> options;  // the --set of each of its values at the result
};

struct TuneTargetReport {
    std::string measure;
    double value = 0;
    double tolerance = 0;
};

struct TuneReport {
    std::vector<std::string> heading;  // the run: seed, content, world, its own --set
    std::vector<TuneParameterReport> parameters;
    std::vector<TuneTargetReport> targets;
    std::uint32_t seed = 0;
    double share = 0;  // of each tolerance that the search narrows each interval to
    tuning::Result result;
    std::uint32_t validationSeed = 0;
    int validationFights = 0;
    std::vector<stats::Interval> validated;  // each target's value on the fresh fights
};

// Met on the fresh fights: the value lies within the tolerance.
bool metOnValidation(const TuneReport& report, std::size_t target);
// "met" or "not met", said so plainly only when the value's 95% interval agrees; otherwise
// the verdict is the value's and the words say that its interval crosses the tolerance's edge.
std::string validationText(const TuneReport& report, std::size_t target);
bool everyTargetMet(const TuneReport& report);

// The fights the search, the validation and the starting content's side of the comparison ran.
long long fightsSpent(const TuneReport& report);

// "at 3348 fights an evaluation", or "fitted through 2640 fights of the values tried last".
std::string resultFightsText(const tuning::Result& result);

// What the search left a target at: "met", or not reachable with what holds it back.
std::string verdictText(const TuneReport& report, const tuning::TargetOutcome& outcome);

// Everything up to the comparison with the starting content.
std::string formatTune(const TuneReport& report);

// "evaluation 7 (stage 2, 400 fights): x1 1.2345; fight duration (s) 66.21 [65.80, 66.62]; 2400 fights so far",
// "(stage 3, fights 400-2639)" for fights that start later.
std::string evaluationLine(const std::vector<TuneParameterReport>& parameters,
                           const std::vector<TuneTargetReport>& targets, const tuning::Evaluation& evaluation,
                           int index);

// A --set option as a shell takes it, quoted.
std::string shellSetting(const std::string& setting);

}  // namespace arena
