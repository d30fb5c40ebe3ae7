// The stages on paired samples. Moving a value a little changes few samples' values, so the
// difference of two nearby points on the same samples spreads far less than either point's
// measure: a probe beside the first stage's answer on its samples gives a slope that a single
// measurement could only give on many times the samples. With the slopes, a sample measured at
// any point near the answer tells as much of the answer as one measured at it, so each later
// stage spends new samples only, at the answer of the planes through everything measured since.
#include <algorithm>
#include <cmath>
#include <set>

#include <boost/math/distributions/students_t.hpp>

#include "kelvaro_tuning/stages.h"

namespace tuning::detail {
namespace {

struct SampleAt {
    Point x;
    double value = 0;
};

// Each sample's values at the points, by the sample.
std::map<int, std::vector<SampleAt>> bySample(const Measurements& m, const std::vector<Point>& points,
                                              std::size_t target) {
    std::map<int, std::vector<SampleAt>> samples;
    for (const Point& x : std::set<Point>(points.begin(), points.end())) {
        for (const auto& [i, values] : m.valuesAt(x)) samples[i].push_back({x, values[target]});
    }
    return samples;
}

double square(double x) { return x * x; }

Vector minus(const Point& a, const Point& b) {
    Vector d(a.size());
    for (std::size_t k = 0; k < a.size(); ++k) d[k] = a[k] - b[k];
    return d;
}

double dot(const Vector& a, const Vector& b) {
    double sum = 0;
    for (std::size_t k = 0; k < a.size(); ++k) sum += a[k] * b[k];
    return sum;
}

}  // namespace

double Plane::slopeError(std::size_t parameter) const {
    double sum = 0;
    for (const auto& part : parts_) sum += square(part[1 + parameter]);
    return std::sqrt(sum);
}

double Plane::valueAt(const Point& x) const { return level_ + dot(slopes_, minus(x, centre_)); }

Measured Plane::at(const Point& x) const {
    const Vector d = minus(x, centre_);
    double variance = 0;
    for (const auto& part : parts_) {
        double sum = part[0];
        for (std::size_t k = 0; k < d.size(); ++k) sum += d[k] * part[1 + k];
        variance += sum * sum;
    }
    const double value = valueAt(x);
    const double half = quantile_ * std::sqrt(variance);
    return {value, value - half, value + half, {}};
}

std::optional<Plane> fittedPlane(const Measurements& m, const std::vector<Point>& points, std::size_t target) {
    const auto samples = bySample(m, points, target);
    const std::size_t d = m.parameters().size();
    const auto n = static_cast<double>(samples.size());
    if (samples.size() < d + 2) return std::nullopt;
    struct Means {
        Point x;
        double value = 0;
    };
    std::vector<Means> means;
    Matrix sxx = zeros(d, d);
    Vector sxy(d, 0.0);
    Plane plane;
    plane.centre_.assign(d, 0.0);
    for (const auto& [i, at] : samples) {
        Means mean{Point(d, 0.0), 0};
        const auto count = static_cast<double>(at.size());
        for (const auto& s : at) {
            for (std::size_t k = 0; k < d; ++k) mean.x[k] += s.x[k] / count;
            mean.value += s.value / count;
        }
        for (const auto& s : at) {
            const Vector dx = minus(s.x, mean.x);
            for (std::size_t a = 0; a < d; ++a) {
                sxy[a] += dx[a] * (s.value - mean.value);
                for (std::size_t b = 0; b < d; ++b) sxx[a][b] += dx[a] * dx[b];
            }
        }
        for (std::size_t k = 0; k < d; ++k) plane.centre_[k] += mean.x[k] / n;
        plane.level_ += mean.value / n;
        means.push_back(mean);
    }
    const auto slopes = solvedSystem(sxx, sxy);
    if (!slopes) return std::nullopt;
    plane.slopes_ = *slopes;
    // Each sample's part in the level and in the slopes (through the inverse of sxx).
    const double unbiased = std::sqrt(n / (n - 1));
    std::size_t index = 0;
    for (const auto& [i, at] : samples) {
        const Means& mean = means[index++];
        Vector moment(d, 0.0);
        for (const auto& s : at) {
            const Vector dx = minus(s.x, mean.x);
            const double residual = s.value - mean.value - dot(plane.slopes_, dx);
            for (std::size_t k = 0; k < d; ++k) moment[k] += dx[k] * residual;
        }
        std::vector<double> part{(mean.value - plane.level_ - dot(plane.slopes_, minus(mean.x, plane.centre_))) / n};
        const auto slopePart = solvedSystem(sxx, moment);
        if (!slopePart) return std::nullopt;
        part.insert(part.end(), slopePart->begin(), slopePart->end());
        for (double& x : part) x *= unbiased;
        plane.parts_.push_back(std::move(part));
    }
    plane.quantile_ = boost::math::quantile(boost::math::students_t(n - 1 - static_cast<double>(d)), 0.975);
    return plane;
}

namespace {

// The probe's distance from the first answer: far enough for the measure to move by several
// tolerances (along the first stage's slope, when it measured one), near enough for the measure
// to be close to a plane between them.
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

// The samples every target's interval needs, a little inside the share for the answer's values
// to lie off the targets by their rounding.
int samplesFor(const Measurements& m, int samples, const std::vector<Measured>& measured) {
    int most = 0;
    for (std::size_t j = 0; j < measured.size(); ++j) {
        const double room = 0.97 * m.settings().share * m.targets()[j].tolerance;
        most = std::max(most, samplesFor(samples, (measured[j].high - measured[j].low) / 2, room, m.settings().growth));
    }
    return most;
}

// For the root finder: the slope has the sign the first stage's bracket gave it, and its
// interval leaves out 0.
bool resolved(const std::vector<Plane>& planes, const RootState& state) {
    if (!state.started) return true;
    const double slope = planes[0].slopes()[0];
    return (slope > 0) == (state.slope > 0) && std::abs(slope) > 2 * planes[0].slopeError(0);
}

// Where the planes meet the targets, stepping from the last point measured.
std::optional<Point> answerOf(const Measurements& m, const std::vector<Plane>& planes, const Point& from) {
    Matrix slopes;
    std::vector<Measured> at;
    for (const Plane& plane : planes) {
        Vector unit = plane.slopes();
        for (std::size_t k = 0; k < unit.size(); ++k) unit[k] *= m.parameters()[k].high - m.parameters()[k].low;
        slopes.push_back(unit);
        at.push_back(plane.at(from));
    }
    return steppedOnto(m, from, at, slopes);
}

bool decided(const Measurements& m, const std::vector<Measured>& measured) {
    for (std::size_t j = 0; j < measured.size(); ++j) {
        if (verdictOf(measured[j], m.targets()[j], m.settings().share) == Verdict::UNDECIDED) return false;
    }
    return true;
}

}  // namespace

std::optional<PairedOutcome> pairedStages(Measurements& m, const RootState& state, const Point& best) {
    const Settings& s = m.settings();
    const std::size_t d = m.parameters().size();
    const auto& first = m.at(best, s.firstSamples);
    int samples = samplesFor(m, s.firstSamples, first);
    std::vector<Point> points{best};
    Point near(d);
    for (std::size_t k = 0; k < d; ++k) {
        const Parameter& p = m.parameters()[k];
        near[k] = probeDistance(p, m.targets()[0], state.started ? state.slope : 0);
        Point probe = best;
        probe[k] = best[k] + near[k] <= p.high ? best[k] + near[k] : best[k] - near[k];
        points.push_back(m.snapped(probe));
    }
    // The first stage's points near its answer were measured on some of the same samples.
    for (const auto& e : m.evaluations()) {
        bool close = true;
        for (std::size_t k = 0; k < d; ++k) close = close && std::abs(e.point[k] - best[k]) <= 2 * near[k];
        if (close) points.push_back(e.point);
    }
    PairedOutcome outcome{best, first, s.firstSamples, false, false};
    try {
        m.setStage(1);
        m.at(best, Samples{s.firstSamples, samples - s.firstSamples});
        for (std::size_t k = 1; k <= d; ++k) m.at(points[k], samples);
        Point last = best;
        for (int stage = 2;; ++stage) {
            std::vector<Plane> planes;
            for (std::size_t j = 0; j < m.targets().size(); ++j) {
                auto plane = fittedPlane(m, points, j);
                if (!plane) return std::nullopt;
                planes.push_back(std::move(*plane));
            }
            if (!resolved(planes, state)) return std::nullopt;
            const auto x = answerOf(m, planes, last);
            if (!x) return std::nullopt;
            outcome = {*x, {}, planes[0].samples(), true, false};
            for (const Plane& plane : planes) outcome.measured.push_back(plane.at(*x));
            if (decided(m, outcome.measured)) return outcome;
            const int next = samplesFor(m, samples, outcome.measured);
            m.setStage(stage);
            m.at(*x, Samples{samples, next - samples});
            points.push_back(*x);
            last = *x;
            samples = next;
        }
    } catch (const BudgetReached&) {
        outcome.budgetReached = true;
        return outcome;
    }
}

}  // namespace tuning::detail
