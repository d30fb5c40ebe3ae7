// The root finder's stages on paired samples. Moving a value a little changes few samples'
// values, so the difference of two nearby points on the same samples spreads far less than
// either point's measure: a probe on the samples of the first root gives a slope that a single
// measurement could only give on many times the samples. With that slope, a sample measured at
// any point near the answer tells as much of the answer as one measured at it, so each later
// stage spends new samples only, at the root of the line through everything measured so far.
#include <algorithm>
#include <cmath>
#include <set>

#include <boost/math/distributions/students_t.hpp>

#include "kelvaro_tuning/stages.h"

namespace tuning::detail {
namespace {

struct SampleAt {
    double x = 0;
    double value = 0;
};

// Each sample's values at the points, by the sample.
std::map<int, std::vector<SampleAt>> bySample(const Measurements& m, const std::vector<double>& points,
                                              std::size_t target) {
    std::map<int, std::vector<SampleAt>> samples;
    for (const double x : std::set<double>(points.begin(), points.end())) {
        for (const auto& [i, values] : m.valuesAt({x})) samples[i].push_back({x, values[target]});
    }
    return samples;
}

double square(double x) { return x * x; }

}  // namespace

double Line::slopeError() const { return std::sqrt(slopeSpread_); }

Measured Line::at(double x) const {
    const double d = x - centre_;
    const double variance = std::max(0.0, levelSpread_ + 2 * d * mixed_ + d * d * slopeSpread_);
    const double value = valueAt(x);
    const double half = quantile_ * std::sqrt(variance);
    return {value, value - half, value + half, {}};
}

std::optional<Line> fittedLine(const Measurements& m, const std::vector<double>& points, std::size_t target) {
    const auto samples = bySample(m, points, target);
    const auto n = static_cast<double>(samples.size());
    if (samples.size() < 3) return std::nullopt;
    struct Means {
        double x = 0;
        double value = 0;
    };
    std::map<int, Means> means;
    double sxx = 0;
    double sxy = 0;
    Line line;
    for (const auto& [i, at] : samples) {
        Means& mean = means[i];
        for (const auto& s : at) {
            mean.x += s.x / static_cast<double>(at.size());
            mean.value += s.value / static_cast<double>(at.size());
        }
        for (const auto& s : at) {
            sxx += square(s.x - mean.x);
            sxy += (s.x - mean.x) * (s.value - mean.value);
        }
        line.centre_ += mean.x / n;
        line.level_ += mean.value / n;
    }
    if (!(sxx > 0)) return std::nullopt;
    line.slope_ = sxy / sxx;
    // Each sample's part in the level and in the slope: the variance of the line at a point is
    // the sum of the squares of each sample's part in its value there.
    for (const auto& [i, at] : samples) {
        const Means& mean = means.at(i);
        const double level = (mean.value - line.level_ - line.slope_ * (mean.x - line.centre_)) / n;
        double slope = 0;
        for (const auto& s : at) slope += (s.x - mean.x) * (s.value - mean.value - line.slope_ * (s.x - mean.x)) / sxx;
        line.levelSpread_ += level * level;
        line.mixed_ += level * slope;
        line.slopeSpread_ += slope * slope;
    }
    const double unbiased = n / (n - 1);
    line.levelSpread_ *= unbiased;
    line.mixed_ *= unbiased;
    line.slopeSpread_ *= unbiased;
    line.samples_ = static_cast<int>(samples.size());
    line.quantile_ = boost::math::quantile(boost::math::students_t(n - 2), 0.975);
    return line;
}

namespace {

// The probe's distance from the first root: far enough for the measure to move by several
// tolerances, near enough for the measure to be close to a line between them.
double probeDistance(const Parameter& p, const Target& t, double slope) {
    const double width = p.high - p.low;
    const double wanted = slope != 0 ? 8 * t.tolerance / std::abs(slope) : width;
    return std::clamp(wanted, 0.02 * width, 0.1 * width);
}

// Samples for an interval of half-width `half` on `samples` samples to fit within `room`.
int samplesFor(int samples, double half, double room, double growth) {
    const double wanted = samples * square(half / room) * 1.05;
    return static_cast<int>(std::ceil(std::clamp(wanted, samples * 1.1, samples * growth)));
}

// The slope has the sign the first stage's bracket gave it, and its interval leaves out 0.
bool resolved(const Line& line, double expectedSlope) {
    return (line.slope() > 0) == (expectedSlope > 0) && std::abs(line.slope()) > 2 * line.slopeError();
}

}  // namespace

std::optional<PairedOutcome> pairedStages(Measurements& m, const RootState& state, const Point& best) {
    const Settings& s = m.settings();
    const Parameter& p = m.parameters()[0];
    const Target& t = m.targets()[0];
    // A little inside the share, for the answer's value to lie off the target by its rounding.
    const double room = 0.97 * s.share * t.tolerance;
    const double a = best[0];
    const Measured& first = m.at(best, s.firstSamples)[0];
    int samples = samplesFor(s.firstSamples, (first.high - first.low) / 2, room, s.growth);
    const double delta = probeDistance(p, t, state.slope);
    const double b = m.snapped({a + delta <= p.high ? a + delta : a - delta})[0];
    // The first stage's points near its root were measured on some of the same samples.
    std::vector<double> points{a, b};
    for (const auto& e : m.evaluations()) {
        if (std::abs(e.point[0] - a) <= 2 * delta) points.push_back(e.point[0]);
    }
    PairedOutcome outcome{best, {first}, s.firstSamples, false, false};
    try {
        m.setStage(1);
        m.at({a}, Samples{s.firstSamples, samples - s.firstSamples});
        m.at({b}, samples);
        for (int stage = 2;; ++stage) {
            const auto line = fittedLine(m, points, 0);
            if (!line || !resolved(*line, state.slope)) return std::nullopt;
            const double x = m.snapped({line->reaching(t.value)})[0];
            outcome = {{x}, {line->at(x)}, line->samples(), true, false};
            if (verdictOf(outcome.measured[0], t, s.share) != Verdict::UNDECIDED) return outcome;
            const Measured& at = outcome.measured[0];
            const int next = samplesFor(samples, (at.high - at.low) / 2, room, s.growth);
            m.setStage(stage);
            m.at({x}, Samples{samples, next - samples});
            points.push_back(x);
            samples = next;
        }
    } catch (const BudgetReached&) {
        outcome.budgetReached = true;
        return outcome;
    }
}

}  // namespace tuning::detail
