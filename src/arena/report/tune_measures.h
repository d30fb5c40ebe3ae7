// The measures a tuning aims at: every name the comparison can report, the values each can
// take, and a measure's value over the first fights of one configuration with its 95% interval,
// from the fights' own values of the few measures the tuning reads.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "arena/fight/fight_record.h"
#include "arena/report/comparison.h"
#include "kelvaro_stats/intervals.h"

namespace arena {

// Every measure a comparison could report, whether or not a fight has shown it yet.
std::vector<std::string> possibleMeasures();

// What a measure's value can be: a share 0 to 1, a share of turns or a rate per 100 attacks
// 0 to 100, a duration 0 to the time limit, a count per fight 0 or more.
struct MeasureRange {
    double low = 0;
    double high = 0;
};
MeasureRange rangeOf(const std::string& measure, double timeLimitSeconds);

// A measure over fights 0 to fights - 1: a share with Wilson's interval, a mean with
// Student's, a rate with the ratio estimator's. A rate over no exposure at all is 0 with an
// interval over everything it could be.
stats::Interval estimateOf(const SideSamples& samples, const std::string& measure, int fights);

// The values of a few measures (and the exposures their rates are counted over) for each
// fight of one configuration that came back, by the fight's index.
class MeasureColumns {
public:
    explicit MeasureColumns(std::vector<std::string> measures);
    void add(const FightRecord& record);
    [[nodiscard]] bool has(int index) const;
    // Every fight 0 to fights - 1 must have come back.
    [[nodiscard]] stats::Interval estimate(const std::string& measure, int fights) const;
    // The value alone, which one fight already has.
    [[nodiscard]] double value(const std::string& measure, int fights) const;

private:
    [[nodiscard]] std::vector<double> first(const std::string& name, int fights) const;

    std::vector<std::string> names_;  // the measures and their exposures
    std::vector<bool> present_;
    std::map<std::string, std::vector<double>> columns_;
};

}  // namespace arena
