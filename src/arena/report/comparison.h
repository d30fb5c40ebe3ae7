// A comparison of two sides' fights: every measure of the report per fight, kept compactly for
// the fights of each side, then the differences with their intervals, Holm's correction over
// all of them, the printed table, the sequential look at a primary measure and a sweep's rows.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "arena/fight/fight_record.h"
#include "kelvaro_stats/intervals.h"
#include "kelvaro_stats/sequential.h"

namespace arena {

// SHARE: a yes or no per fight (its share of fights); MEAN: a value per fight; RATE: events
// per 100 of another measure's exposure (attacks, turns), summed over fights.
enum class MeasureKind { SHARE, MEAN, RATE };

struct MeasureDefinition {
    MeasureKind kind = MeasureKind::MEAN;
    std::string exposure;  // the measure a RATE is counted over
};

// Each fight's value of each measure it shows, by the fight's place (index - first fight).
// Values are floats: whole counts and frame counts of a fight are exact in them, and a
// comparison of many measures over many fights keeps a quarter of what doubles of every
// record would need.
class SideSamples {
public:
    explicit SideSamples(int capacity = 0) : capacity_{capacity} {}
    void add(const FightRecord& record, int place);
    // Values at places 0 to fights - 1, zero where a fight did not show the measure.
    [[nodiscard]] std::vector<double> values(const std::string& measure, int fights) const;
    [[nodiscard]] std::vector<std::string> measures() const;

private:
    int capacity_;
    std::map<std::string, std::vector<float>> values_;
};

// The definition of a measure of the names SideSamples keeps.
MeasureDefinition definitionOf(const std::string& measure);

struct MeasureComparison {
    std::string name;
    stats::Difference difference;
    double relative = 0;  // difference over the baseline's value; infinite from 0
    double adjustedP = 1;
    bool changed = false;
};

struct Comparison {
    int fights = 0;  // a side
    bool paired = false;
    double alpha = 0.05;
    std::vector<MeasureComparison> measures;  // changed first by size of effect, then by adjusted p
    [[nodiscard]] int changedCount() const;
    [[nodiscard]] const MeasureComparison* find(const std::string& name) const;
};

// The first `fights` places of both sides. Paired: place i of both sides is the same seed.
Comparison compare(const SideSamples& baseline, const SideSamples& candidate, int fights, bool paired,
                   double alpha = 0.05);
// One measure alone (a sweep's or a sequential test's), without the correction.
std::optional<stats::Difference> compareMeasure(const SideSamples& baseline, const SideSamples& candidate,
                                                const std::string& measure, int fights, bool paired);

// The short names --primary takes ("duration", "wins-a", ...) and the measures they stand for.
const std::map<std::string, std::string>& primaryMeasures();

// What a side is, for the heading.
struct SideDescription {
    std::string assets;
    std::uint32_t seed = 0;
    float skillA = 0;
    float skillB = 0;
    std::vector<std::string> overrides;
};

struct ComparisonHeading {
    SideDescription baseline;
    SideDescription candidate;
    int worldWidth = 0;
    int worldHeight = 0;
    double timeLimitSeconds = 0;
    int framesPerSecond = 0;
    std::string part;  // a shard's fights, for a shard's own comparison; empty for a whole run
};

std::string formatComparison(const ComparisonHeading& heading, const Comparison& comparison);

// The sequential decision on the primary measure after each batch.
struct SequentialOutcome {
    std::string measure;
    double effectShare = 0;  // the smallest change that matters, as a share of the baseline
    double effect = 0;       // in the measure's unit, from the first look's baseline
    stats::Verdict verdict = stats::Verdict::UNDECIDED;
    int fights = 0;  // a side, when decided or stopped
    int maxFights = 0;
    stats::Difference last;  // the primary measure at the last look
};
std::string formatSequential(const SequentialOutcome& outcome);

struct SweepRow {
    std::string value;
    Comparison comparison;
};
std::string formatSweep(const std::string& parameter, const std::vector<std::string>& primary,
                        const std::vector<SweepRow>& rows);

}  // namespace arena
