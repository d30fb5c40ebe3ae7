// The table of the measures the arena reports on fights: one row each, saying how a fight's value
// is read from its record, how values over fights add up (the kind), which family of measures it
// is tested with and the unit a change of it is given in; a family over a vocabulary (actions,
// wound types by body part, inner parts, states) has a row per entry. Every report reads it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "arena/fight/fight_record.h"
#include "kelvaro_stats/intervals.h"

namespace arena {

// SHARE: a yes or no per fight, as a share of the fights; MEAN: a value per fight in its unit;
// PER_FIGHT: a count per fight; PER_100: a count per 100 of another measure's (its exposure:
// attacks, turns), summed over the fights; MEAN_OVER: a value in its unit over the fights another
// measure (a yes or no, its exposure) holds in, as the ratio of the two sums: a mean over fights
// that differ from one side to the other, so it goes by the ratio estimator as a rate does.
enum class MeasureKind { SHARE, MEAN, PER_FIGHT, PER_100, MEAN_OVER };

// The families a comparison tests together, in the order it shows them.
enum class Family { OUTCOMES_AND_TOTALS, PARTS_OF_THE_TOTALS, ACTIONS, STATES_ENTERED };

enum class MeasureUnit { FRACTION, SECONDS, PER_FIGHT, PER_100 };

// How a change of a measure is written (`--effect 2s`) and said, and the most a value can be.
struct UnitRow {
    MeasureUnit unit;
    const char* suffix;  // of an effect given in it: "" for a bare fraction
    const char* spoken;  // after a value, as in "5.00 s"
    const char* example;
    double high;          // the most a measure in it can be,
    bool upToTimeLimit;   // or the time limit, for a duration
    int decimals;         // a value in a CSV column
};

struct Measure {
    std::size_t id = 0;  // its place in the table
    std::string key{};  // unique; a CSV column's name where `csv` is set
    std::string label{};  // as reports print it, and as --target takes it
    std::string shortName{};  // as --primary and --target take it; empty: by its label alone
    MeasureKind kind = MeasureKind::MEAN;
    Family family = Family::OUTCOMES_AND_TOTALS;
    MeasureUnit unit = MeasureUnit::PER_FIGHT;
    std::string exposure{};  // the key of the measure a PER_100 or a MEAN_OVER counts over
    bool csv = false;  // a column of the CSV, in the table's order
    // A measure that others give (1 less they), left out of a comparison so that one change is
    // not counted twice; when it is the primary measure, `standIn` (a key) is left out instead.
    bool complement = false;
    std::string standIn{};
    std::function<double(const FightRecord&)> value{};  // in one fight
};

// Every measure: the outcomes and totals, then a row per entry of each family's vocabulary.
const std::vector<Measure>& measures();
// By key; an unknown key is a fault of the code, not of input (std::logic_error).
const Measure& measureKeyed(std::string_view key);
// nullptr when no measure has the name.
const Measure* measureShortNamed(std::string_view shortName);
const Measure* measureLabelled(std::string_view label);
// The short names, in byte order, and the labels, in byte order.
std::vector<std::string> shortNames();
std::vector<std::string> labels();

// A PER_100 or a MEAN_OVER: its value counts over another measure's.
bool hasExposure(const Measure& measure);
const Measure& exposureOf(const Measure& measure);
const UnitRow& unitOf(const Measure& measure);
std::string familyName(Family family);

// Left out of a comparison whose primary measure is `primary` (nullptr: none).
bool leftOut(const Measure& measure, const Measure* primary);

// The kinds' arithmetic over the fights' values of a measure (and, for PER_100 and MEAN_OVER, of
// its exposure): the value, its 95% interval (Wilson's for a share, Student's for a mean, the ratio
// estimator's for a rate or a mean over some fights; one over no exposure at all is 0 with an
// interval over everything it could be), and the difference of two sides, independent or paired
// fight by fight.
double valueOver(const Measure& measure, const std::vector<double>& values, const std::vector<double>& exposure);
stats::Interval intervalOver(const Measure& measure, const std::vector<double>& values,
                             const std::vector<double>& exposure);
// Throws std::invalid_argument for a rate or a mean over some fights whose exposure a side lacks.
stats::Difference differenceOver(const Measure& measure, const std::vector<double>& baseline,
                                 const std::vector<double>& baselineExposure, const std::vector<double>& candidate,
                                 const std::vector<double>& candidateExposure, bool paired);

}  // namespace arena
