// A comparison of two sides' fights: every measure of the report per fight, kept compactly for
// the fights of each side, then the differences with their intervals, Holm's correction within
// families of measures that share the level, what the fights could have detected, the printed
// table, the sequential verdict on a primary measure and a sweep's rows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arena/fight/fight_record.h"
#include "arena/fight/run_configuration.h"
#include "arena/report/measures.h"
#include "kelvaro_stats/intervals.h"
#include "kelvaro_stats/sequential.h"

namespace arena {

// Each fight's value of each measure, by the fight's place (index - first fight); a measure that
// no fight showed other than 0 keeps no column. Values are floats: whole counts and frame counts
// of a fight are exact in them, and a comparison of many measures over many fights keeps a
// quarter of what doubles of every record would need.
class SideSamples {
public:
    // Every measure, or only those `kept`.
    explicit SideSamples(int capacity = 0);
    SideSamples(int capacity, std::vector<const Measure*> kept);
    void add(const FightRecord& record, int place);
    // Values at places 0 to fights - 1, zero where a fight did not show the measure.
    [[nodiscard]] std::vector<double> values(const Measure& measure, int fights) const;
    // The values of the exposure a PER_100 or MEAN_OVER measure counts over; none for another measure.
    [[nodiscard]] std::vector<double> exposure(const Measure& measure, int fights) const;
    // Some fight's value was other than 0.
    [[nodiscard]] bool shows(const Measure& measure) const;

private:
    int capacity_;
    std::vector<const Measure*> kept_;
    std::vector<std::vector<float>> columns_;  // by the measure's id
};

struct MeasureComparison {
    const Measure* measure = nullptr;
    stats::Difference difference;  // for the primary of a sequential test, its interval is the one that holds at the stop
    double relative = 0;  // difference over the baseline's value; infinite from 0
    double adjustedP = 1;  // Holm's, within the measure's family
    bool changed = false;
    std::string family;
    // The smallest change these fights would have found with 80% power, alone in its family at
    // the family's level; NaN where the fights show no spread to judge it by.
    double detectable = 0;
    // The sequential verdict, for the primary measure of --until-decided alone.
    std::optional<stats::Verdict> sequential;
};

// Measures that are tested together: each family has its share of the comparison's level, and
// Holm's method within it.
struct MeasureFamily {
    std::string name;
    int measures = 0;
    double level = 0;
    int changed = 0;
};

// The sequential decision on the primary measure, after each batch.
struct SequentialOutcome {
    const Measure* measure = nullptr;
    std::string effectText;  // as given: "3.8s", "5% of 76s"
    stats::SequentialDesign design;  // its effect in the measure's unit
    stats::Verdict verdict = stats::Verdict::UNDECIDED;
    int fights = 0;  // a side, when decided or stopped
    int maxFights = 0;
    int batch = 0;
    stats::Difference last;  // the primary measure at the last look
    bool counted = false;  // whether any look counted
    stats::LookState lastLook = stats::LookState::NONE;
    stats::Interval interval;  // the interval that holds at the stop, of the last look that counted
    double standardErrorUsed = 0;
};

// How the measures are tested: at `alpha` in all; `primary` (or none) is kept where its
// complement would be left out; with `sequential`, the primary is decided by the sequential test
// and the other measures' families share alpha among themselves.
struct ComparisonDesign {
    double alpha = 0.05;
    const Measure* primary = nullptr;
    std::optional<SequentialOutcome> sequential;
};

struct Comparison {
    int fights = 0;  // a side
    bool paired = false;
    double alpha = 0.05;
    const Measure* primary = nullptr;  // the design's
    std::vector<MeasureFamily> families;  // in the order shown; the primary's first with a sequential test
    std::vector<MeasureComparison> measures;  // changed first by size of effect, then by family and adjusted p
    std::optional<SequentialOutcome> sequential;
    [[nodiscard]] int changedCount() const;
    [[nodiscard]] const MeasureComparison* find(const Measure& measure) const;
    [[nodiscard]] const MeasureFamily* family(const std::string& name) const;
};

// The first `fights` places of both sides. Paired: place i of both sides is the same seed.
// Measures that repeat others are left out: side B's wins (side A's and the draws give them),
// unless the primary is side B's wins (then side A's go), and the fights ended by blood loss
// (the complement of those ended by the time limit). The families: outcomes and totals (wins,
// draws, totals per fight, counters and fumbles per 100 attacks), their parts (wounds by body
// part and type, inner damage by part, slips on blood, fights ended by the time limit), the
// actions' shares of the turns, and the states entered.
Comparison compare(const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired,
                   const ComparisonDesign& design = {});
// One measure alone (a sweep's or a sequential test's), without the correction.
std::optional<stats::Difference> compareMeasure(const SideSamples& baseline, const SideSamples& candidate,
                                                const Measure& measure, int fights, bool paired);

// The primary measure's family under a sequential test.
extern const char* const sequentialFamily;

// The sides' runs as the heading and the page describe them (content, seeds, skills, overrides;
// the world, time limit and step are the baseline's, which the candidate shares).
struct ComparisonHeading {
    RunConfiguration baseline;
    RunConfiguration candidate;
    std::string part;  // a shard's fights, for a shard's own comparison; empty for a whole run
};

std::string formatComparison(const ComparisonHeading& heading, const Comparison& comparison);

// The sequential test's verdict ("changed", "unchanged within ±3.8", "undecided"), and that
// verdict with when it came and the interval that holds at the stop, on one line.
std::string sequentialVerdict(const SequentialOutcome& outcome);
std::string sequentialSummary(const SequentialOutcome& outcome);
// The sequential test's lines above the comparison.
std::string formatSequential(const SequentialOutcome& outcome);

struct SweepRow {
    std::string value;
    Comparison comparison;
};
std::string formatSweep(const std::string& parameter, const std::vector<const Measure*>& primary,
                        const std::vector<SweepRow>& rows);

}  // namespace arena
