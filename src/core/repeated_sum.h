// Timers and sums that grow by the same amount every step, taken many steps at once: the value
// after n steps of `value += amount`, bit for bit as the n additions round it, in a few
// operations rather than n.
//
// Why it holds: a value in the binade [2^(e-1), 2^e) lies on that binade's grid of multiples of
// u = 2^(e - digits), so while value + amount stays inside the binade, the sum rounds to the value
// plus the amount rounded to the grid: the same k grid steps every time. Only when the amount lies
// halfway between two grid points does rounding to even choose, and then after at most one step
// the value is even and stays even, so the choice is the same every time too. The steps that reach
// the binade's top, or start below the normal range, are taken one by one as they are.
#pragma once

#include <algorithm>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <limits>

namespace sums {

namespace detail {

// The run of steps from `value` (positive, normal, finite) that the binade's grid takes alone:
// the grid step u as the exponent of 2, the value and the per-step increase in units of u, and how
// many steps stay strictly inside the binade. steps 0: the next step is for value += amount.
struct Run {
    int exponent = 0;       // u = 2^exponent
    std::int64_t units = 0;  // value / u
    std::int64_t increase = 0;
    std::int64_t steps = 0;
};

template <std::floating_point T>
Run runFrom(T value, T amount) {
    constexpr int digits = std::numeric_limits<T>::digits;
    constexpr std::int64_t top = std::int64_t{1} << digits;  // the binade's top, in units
    int e = 0;
    std::frexp(value, &e);  // value in [2^(e-1), 2^e)
    Run run;
    run.exponent = e - digits;
    run.units = static_cast<std::int64_t>(std::ldexp(value, -run.exponent));
    if (!(amount < std::ldexp(T{1}, e))) return run;  // one step leaves the binade
    const T scaled = std::ldexp(amount, -run.exponent);  // exact: a power of two
    const T whole = std::floor(scaled);
    const T fraction = scaled - whole;  // exact
    const auto below = static_cast<std::int64_t>(whole);
    if (fraction < T{0.5}) {
        run.increase = below;
    } else if (fraction > T{0.5}) {
        run.increase = below + 1;
    } else {
        // Halfway: the even neighbour; from an odd value that takes a step of its own first.
        if (run.units % 2 != 0) return run;
        run.increase = below % 2 == 0 ? below : below + 1;
    }
    if (run.increase == 0) {
        run.steps = std::numeric_limits<std::int64_t>::max();  // the amount rounds away: the value stays
        return run;
    }
    // A step from units + j * increase stays inside while the sum and the next grid point above it do.
    const std::int64_t room = top - 2 - run.units - below;
    run.steps = room < 0 ? 0 : room / run.increase + 1;
    return run;
}

template <std::floating_point T>
bool takesRuns(T value, T amount) {
    return std::isfinite(value) && std::isfinite(amount) && value >= std::numeric_limits<T>::min() && amount > 0;
}

}  // namespace detail

// `value` after `steps` repetitions of `value += amount` in T.
template <std::floating_point T>
T addedTimes(T value, T amount, std::int64_t steps) {
    while (steps > 0) {
        if (detail::takesRuns(value, amount)) {
            const auto run = detail::runFrom(value, amount);
            if (run.steps > 0) {
                if (run.increase == 0) return value;
                const auto taken = std::min(run.steps, steps);
                value = std::ldexp(static_cast<T>(run.units + taken * run.increase), run.exponent);
                steps -= taken;
                continue;
            }
        } else if (amount == 0 && !std::isnan(value)) {
            return value;
        }
        value += amount;
        --steps;
    }
    return value;
}

// The fewest repetitions, 1 to `most`, of `value += amount` after which !(value < limit); most + 1
// when none of them gets there. A limit that is not a number is reached at once.
template <std::floating_point T>
std::int64_t stepsToReach(T value, T amount, T limit, std::int64_t most) {
    if (std::isnan(limit)) return 1;
    std::int64_t done = 0;
    while (done < most) {
        if (detail::takesRuns(value, amount)) {
            // The amount being positive, a step never lowers the value.
            if (!(value < limit)) return done + 1;
            const auto run = detail::runFrom(value, amount);
            if (run.steps > 0) {
                if (run.increase == 0) return most + 1;
                const auto taken = std::min(run.steps, most - done);
                const T last = std::ldexp(static_cast<T>(run.units + taken * run.increase), run.exponent);
                if (!(last < limit)) {
                    // units + j * increase >= limit / u with the left side whole:
                    // j = ceil((ceil(limit / u) - units) / increase); limit lies inside the binade.
                    const auto needed =
                        static_cast<std::int64_t>(std::ceil(std::ldexp(limit, -run.exponent))) - run.units;
                    return done + std::max<std::int64_t>(1, (needed + run.increase - 1) / run.increase);
                }
                value = last;
                done += taken;
                continue;
            }
        } else if (amount == 0 && !std::isnan(value)) {
            return !(value < limit) ? 1 : most + 1;
        }
        value += amount;
        ++done;
        if (!(value < limit)) return done;
    }
    return most + 1;
}

}  // namespace sums
