#include "kelvaro_sensitivity/global.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <set>
#include <stdexcept>

#include "kelvaro_sensitivity/mixing.h"

namespace sensitivity {
namespace {

using detail::splitMix;
using detail::unit;

void requireSound(const std::vector<Range>& ranges, const std::vector<std::string>& measures, const GlobalSettings& s) {
    if (ranges.empty()) throw std::invalid_argument("no values to share the variance among");
    if (measures.empty()) throw std::invalid_argument("no measures to share the variance of");
    std::set<std::string> names;
    for (const Range& r : ranges) {
        if (!(r.low < r.high) || !std::isfinite(r.low) || !std::isfinite(r.high)) {
            throw std::invalid_argument(r.name + ": the range is empty, inverted or not finite");
        }
        if (!names.insert(r.name).second) throw std::invalid_argument(r.name + ": the value is given twice");
    }
    if (std::set<std::string>(measures.begin(), measures.end()).size() != measures.size()) {
        throw std::invalid_argument("a measure is given twice");
    }
    if (s.rows < 8 || s.samples < 2 || s.resamples < 10 || !(s.confidence > 0 && s.confidence < 1)) {
        throw std::invalid_argument("global sensitivity settings out of bounds");
    }
}

// Row r of the design: A_r, B_r, then A_r with value i's number from B_r, for each i; all on
// samples r * samples to (r + 1) * samples - 1.
std::vector<GlobalRequest> design(const std::vector<Range>& ranges, const GlobalSettings& s) {
    const std::size_t d = ranges.size();
    std::vector<GlobalRequest> points;
    for (int r = 0; r < s.rows; ++r) {
        std::vector<double> a(d);
        std::vector<double> b(d);
        const std::uint64_t key = splitMix(splitMix(s.seed) ^ static_cast<std::uint64_t>(r));
        for (std::size_t i = 0; i < d; ++i) {
            a[i] = ranges[i].low + (ranges[i].high - ranges[i].low) * unit(key ^ (2 * i));
            b[i] = ranges[i].low + (ranges[i].high - ranges[i].low) * unit(key ^ (2 * i + 1));
        }
        const long long first = static_cast<long long>(r) * s.samples;
        points.push_back({a, first, s.samples});
        points.push_back({b, first, s.samples});
        for (std::size_t i = 0; i < d; ++i) {
            std::vector<double> mixed = a;
            mixed[i] = b[i];
            points.push_back({mixed, first, s.samples});
        }
    }
    return points;
}

// A row's part of each estimator, on one measure, with what the samples' noise adds to it taken
// out: the means of A and B, and the noise of those means; for each value, the squared
// difference of A and the mixed point (its noise is the variance of the per-sample differences
// over the samples), the mean of that difference, and the covariance over the samples of B with
// it (its noise in the product of the two means).
struct Row {
    double a = 0;
    double b = 0;
    double noise = 0;
    std::vector<double> squared;     // (f_A - f_ABi)^2
    std::vector<double> difference;  // f_ABi - f_A
    std::vector<double> covariance;  // cov(B, ABi - A) / samples
};

double meanOf(const std::vector<double>& x) { return std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(x.size()); }

double varianceOf(const std::vector<double>& x) {
    const double mean = meanOf(x);
    double squares = 0;
    for (const double v : x) squares += (v - mean) * (v - mean);
    return squares / static_cast<double>(x.size() - 1);
}

double covarianceOf(const std::vector<double>& x, const std::vector<double>& y) {
    const double mx = meanOf(x);
    const double my = meanOf(y);
    double sum = 0;
    for (std::size_t k = 0; k < x.size(); ++k) sum += (x[k] - mx) * (y[k] - my);
    return sum / static_cast<double>(x.size() - 1);
}

Row rowOf(const std::vector<std::vector<double>>& points, std::size_t d) {
    Row row;
    row.a = meanOf(points[0]);
    row.b = meanOf(points[1]);
    const double n = static_cast<double>(points[0].size());
    row.noise = (varianceOf(points[0]) + varianceOf(points[1])) / (2 * n);
    for (std::size_t i = 0; i < d; ++i) {
        std::vector<double> change(points[0].size());
        for (std::size_t k = 0; k < change.size(); ++k) change[k] = points[2 + i][k] - points[0][k];
        const double mean = meanOf(change);
        row.squared.push_back(mean * mean - varianceOf(change) / n);
        row.difference.push_back(mean);
        row.covariance.push_back(covarianceOf(points[1], change) / n);
    }
    return row;
}

// The estimators over the rows picked: V from A and B with the noise of their means out; Jansen's
// V_Ti = E[(f_A - f_ABi)^2] / 2; Saltelli's V_i = E[(f_B - f0) (f_ABi - f_A)], f0 the mean of
// every f_A and f_B (which lowers its spread and not its expectation).
struct Shares {
    std::vector<double> first;
    std::vector<double> total;
    double variance = 0;
    double noise = 0;
};

Shares sharesOf(const std::vector<Row>& rows, const std::vector<std::size_t>& picked, std::size_t d) {
    std::vector<double> means;
    Shares s{std::vector<double>(d), std::vector<double>(d), 0, 0};
    for (const std::size_t r : picked) {
        means.push_back(rows[r].a);
        means.push_back(rows[r].b);
        s.noise += rows[r].noise / static_cast<double>(picked.size());
    }
    s.variance = varianceOf(means) - s.noise;
    const double centre = meanOf(means);
    const double none = std::numeric_limits<double>::quiet_NaN();
    for (std::size_t i = 0; i < d; ++i) {
        double total = 0;
        double first = 0;
        for (const std::size_t r : picked) {
            total += rows[r].squared[i] / 2;
            first += (rows[r].b - centre) * rows[r].difference[i] - rows[r].covariance[i];
        }
        total /= static_cast<double>(picked.size());
        first /= static_cast<double>(picked.size());
        s.total[i] = s.variance > 0 ? total / s.variance : none;
        s.first[i] = s.variance > 0 ? first / s.variance : none;
    }
    return s;
}

Index percentiles(double estimate, std::vector<double> resampled, double confidence) {
    std::sort(resampled.begin(), resampled.end());
    const double tail = (1 - confidence) / 2;
    const auto at = [&](double p) {
        const auto k = static_cast<std::size_t>(std::floor(p * static_cast<double>(resampled.size() - 1)));
        return resampled[k];
    };
    return {estimate, at(tail), at(1 - tail)};
}

GlobalIndices indicesOf(const std::vector<Row>& rows, std::size_t d, const GlobalSettings& settings) {
    std::vector<std::size_t> all(rows.size());
    std::iota(all.begin(), all.end(), 0);
    const Shares whole = sharesOf(rows, all, d);
    std::vector<std::vector<double>> first(d);
    std::vector<std::vector<double>> total(d);
    for (int b = 0; b < settings.resamples; ++b) {
        std::vector<std::size_t> picked(rows.size());
        for (std::size_t k = 0; k < picked.size(); ++k) {
            const auto key = splitMix(splitMix(~settings.seed) ^ static_cast<std::uint64_t>(b)) ^ k;
            picked[k] = std::min(rows.size() - 1, static_cast<std::size_t>(unit(key) * static_cast<double>(rows.size())));
        }
        const Shares s = sharesOf(rows, picked, d);
        for (std::size_t i = 0; i < d; ++i) {
            first[i].push_back(s.first[i]);
            total[i].push_back(s.total[i]);
        }
    }
    GlobalIndices out{{}, {}, whole.variance, whole.noise};
    for (std::size_t i = 0; i < d; ++i) {
        out.first.push_back(percentiles(whole.first[i], first[i], settings.confidence));
        out.total.push_back(percentiles(whole.total[i], total[i], settings.confidence));
    }
    return out;
}

}  // namespace

GlobalResult sobolIndices(const std::vector<Range>& ranges, const std::vector<std::string>& measures,
                          const GlobalSettings& settings, const GlobalEvaluate& evaluate) {
    requireSound(ranges, measures, settings);
    const std::size_t d = ranges.size();
    const std::size_t m = measures.size();
    const auto points = design(ranges, settings);
    const auto answers = evaluate(points);
    if (answers.size() != points.size()) {
        throw std::runtime_error("the evaluation answered " + std::to_string(answers.size()) + " of " +
                                 std::to_string(points.size()) + " points");
    }
    GlobalResult result;
    result.spent = static_cast<long long>(points.size()) * settings.samples;
    std::vector<std::vector<Row>> rows(m);
    for (std::size_t r = 0; r < static_cast<std::size_t>(settings.rows); ++r) {
        std::vector<std::vector<std::vector<double>>> row(m, std::vector<std::vector<double>>(d + 2));
        for (std::size_t p = 0; p < d + 2; ++p) {
            const std::size_t point = r * (d + 2) + p;
            const auto& numbers = answers[point];
            if (numbers.size() != static_cast<std::size_t>(settings.samples) * m) {
                throw std::runtime_error("the evaluation answered point " + std::to_string(point) + " with " +
                                         std::to_string(numbers.size()) + " numbers, not " +
                                         std::to_string(settings.samples) + " samples of " + std::to_string(m) + " measures");
            }
            for (std::size_t k = 0; k < numbers.size(); ++k) {
                if (!std::isfinite(numbers[k])) {
                    throw std::runtime_error("the evaluation answered point " + std::to_string(point) + " with " +
                                             std::to_string(numbers[k]) + " for " + measures[k % m]);
                }
                row[k % m][p].push_back(numbers[k]);
            }
        }
        for (std::size_t j = 0; j < m; ++j) rows[j].push_back(rowOf(row[j], d));
    }
    for (std::size_t j = 0; j < m; ++j) result.measures.push_back(indicesOf(rows[j], d, settings));
    return result;
}

}  // namespace sensitivity
