// A stage of NLopt's bounded derivative-free optimisers on the sum of the squared distances
// to the targets (each in units of its tolerance), over the ranges scaled to [0, 1], from the
// last stage's best point with a first step that shrinks as the samples grow.
#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include <nlopt.hpp>

#include "kelvaro_tuning/stages.h"

namespace tuning::detail {
namespace {

nlopt::algorithm algorithmOf(Method method) {
    switch (method) {
        case Method::SBPLX: return nlopt::LN_SBPLX;
        case Method::COBYLA: return nlopt::LN_COBYLA;
        default: return nlopt::LN_BOBYQA;
    }
}

struct Objective {
    Measurements& m;
    int samples;
    nlopt::opt& opt;
    Point best;
    double bestDistance = std::numeric_limits<double>::infinity();
    bool met = false;  // at `best`: the optimiser is stopped there
    std::exception_ptr failure;

    Point pointOf(const std::vector<double>& unit) const {
        Point x(unit.size());
        for (std::size_t i = 0; i < unit.size(); ++i) {
            const Parameter& p = m.parameters()[i];
            x[i] = p.low + unit[i] * (p.high - p.low);
        }
        return m.snapped(x);
    }

    // NLopt turns an exception thrown here into a bare failure: it is kept and thrown again.
    double operator()(const std::vector<double>& unit) {
        try {
            const Point x = pointOf(unit);
            const auto& measured = m.at(x, samples);
            const double d = m.distance(measured);
            if (d < bestDistance || m.met(measured)) {
                bestDistance = d;
                best = x;
            }
            if (m.met(measured)) {
                met = true;
                opt.force_stop();
            }
            return d;
        } catch (...) {
            failure = std::current_exception();
            opt.force_stop();
            return std::numeric_limits<double>::infinity();
        }
    }
};

double call(const std::vector<double>& x, std::vector<double>&, void* data) {
    return (*static_cast<Objective*>(data))(x);
}

// Up to a few steps of the planes the last stage's measurements give, while each brings the
// measures closer and none has met every target: the point to start the optimiser from, and
// how far the steps went.
std::pair<Point, double> predictedStart(Measurements& m, const Point& best, int samples) {
    Point start = best;
    double moved = 0;
    for (int step = 0; step < 3 && m.stage() > 0; ++step) {
        const auto& at = m.at(start, samples);
        if (m.met(at)) break;
        const auto next = predictedPoint(m, start, at);
        if (!next || *next == start || m.distance(m.at(*next, samples)) >= m.distance(at)) break;
        for (std::size_t i = 0; i < start.size(); ++i) {
            const Parameter& p = m.parameters()[i];
            moved = std::max(moved, std::abs((*next)[i] - best[i]) / (p.high - p.low));
        }
        start = *next;
    }
    return {start, moved};
}

}  // namespace

Point optimiserStage(Measurements& m, Method method, const Point& best, double step, int samples) {
    double closeDistance = 0;
    const auto close = m.closeness(m.at(best, samples));
    for (std::size_t j = 0; j < close.size(); ++j) closeDistance += std::pow(close[j] / m.targets()[j].tolerance, 2);
    const auto [start, moved] = predictedStart(m, best, samples);
    if (const auto& at = m.at(start, samples); m.met(at) || m.distance(at) <= closeDistance) return start;
    if (moved > 0) step = std::clamp(2 * moved, step / 4, step);
    const auto dimensions = static_cast<unsigned>(m.parameters().size());
    nlopt::opt opt(algorithmOf(method), dimensions);
    opt.set_lower_bounds(0.0);
    opt.set_upper_bounds(1.0);
    opt.set_initial_step(step);
    opt.set_stopval(closeDistance);
    // Steps far below the stage's first one only chase the steps that single fights make.
    opt.set_xtol_abs(step / 25);
    opt.set_maxeval(static_cast<int>(20 + 5 * dimensions));
    Objective objective{m, samples, opt, start, std::numeric_limits<double>::infinity(), false, nullptr};
    opt.set_min_objective(call, &objective);
    std::vector<double> unit(dimensions);
    for (unsigned i = 0; i < dimensions; ++i) {
        const Parameter& p = m.parameters()[i];
        unit[i] = (start[i] - p.low) / (p.high - p.low);
    }
    double value = 0;
    try {
        opt.optimize(unit, value);
    } catch (const nlopt::forced_stop&) {
    } catch (const nlopt::roundoff_limited&) {
        // the best point so far stands
    }
    if (objective.failure) std::rethrow_exception(objective.failure);
    return objective.met || objective.bestDistance < m.distance(m.at(start, samples)) ? objective.best : start;
}

}  // namespace tuning::detail
