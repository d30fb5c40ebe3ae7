// The parts of a search: the measurements it pays for, and one stage of each method at one
// sample size. Internal to the search.
#pragma once

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "kelvaro_tuning/search.h"

namespace tuning::detail {

using Vector = std::vector<double>;
using Matrix = std::vector<Vector>;  // by rows

Matrix zeros(std::size_t rows, std::size_t columns);
// Solves a x = b for a small square system by Gaussian elimination with partial pivoting
// (Boost's uBLAS does not build as C++20); none when it is singular.
std::optional<Vector> solvedSystem(Matrix a, Vector b);

// Where a target's interval leaves it: MET inside the search's share of its tolerance, or
// wholly apart from that share yet inside the tolerance; UNREACHABLE wholly outside the
// tolerance (only a finished stage's best point shows that no point reaches it).
Verdict verdictOf(const Measured& measured, const Target& target, double share);

// Thrown when a measurement would take the samples past the budget.
struct BudgetReached {};

// A stage stops at a point where every target is met, or once every target lies within this
// share of the search's share of its tolerance, or within this share of its interval on the
// stage's samples when that is wider: closer than the noise of the stage is no closer to the
// answer.
constexpr double closeEnough = 0.15;
constexpr double closeToNoise = 0.2;

// Each sample's values (one a target) at one point, by the sample.
using SampleValues = std::map<int, std::vector<double>>;

// Every measurement of a search, each point's samples counted once however often it is measured
// again: a point measured on more samples pays only for the new ones.
class Measurements {
public:
    Measurements(const std::vector<Parameter>& parameters, const std::vector<Target>& targets,
                 const Settings& settings, const Measure& measure, const EvaluationObserver& observe);

    // The measures at the point, moved into the ranges and rounded, on samples 0 to
    // `samples` - 1, or on `samples`. Throws BudgetReached rather than pass the budget.
    const std::vector<Measured>& at(const Point& point, int samples);
    const std::vector<Measured>& at(const Point& point, Samples samples);
    // Whether every measurement so far gave each sample's value.
    [[nodiscard]] bool eachKnown() const { return eachKnown_; }
    // The values of every sample measured at the point (moved and rounded as `at` does).
    [[nodiscard]] const SampleValues& valuesAt(const Point& point) const;
    [[nodiscard]] Point snapped(const Point& point) const;
    // The sum of the squared distances to the targets, each in units of its tolerance.
    [[nodiscard]] double distance(const std::vector<Measured>& measured) const;
    // How close to its value each target must come on a stage whose measures have the
    // intervals of `measured`.
    [[nodiscard]] std::vector<double> closeness(const std::vector<Measured>& measured) const;
    // Every target met at these measures, so that the search ends with this stage: no stage
    // need go closer to the targets than that.
    [[nodiscard]] bool met(const std::vector<Measured>& measured) const;

    [[nodiscard]] const std::vector<Parameter>& parameters() const { return parameters_; }
    [[nodiscard]] const std::vector<Target>& targets() const { return targets_; }
    [[nodiscard]] const Settings& settings() const { return settings_; }
    [[nodiscard]] long long spent() const { return spent_; }
    [[nodiscard]] const std::vector<Evaluation>& evaluations() const { return evaluations_; }
    void setStage(int stage) { stage_ = stage; }
    [[nodiscard]] int stage() const { return stage_; }

private:
    const std::vector<Parameter>& parameters_;
    const std::vector<Target>& targets_;
    const Settings& settings_;
    const Measure& measure_;
    const EvaluationObserver& observe_;
    std::map<std::pair<Point, std::pair<int, int>>, std::vector<Measured>> known_;
    std::map<Point, SampleValues> values_;
    bool eachKnown_ = true;
    std::vector<Evaluation> evaluations_;
    long long spent_ = 0;
    int stage_ = 0;
};

// Across the stages of the root finder: whether the range's ends were measured and bracket
// the root, and the slope of the measure, which places the next stage's bracket.
struct RootState {
    bool started = false;
    bool bracketed = false;
    double slope = 0;
};

// The point of this stage, at `samples` samples, closest to the targets that the method finds.
Point rootStage(Measurements& measurements, RootState& state, const Point& best, int samples);
Point optimiserStage(Measurements& measurements, Method method, const Point& best, double step, int samples);

// A target's measure near a few points as a plane: its slopes fitted within samples (each
// sample's values at the points it was measured at, paired by the sample), its level over every
// sample, each corrected along the slopes to where it is read. The interval at a point holds the
// spread of the samples and the slopes' own uncertainty (each sample's part in both).
class Plane {
public:
    [[nodiscard]] const std::vector<double>& slopes() const { return slopes_; }
    [[nodiscard]] double slopeError(std::size_t parameter) const;  // the standard error of a slope
    [[nodiscard]] int samples() const { return static_cast<int>(parts_.size()); }
    [[nodiscard]] double valueAt(const Point& x) const;
    [[nodiscard]] Measured at(const Point& x) const;

private:
    friend std::optional<Plane> fittedPlane(const Measurements& measurements, const std::vector<Point>& points,
                                            std::size_t target);
    Point centre_;
    double level_ = 0;
    std::vector<double> slopes_;
    // Each sample's part in the level and in each slope: the variance at x is the sum over the
    // samples of (level part + (x - centre) . slope parts)^2.
    std::vector<std::vector<double>> parts_;
    double quantile_ = 0;
};

// The plane of one target through the values measured at `points`; none when the samples
// measured at several points do not pin every slope, or too few samples were measured.
std::optional<Plane> fittedPlane(const Measurements& measurements, const std::vector<Point>& points, std::size_t target);

// The stages after the first, with each sample's values known: a probe beside the first
// stage's answer along each parameter, on the same samples, gives the slopes; each later stage
// measures the planes' answer on new samples only, and the planes through them all give the
// result and its intervals. None when the probes cannot resolve the slopes (the stages of the
// root finder or the optimiser take over).
struct PairedOutcome {
    Point point;
    std::vector<Measured> measured;
    int samples = 0;
    bool fitted = false;  // read off the planes, not the first stage's measurement
    bool budgetReached = false;
};
std::optional<PairedOutcome> pairedStages(Measurements& measurements, const RootState& state, const Point& best);

// After the first stage: the point where planes fitted to each target's measure over the
// measurements so far meet the targets, in the least-squares sense, stepping from `from`
// (measured `at` on this stage's samples); none when too few points were measured.
std::optional<Point> predictedPoint(const Measurements& measurements, const Point& from,
                                    const std::vector<Measured>& at);
// The damped Gauss-Newton step from `from` (measured `at`) onto the targets, each in units of
// its tolerance, of planes with these slopes (one row a target, in the ranges scaled to
// [0, 1]), kept within the ranges.
std::optional<Point> steppedOnto(const Measurements& measurements, const Point& from, const std::vector<Measured>& at,
                                 const Matrix& slopes);

}  // namespace tuning::detail
