// The one process-wide random generator of the simulation (mt19937) and its three
// kinds of draw. Every draw the rules take goes through here, one per statement, so
// a fight replays from its seed.
#pragma once

#include <cstdint>
#include <random>

namespace rng {

std::mt19937& generator();
void seed(std::uint32_t value);

int uniformInt(int low, int high);  // both ends included
float uniformFloat();               // [0, 1)
bool bernoulli(double probability);

}  // namespace rng
