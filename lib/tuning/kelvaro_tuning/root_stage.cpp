// A stage of the root finder: the one target's measure minus its value, at one sample size, is
// brought to (near) zero. The first stage brackets the root by the ends of the range; each
// later one starts from the last stage's root, steps along the slope measured so far, and
// brackets from there, so a stage on many samples measures few points.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>

#include <boost/math/tools/toms748_solve.hpp>

#include "kelvaro_tuning/stages.h"

namespace tuning::detail {
namespace {

class RootFunction {
public:
    RootFunction(Measurements& measurements, int samples) : m_{measurements}, samples_{samples} {}

    double snapped(double x) const { return m_.snapped({x})[0]; }
    // The stage's closeness comes with its first measurement.
    double operator()(double x) {
        x = snapped(x);
        const auto& measured = m_.at({x}, samples_);
        if (seen_.empty()) close_ = m_.closeness(measured)[0];
        const double value = measured[0].value - m_.targets()[0].value;
        seen_[x] = value;
        if (m_.met(measured)) met_ = x;
        return value;
    }
    // Measured at x, the stage need look no further.
    [[nodiscard]] bool done(double x, double value) const { return std::abs(value) <= close_ || met_ == snapped(x); }
    [[nodiscard]] double closeness() const { return close_; }
    // The point measured in this stage where the target was met, else the one whose value is
    // closest to zero.
    [[nodiscard]] double closest() const {
        if (met_) return *met_;
        return std::min_element(seen_.begin(), seen_.end(), [](const auto& a, const auto& b) {
                   return std::abs(a.second) < std::abs(b.second);
               })->first;
    }

private:
    Measurements& m_;
    int samples_;
    double close_ = 0;
    std::map<double, double> seen_;
    std::optional<double> met_;
};

bool sameSide(double a, double b) { return (a > 0) == (b > 0); }

// TOMS 748 on [a, b], whose values have opposite signs. It stops on an exact zero, so a value
// close enough counts as one; and once the bracket is so narrow that the slope cannot carry
// the value further than close enough.
double solve(RootFunction& f, double a, double b, double fa, double fb, double slope, double resolution) {
    if (a > b) {
        std::swap(a, b);
        std::swap(fa, fb);
    }
    const auto zeroWhenDone = [&f](double x) {
        const double value = f(x);
        return f.done(x, value) ? 0.0 : value;
    };
    const auto narrow = [&](double lo, double hi) {
        return (hi - lo) * std::abs(slope) <= f.closeness() || hi - lo <= resolution;
    };
    std::uintmax_t iterations = 60;
    boost::math::tools::toms748_solve(zeroWhenDone, a, b, fa, fb, narrow, iterations);
    return f.closest();
}

// The first stage: the ends of the range, and the root between them when they bracket one.
double firstStage(RootFunction& f, RootState& state, const Parameter& p, double resolution) {
    const double a = f.snapped(p.low);
    const double b = f.snapped(p.high);
    const double fa = f(a);
    const double fb = f(b);
    state.started = true;
    state.slope = (fb - fa) / (b - a);
    state.bracketed = !sameSide(fa, fb);
    if (f.done(a, fa) || f.done(b, fb) || sameSide(fa, fb)) return f.closest();
    return solve(f, a, b, fa, fb, state.slope, resolution);
}

}  // namespace

Point rootStage(Measurements& m, RootState& state, const Point& best, int samples) {
    RootFunction f(m, samples);
    const Parameter& p = m.parameters()[0];
    const double resolution = 1e-6 * (p.high - p.low);
    if (!state.started) return {firstStage(f, state, p, resolution)};
    const double x = best[0];
    const double fx = f(x);
    if (f.done(x, fx) || state.slope == 0) return {x};
    double from = x;
    double fFrom = fx;
    double to = f.snapped(x - fx / state.slope);
    double step = to - x;
    while (to != from) {
        const double fTo = f(to);
        if (f.done(to, fTo)) return {to};
        if (!sameSide(fFrom, fTo)) {
            const double slope = (fTo - fFrom) / (to - from);
            if (sameSide(slope, state.slope) && std::isfinite(slope)) state.slope = slope;
            return {solve(f, from, to, fFrom, fTo, state.slope, resolution)};
        }
        // Not far enough: on along the same way, twice as far each time, up to the bound.
        from = to;
        fFrom = fTo;
        step *= 2;
        to = f.snapped(to + step);
    }
    return {f.closest()};
}

}  // namespace tuning::detail
