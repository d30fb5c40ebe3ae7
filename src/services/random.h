// The one process-wide random generator of the simulation (mt19937) and its three
// kinds of draw. Every draw the rules take goes through here, one per statement, so
// a fight replays from its seed. The draws are written out here, not taken from
// <random>'s distributions, whose algorithms each standard library chooses for itself.
#pragma once

#include <cstdint>
#include <random>
#include <string_view>

namespace rng {

// Names the engine and the draws' algorithms (those of GCC 12's libstdc++, which the first
// fights were drawn with), for files of fights to say which draws made them.
inline constexpr std::string_view drawAlgorithm = "mt19937+libstdc++12";

std::mt19937& generator();
void seed(std::uint32_t value);

int uniformInt(int low, int high);  // both ends included
float uniformFloat();               // [0, 1)
bool bernoulli(double probability);

// A Bernoulli trial with the value it drew, in [0, 1): it succeeds when that value is below the
// probability (taken as 0 below 0 and as 1 above 1). bernoulli() is its success alone.
struct Trial {
    bool success;
    double drawn;
};
Trial trial(double probability);

// The same draws from another engine.
int uniformInt(std::mt19937& engine, int low, int high);
float uniformFloat(std::mt19937& engine);
bool bernoulli(std::mt19937& engine, double probability);
Trial trial(std::mt19937& engine, double probability);

}  // namespace rng
