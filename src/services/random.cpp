/*
 * Keeps one engine behind all the draws here, so a seed repeats a run only if the same draws
 * follow in the same order.
 */
#include "services/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace rng {

std::mt19937& generator() {
    // Seeded from the system until the configuration's seed arrives.
    static std::mt19937 engine{[] {
        std::random_device device;
        const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
        // The tick count is split into its low and high 32 bits, as seed_seq keeps 32 bits of each
        // value.
        std::seed_seq seq{device(), static_cast<unsigned>(ticks), static_cast<unsigned>(ticks >> 32)};
        return std::mt19937{seq};
    }()};
    return engine;
}

void seed(std::uint32_t value) { generator().seed(value); }

int uniformInt(int low, int high) { return std::uniform_int_distribution<int>{low, high}(generator()); }

float uniformFloat() {
    const float value = std::uniform_real_distribution<float>{0.0f, 1.0f}(generator());
    return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);  // the float distribution can round up to 1
}

bool bernoulli(double probability) {
    // The distribution requires 0 to 1, so 1.2 is drawn as 1.
    return std::bernoulli_distribution{std::clamp(probability, 0.0, 1.0)}(generator());
}

}  // namespace rng
