// The step a later stage tries before its optimiser: each target's measure fitted by planes
// through every measurement so far, one plane a sample size (the samples shift a measure as a
// whole, since they are common to every point) with the same slopes (least squares over the
// ranges scaled to [0, 1]), and the Gauss-Newton step of those planes onto the targets, each in units of its tolerance,
// damped a little so that planes which say little give a short step. A stage whose samples only
// moved the targets a little thus often needs two measurements instead of an optimiser's dozen.
#include <algorithm>
#include <cmath>
#include <set>

#include "kelvaro_tuning/stages.h"

namespace tuning::detail {

Matrix zeros(std::size_t rows, std::size_t columns) { return Matrix(rows, Vector(columns, 0.0)); }

std::optional<Vector> solvedSystem(Matrix a, Vector b) {
    const std::size_t n = b.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t pivot = c;
        for (std::size_t r = c + 1; r < n; ++r) {
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        }
        if (!(std::abs(a[pivot][c]) > 1e-300)) return std::nullopt;
        std::swap(a[c], a[pivot]);
        std::swap(b[c], b[pivot]);
        for (std::size_t r = c + 1; r < n; ++r) {
            const double factor = a[r][c] / a[c][c];
            for (std::size_t k = c; k < n; ++k) a[r][k] -= factor * a[c][k];
            b[r] -= factor * b[c];
        }
    }
    Vector x(n);
    for (std::size_t r = n; r-- > 0;) {
        double sum = b[r];
        for (std::size_t k = r + 1; k < n; ++k) sum -= a[r][k] * x[k];
        x[r] = sum / a[r][r];
    }
    return x;
}

namespace {

std::vector<double> unitOf(const Point& x, const std::vector<Parameter>& parameters) {
    std::vector<double> u(x.size());
    for (std::size_t i = 0; i < x.size(); ++i) u[i] = (x[i] - parameters[i].low) / (parameters[i].high - parameters[i].low);
    return u;
}

// Each target's slope along each parameter (in unit coordinates), one row a target, with an
// intercept of its own for each sample size.
std::optional<Matrix> fittedSlopes(const Measurements& m) {
    const std::size_t d = m.parameters().size();
    const std::size_t k = m.targets().size();
    std::vector<int> sizes;
    for (const auto& e : m.evaluations()) {
        if (std::find(sizes.begin(), sizes.end(), e.samples) == sizes.end()) sizes.push_back(e.samples);
    }
    const std::size_t unknowns = sizes.size() + d;
    Matrix normal = zeros(unknowns, unknowns);
    Matrix moments = zeros(k, unknowns);
    for (const auto& e : m.evaluations()) {
        Vector row(sizes.size(), 0.0);
        row[static_cast<std::size_t>(std::find(sizes.begin(), sizes.end(), e.samples) - sizes.begin())] = 1;
        const auto u = unitOf(e.point, m.parameters());
        row.insert(row.end(), u.begin(), u.end());
        for (std::size_t a = 0; a < unknowns; ++a) {
            for (std::size_t b = 0; b < unknowns; ++b) normal[a][b] += row[a] * row[b];
            for (std::size_t j = 0; j < k; ++j) moments[j][a] += row[a] * e.measured[j].value;
        }
    }
    Matrix slopes = zeros(k, d);
    for (std::size_t j = 0; j < k; ++j) {
        const auto coefficients = solvedSystem(normal, moments[j]);
        if (!coefficients) return std::nullopt;
        for (std::size_t i = 0; i < d; ++i) slopes[j][i] = (*coefficients)[sizes.size() + i];
    }
    return slopes;
}

}  // namespace

std::optional<Point> predictedPoint(const Measurements& m, const Point& from, const std::vector<Measured>& at) {
    std::set<Point> distinct;
    for (const auto& e : m.evaluations()) distinct.insert(e.point);
    if (distinct.size() < m.parameters().size() + 1) return std::nullopt;
    const auto slopes = fittedSlopes(m);
    if (!slopes) return std::nullopt;
    return steppedOnto(m, from, at, *slopes);
}

std::optional<Point> steppedOnto(const Measurements& m, const Point& from, const std::vector<Measured>& at,
                                 const Matrix& slopes) {
    const std::size_t d = m.parameters().size();
    const std::size_t k = m.targets().size();
    // In units of each target's tolerance: (J'J + damping) step = -J' residual.
    Matrix normal = zeros(d, d);
    Vector gradient(d, 0.0);
    for (std::size_t t = 0; t < k; ++t) {
        const Target& target = m.targets()[t];
        const double residual = (at[t].value - target.value) / target.tolerance;
        for (std::size_t a = 0; a < d; ++a) {
            const double ja = slopes[t][a] / target.tolerance;
            gradient[a] -= ja * residual;
            for (std::size_t b = 0; b < d; ++b) normal[a][b] += ja * slopes[t][b] / target.tolerance;
        }
    }
    double trace = 0;
    for (std::size_t i = 0; i < d; ++i) trace += normal[i][i];
    for (std::size_t i = 0; i < d; ++i) normal[i][i] += 1e-6 * trace / static_cast<double>(d) + 1e-12;
    const auto step = solvedSystem(normal, gradient);
    if (!step) return std::nullopt;
    Point next(d);
    const auto u = unitOf(from, m.parameters());
    for (std::size_t i = 0; i < d; ++i) {
        const Parameter& p = m.parameters()[i];
        next[i] = p.low + std::clamp(u[i] + (*step)[i], 0.0, 1.0) * (p.high - p.low);
    }
    return m.snapped(next);
}

}  // namespace tuning::detail
