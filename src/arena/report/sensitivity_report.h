// What a sensitivity run found, from plain data: the values it moved and their steps, the
// measures with their value on the starting content and the precision asked, the library's
// result; printed as a table per measure sorted by the size of the effect, with lines that paste
// into tune, and as CSV.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kelvaro_sensitivity/global.h"
#include "kelvaro_sensitivity/sensitivity.h"

namespace arena {

struct SensitivityValueRow {
    std::string name;     // "raws/en/FILE.json:/POINTER", or FILE:PATTERN for a group moved as one
    bool together = false;
    double value = 0;     // the content's value, or the factor 1
    double down = 0;      // the steps as clipped
    double up = 0;
};

struct SensitivityMeasureRow {
    std::string label;
    std::string spokenAs;  // "the duration"
    std::string unit;      // after a number, as in " s"
    bool rate = false;     // read per fight by its linearisation about the starting content
    double start = 0;      // on the starting content's first fights
    double precision = 0;  // no effect below it, per +10%
};

struct SensitivityReport {
    std::vector<std::string> heading;
    std::vector<std::string> notes;  // the values left alone, the clipped steps
    std::vector<SensitivityValueRow> values;
    std::vector<SensitivityMeasureRow> measures;
    long long startFights = 0;  // the starting content's fights, which the search does not count
    bool paired = true;
    sensitivity::Result result;
};

// A rate of sums (100 x the counts over the exposure) is no mean of a value per fight: each fight
// is read by the ratio's linearisation about the starting content's rate and mean exposure,
// rate + 100 (count - rate / 100 x exposure) / meanExposure, whose mean over a point's fights
// differs from the point's own rate only to second order in the change.
double linearisedRate(double rate, double meanExposure, double count, double exposure);

// "stage 2: 3 groups and 40 values alone, 12000 fights (15800 so far): 5 placed, 30 no effect, ..."
std::string stageLine(const sensitivity::Stage& stage);
// "moves the duration by -3.21 s per +10% [-3.40, -3.02]", "no effect found: at most ±0.15 s per +10%"
std::string effectPhrase(const SensitivityMeasureRow& measure, const sensitivity::Effect& effect);
std::string formatSensitivity(const SensitivityReport& report);

// A value of a global design: its range as clipped, and where and why it was.
struct GlobalValueRow {
    std::string name;
    double low = 0;
    double high = 0;
    std::vector<std::string> notes;
};

// Sobol indices of a few values over their ranges, on the report's heading and measures.
std::string formatGlobal(const SensitivityReport& report, const std::vector<GlobalValueRow>& values,
                         const sensitivity::GlobalResult& result);
void writeSensitivityCsv(std::ostream& out, const SensitivityReport& report);

}  // namespace arena
