// Synthetic noisy functions whose effects are known, evaluated the way the sensitivity search asks:
// sample i of a stream is the same draw at every point. Every draw is a hash of its key, so any
// sample of any point can be asked for in any order and comes out the same.
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "kelvaro_sensitivity/sensitivity.h"

namespace synthetic {

inline std::uint64_t mixed(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

inline std::uint64_t keyOf(std::initializer_list<std::uint64_t> parts) {
    std::uint64_t key = 0x5eed;
    for (const auto p : parts) key = mixed(key ^ p);
    return key;
}

// In (0, 1).
inline double uniform(std::uint64_t key) { return (static_cast<double>(key >> 11) + 0.5) * 0x1.0p-53; }

inline double normal(std::uint64_t key) {
    const double a = uniform(mixed(key ^ 1));
    const double b = uniform(mixed(key ^ 2));
    return std::sqrt(-2 * std::log(a)) * std::cos(2 * std::numbers::pi * b);
}

inline std::uint64_t pointKey(const sensitivity::Point& point) {
    std::uint64_t key = 0x9017;
    for (const auto& move : point) key = mixed(key ^ (static_cast<std::uint64_t>(move.value) * 2 + (move.side == sensitivity::Side::UP)));
    return key;
}

// Where a point puts value j: its own value moved down or up.
inline double valueAt(const std::vector<sensitivity::Value>& values, const sensitivity::Point& point, std::size_t j) {
    for (const auto& move : point) {
        if (static_cast<std::size_t>(move.value) == j) {
            return move.side == sensitivity::Side::UP ? values[j].value + values[j].up : values[j].value - values[j].down;
        }
    }
    return values[j].value;
}

// f_m(x, i) = base_m + sum_j effect_mj * (x_j - value_j) / per_j + shared_m * z(i) + independent_m * e(i, x):
// z is the same at every point of a stream (what common seeds share), e differs from point to point.
// effect_mj is then exactly value j's effect on measure m per `per` of it.
struct Linear {
    std::vector<sensitivity::Value> values;
    std::vector<std::vector<double>> effects;  // [measure][value]
    std::vector<double> base;
    std::vector<double> shared;
    std::vector<double> independent;
    std::uint64_t seed = 1;
    std::vector<sensitivity::Request> asked;

    [[nodiscard]] double perOf(std::size_t j) const {
        return values[j].per > 0 ? values[j].per : 0.1 * std::abs(values[j].value);
    }

    [[nodiscard]] double mean(const sensitivity::Point& point, std::size_t m) const {
        double f = base[m];
        for (const auto& move : point) {
            const auto j = static_cast<std::size_t>(move.value);
            f += effects[m][j] * (valueAt(values, point, j) - values[j].value) / perOf(j);
        }
        return f;
    }

    std::vector<std::vector<double>> operator()(const std::vector<sensitivity::Request>& requests) {
        std::vector<std::vector<double>> answers;
        for (const auto& r : requests) {
            asked.push_back(r);
            std::vector<double> numbers;
            const std::uint64_t point = pointKey(r.point);
            for (long long i = r.first; i < r.first + r.count; ++i) {
                for (std::size_t m = 0; m < base.size(); ++m) {
                    const auto stream = static_cast<std::uint64_t>(r.stream);
                    const auto sample = static_cast<std::uint64_t>(i);
                    numbers.push_back(mean(r.point, m) + shared[m] * normal(keyOf({seed, stream, sample, m})) +
                                      independent[m] * normal(keyOf({seed, stream, sample, m, point})));
                }
            }
            answers.push_back(std::move(numbers));
        }
        return answers;
    }
};

// Like a fight against a chance: f(x, i) = jump * [u_i < x_0], u_i the same at every point of a
// stream, so a point changes only the samples whose u_i lies between the two chances, and most
// pairs do not differ at all. Value 0's effect per `per` is jump * per.
struct Rare {
    std::vector<sensitivity::Value> values;
    double jump = 0;
    std::uint64_t seed = 1;

    std::vector<std::vector<double>> operator()(const std::vector<sensitivity::Request>& requests) const {
        std::vector<std::vector<double>> answers;
        for (const auto& r : requests) {
            const double chance = valueAt(values, r.point, 0);
            std::vector<double> numbers;
            for (long long i = r.first; i < r.first + r.count; ++i) {
                const double u = uniform(keyOf({seed, static_cast<std::uint64_t>(r.stream), static_cast<std::uint64_t>(i)}));
                numbers.push_back(u < chance ? jump : 0);
            }
            answers.push_back(std::move(numbers));
        }
        return answers;
    }
};

// Like fights on common seeds: moving value j changes the whole course of sample i when
// u_ij < flip_j, and a changed course draws its noise afresh (keyed by the values that changed it
// and their sides); an unchanged sample keeps the noise every point shares. Most pairs are then
// equal and the rest differ by about spread * sqrt(2); a group moved as one changes more samples,
// but never more than all. The mean moves by the known effects, as Linear's does.
struct Diverging {
    Linear linear;  // the means and the values; its noise is not used
    std::vector<double> flip;
    double spread = 0;

    std::vector<std::vector<double>> operator()(const std::vector<sensitivity::Request>& requests) const {
        std::vector<std::vector<double>> answers;
        for (const auto& r : requests) {
            std::vector<double> numbers;
            const double mean = linear.mean(r.point, 0);
            for (long long i = r.first; i < r.first + r.count; ++i) {
                const auto sample = static_cast<std::uint64_t>(i);
                const auto stream = static_cast<std::uint64_t>(r.stream);
                std::uint64_t course = 0;
                for (const auto& move : r.point) {
                    const auto j = static_cast<std::uint64_t>(move.value);
                    if (uniform(keyOf({linear.seed, stream, sample, j, 77})) >= flip[j]) continue;
                    course = mixed(course ^ (j * 2 + (move.side == sensitivity::Side::UP)));
                }
                numbers.push_back(mean + spread * normal(keyOf({linear.seed, stream, sample, course})));
            }
            answers.push_back(std::move(numbers));
        }
        return answers;
    }
};

}  // namespace synthetic
