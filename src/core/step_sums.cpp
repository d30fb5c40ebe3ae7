#include "core/step_sums.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "core/repeated_sum.h"

namespace sums {
namespace {

// Values go four at a time, the width of the processor's float additions; the padding grows by
// nothing and never reaches its limit.
constexpr std::size_t lanes = 4;

std::size_t padded(std::size_t count) { return (count + lanes - 1) / lanes * lanes; }

// Steps between two looks at the limits when no value can shrink: a value past its limit then
// stays past it, so a block that ends with none past had none past at any of its steps.
constexpr int block = 8;

// Four floats added, or compared, in one instruction (GCC's and Clang's vector types): the
// same IEEE additions as one at a time, four lanes at once.
using Quad = float __attribute__((vector_size(16)));
using QuadMask = int __attribute__((vector_size(16)));

// The lanes of one run: a fixed number of quads, so that the loops over them unroll, or
// (Quads 0) a number known only at run time.
template <std::size_t Quads>
struct Lanes {
    explicit Lanes(std::size_t) {}
    static constexpr std::size_t quads() { return Quads; }
    std::array<Quad, Quads> now{};
    std::array<Quad, Quads> start{};
    std::array<Quad, Quads> amounts{};
    std::array<Quad, Quads> limits{};
};

template <>
struct Lanes<0> {
    explicit Lanes(std::size_t quads) : now(quads), start(quads), amounts(quads), limits(quads) {}
    [[nodiscard]] std::size_t quads() const { return now.size(); }
    std::vector<Quad> now, start, amounts, limits;
};

}  // namespace

template <typename Once>
bool Steps::anyGroupPast(const Once& once, const float* apart) const {
    for (const auto& group : groups_) {
        float sum = 0;
        for (std::size_t m = group.first; m < group.end; ++m) {
            const auto& member = members_[m];
            sum += member.kind == Kind::ONCE    ? once(member.index)
                   : member.kind == Kind::APART ? apart[member.index]
                                                : *member.fixed;
        }
        if (!(sum <= group.limit)) return true;
    }
    return false;
}

void Steps::add(float& value, float amount, float limit, int repeats) {
    if (repeats == 0) {
        members_.push_back({Kind::FIXED, 0, &value});
        return;
    }
    auto& values = repeats == 1 ? once_ : apart_;
    if (groupOpen_) members_.push_back({repeats == 1 ? Kind::ONCE : Kind::APART, values.size(), nullptr});
    values.push_back({&value, amount, limit, repeats});
    shrinks_ = shrinks_ || !(amount >= 0);
    limited_ = limited_ || !(limit == never);
}

void Steps::beginGroup() {
    groupStart_ = members_.size();
    groupOpen_ = true;
}

void Steps::endGroup(float limit) {
    groups_.push_back({groupStart_, members_.size(), limit});
    groupOpen_ = false;
}

int Steps::run(int most) {
    if (!shrinks_ && !limited_ && most > 0) return runAtOnce(most);
    const auto width = padded(once_.size());
    if (width <= 8) return runLanes<2>(most);
    if (width <= 16) return runLanes<4>(most);
    if (width <= 32) return runLanes<8>(most);
    return runLanes<0>(most);
}

template <std::size_t Quads>
int Steps::runLanes(int most) {
    const std::size_t count = once_.size();
    Lanes<Quads> lane(padded(count) / lanes);
    const std::size_t quads = lane.quads();
    for (std::size_t q = 0; q < quads; ++q) lane.limits[q] = Quad{never, never, never, never};
    for (std::size_t i = 0; i < count; ++i) {
        lane.now[i / lanes][i % lanes] = *once_[i].target;
        lane.amounts[i / lanes][i % lanes] = once_[i].amount;
        lane.limits[i / lanes][i % lanes] = once_[i].limit;
    }
    const std::size_t apartCount = apart_.size();
    List<float> apartNow(apartCount);
    List<float> apartStart(apartCount);
    for (std::size_t i = 0; i < apartCount; ++i) apartNow[i] = *apart_[i].target;
    const Value* apart = apart_.data();

    // `steps` steps: the lanes a step at a time, each value apart its additions in one run (every
    // value's additions are its own, so only their order within the value counts).
    const auto step = [&](int steps) {
        for (int k = 0; k < steps; ++k) {
            for (std::size_t q = 0; q < quads; ++q) lane.now[q] += lane.amounts[q];
        }
        for (std::size_t i = 0; i < apartCount; ++i) {
            float value = apartNow[i];
            const float amount = apart[i].amount;
            for (int r = apart[i].repeats * steps; r > 0; --r) value += amount;
            apartNow[i] = value;
        }
    };
    const auto due = [&] {
        // A lane is within its limit where now < limit (all bits set); one that is not is due.
        QuadMask within = lane.now[0] < lane.limits[0];
        for (std::size_t q = 1; q < quads; ++q) within &= lane.now[q] < lane.limits[q];
        int any = (within[0] & within[1] & within[2] & within[3]) == 0 ? 1 : 0;
        for (std::size_t i = 0; i < apartCount; ++i) any |= static_cast<int>(!(apartNow[i] < apart[i].limit));
        return any != 0;
    };
    const auto groupPast = [&] {
        return anyGroupPast([&](std::size_t i) { return lane.now[i / lanes][i % lanes]; }, apartNow.data());
    };
    const auto keep = [&] {
        std::copy(lane.now.begin(), lane.now.end(), lane.start.begin());
        std::copy(apartNow.begin(), apartNow.end(), apartStart.begin());
    };
    const auto back = [&] {
        std::copy(lane.start.begin(), lane.start.end(), lane.now.begin());
        std::copy(apartStart.begin(), apartStart.end(), apartNow.begin());
    };
    // Single steps from here, at most `steps`, while none is due and no group past (when asked).
    const auto stepsWhileQuiet = [&](int steps, bool lookAtGroups) {
        for (int made = 0; made < steps; ++made) {
            keep();
            step(1);
            if (due() || (lookAtGroups && groupPast())) {
                back();
                return made;
            }
        }
        return steps;
    };

    // Groups only grow when no value shrinks: then one look at the end tells whether one got past.
    const bool groupsEachStep = shrinks_ && !groups_.empty();
    int steps = 0;
    if (!shrinks_) {
        while (most - steps >= block) {
            keep();
            step(block);
            if (due()) {
                back();
                break;
            }
            steps += block;
        }
    }
    steps += stepsWhileQuiet(most - steps, groupsEachStep);
    if (!groupsEachStep && steps > 0 && groupPast()) {
        for (std::size_t i = 0; i < count; ++i) lane.now[i / lanes][i % lanes] = *once_[i].target;
        for (std::size_t i = 0; i < apartCount; ++i) apartNow[i] = *apart_[i].target;
        steps = stepsWhileQuiet(steps, true);
    }
    for (std::size_t i = 0; i < count; ++i) *once_[i].target = lane.now[i / lanes][i % lanes];
    for (std::size_t i = 0; i < apartCount; ++i) *apart_[i].target = apartNow[i];
    return steps;
}

int Steps::runAtOnce(int most) {
    const std::size_t count = once_.size();
    const std::size_t apartCount = apart_.size();
    // A value could still overflow to infinity, which its limit of infinity counts as reached.
    std::int64_t steps = most;
    for (const auto& value : once_) {
        steps = std::min(steps, sums::stepsToReach(*value.target, value.amount, value.limit, steps) - 1);
    }
    for (const auto& value : apart_) {
        const std::int64_t additions =
            sums::stepsToReach(*value.target, value.amount, value.limit, steps * value.repeats);
        steps = std::min(steps, (additions + value.repeats - 1) / value.repeats - 1);
    }
    // The values of a step, those grown once a step first; `advance` takes them `by` steps on.
    List<float> low(count + apartCount);
    List<float> high(count + apartCount);
    for (std::size_t i = 0; i < count; ++i) low[i] = *once_[i].target;
    for (std::size_t i = 0; i < apartCount; ++i) low[count + i] = *apart_[i].target;
    const auto advance = [&](const List<float>& from, std::int64_t by, List<float>& to) {
        for (std::size_t i = 0; i < count; ++i) to[i] = sums::addedTimes(from[i], once_[i].amount, by);
        for (std::size_t i = 0; i < apartCount; ++i) {
            to[count + i] = sums::addedTimes(from[count + i], apart_[i].amount, by * apart_[i].repeats);
        }
    };
    const auto pastAt = [&](const List<float>& values) {
        return anyGroupPast([&](std::size_t i) { return values[i]; }, values.data() + count);
    };
    if (!groups_.empty() && steps > 0) {
        advance(low, steps, high);
        if (pastAt(high)) {
            // No value shrinks, so neither does a group's sum: the first step past lies in (made, past].
            std::int64_t made = 0;
            std::int64_t past = steps;
            while (past - made > 1) {
                const std::int64_t middle = made + (past - made) / 2;
                advance(low, middle - made, high);
                if (pastAt(high)) {
                    past = middle;
                } else {
                    made = middle;
                    low.swap(high);
                }
            }
            steps = made;
        } else {
            low.swap(high);
        }
    } else {
        advance(low, steps, low);
    }
    for (std::size_t i = 0; i < count; ++i) *once_[i].target = low[i];
    for (std::size_t i = 0; i < apartCount; ++i) *apart_[i].target = low[count + i];
    return static_cast<int>(steps);
}

}  // namespace sums
