#include "services/random.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace rng {

namespace {

std::uint32_t next(std::mt19937& engine) { return static_cast<std::uint32_t>(engine()); }

// A value in [0, range) for 0 < range < 2^32, by Lemire's multiply and reject: the high half of
// output * range, drawn again while the low half falls among the 2^32 mod range values that
// would favour some results.
std::uint32_t below(std::mt19937& engine, std::uint32_t range) {
    std::uint64_t product = std::uint64_t{next(engine)} * range;
    auto low = static_cast<std::uint32_t>(product);
    if (low < range) {
        const std::uint32_t threshold = (0u - range) % range;
        while (low < threshold) {
            product = std::uint64_t{next(engine)} * range;
            low = static_cast<std::uint32_t>(product);
        }
    }
    return static_cast<std::uint32_t>(product >> 32);
}

constexpr double twoTo32 = 4294967296.0;

// A double in [0, 1) from two outputs read as base-2^32 digits of a fraction, lowest first (53
// bits need two); rounding can reach 1, which is taken back below it.
double canonicalDouble(std::mt19937& engine) {
    const double low = next(engine);
    const double high = next(engine) * twoTo32;
    const double value = (low + high) / (twoTo32 * twoTo32);
    return value < 1.0 ? value : std::nextafter(1.0, 0.0);
}

}  // namespace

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

int uniformInt(int low, int high) { return uniformInt(generator(), low, high); }
float uniformFloat() { return uniformFloat(generator()); }
bool bernoulli(double probability) { return bernoulli(generator(), probability); }
Trial trial(double probability) { return trial(generator(), probability); }

int uniformInt(std::mt19937& engine, int low, int high) {
    if (low > high) {
        throw std::invalid_argument("uniformInt: low " + std::to_string(low) + " above high " + std::to_string(high));
    }
    // Unsigned arithmetic wraps, so the span and the sum are right across the whole int range.
    const std::uint32_t span = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
    const std::uint32_t offset = span == std::numeric_limits<std::uint32_t>::max() ? next(engine) : below(engine, span + 1);
    return static_cast<int>(static_cast<std::uint32_t>(low) + offset);
}

// One output is enough for a float's 24 bits; rounding to float can reach 1.
float uniformFloat(std::mt19937& engine) {
    const float value = static_cast<float>(next(engine)) / static_cast<float>(twoTo32);
    return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
}

// Two outputs whatever the probability, 0 and 1 included, so the draws that follow stay in place.
Trial trial(std::mt19937& engine, double probability) {
    const double drawn = canonicalDouble(engine);
    return {drawn < std::clamp(probability, 0.0, 1.0), drawn};
}

bool bernoulli(std::mt19937& engine, double probability) { return trial(engine, probability).success; }

}  // namespace rng
