// The measures a tuning aims at: the values each can take, and a measure's value over the first
// fights of one configuration with its 95% interval, from the fights' own values of the few
// measures the tuning reads.
#pragma once

#include <vector>

#include "arena/fight/fight_range.h"
#include "arena/fight/fight_record.h"
#include "arena/report/comparison.h"
#include "arena/report/measures.h"
#include "kelvaro_stats/intervals.h"

namespace arena {

// What a measure's value can be: a share 0 to 1, a share of turns or a rate per 100 attacks
// 0 to 100, a duration 0 to the time limit, a count per fight 0 or more.
struct MeasureRange {
    double low = 0;
    double high = 0;
};
MeasureRange rangeOf(const Measure& measure, double timeLimitSeconds);

// A measure over fights 0 to fights - 1, with its 95% interval (see intervalOver).
stats::Interval estimateOf(const SideSamples& samples, const Measure& measure, int fights);

// The values of a few measures (and the exposures their rates are counted over) for each
// fight of one configuration that came back, by the fight's index.
class MeasureColumns {
public:
    explicit MeasureColumns(const std::vector<const Measure*>& measures);
    void add(const FightRecord& record);
    [[nodiscard]] bool has(int index) const;
    // Every fight 0 to fights - 1, or of `fights`, must have come back.
    [[nodiscard]] stats::Interval estimate(const Measure& measure, int fights) const;
    [[nodiscard]] stats::Interval estimate(const Measure& measure, FightRange fights) const;
    // Each fight's value, 1 or 0 for a share, when the measure is the mean of them; none for a rate.
    [[nodiscard]] std::vector<double> each(const Measure& measure, FightRange fights) const;
    // The value alone, which one fight already has.
    [[nodiscard]] double value(const Measure& measure, int fights) const;

private:
    std::vector<bool> present_;
    SideSamples samples_;
};

}  // namespace arena
