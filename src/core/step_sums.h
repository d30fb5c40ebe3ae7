// Values that only grow by a fixed amount each step (timers, state durations, blood lost),
// stepped together: how many steps pass before one of them reaches its limit, or a group of them
// its own, and those steps made. Each value gets the very additions, in the very order, that the
// steps taken one by one would give it, so the result is the same to the bit.
#pragma once

#include <cstddef>
#include <limits>

#include <boost/container/small_vector.hpp>

namespace sums {

class Steps {
public:
    static constexpr float never = std::numeric_limits<float>::infinity();

    // `value` grows by `amount`, `repeats` times a step; the step after which !(value < limit) is
    // the first that acts. A value added with no repeats only counts in its group.
    void add(float& value, float amount, float limit = never, int repeats = 1);
    // The values added from here to endGroup() form a group: the step after which their sum, taken
    // in the order they were added, is past `limit` (!(sum <= limit)) is the first that acts.
    void beginGroup();
    void endGroup(float limit);

    // Makes the steps, at most `most`, that come before the first one that acts; returns how many.
    int run(int most);

private:
    template <typename T>
    using List = boost::container::small_vector<T, 16>;
    // Values that grow once a step lie in lanes of four, added four at a time; the few added
    // several times a step lie apart.
    struct Value {
        float* target;
        float amount;
        float limit;
        int repeats;
    };
    enum class Kind { ONCE, APART, FIXED };
    struct Member {
        Kind kind;
        std::size_t index;   // into once_ or apart_
        const float* fixed;  // a value only read
    };
    struct Group {
        std::size_t first;  // members_[first, end)
        std::size_t end;
        float limit;
    };
    template <std::size_t Width>
    int runLanes(int most);
    // With no value that can shrink or reach a limit of its own, only a group stops the steps:
    // every value's run worked out at once (sums::addedTimes) and the first group past found
    // by halving, however many steps that is.
    int runAtOnce(int most);
    // Whether some group's sum is past its limit, the values that grow once a step read by index.
    template <typename Once>
    [[nodiscard]] bool anyGroupPast(const Once& once, const float* apart) const;

    List<Value> once_;
    List<Value> apart_;
    List<Member> members_;
    boost::container::small_vector<Group, 4> groups_;
    std::size_t groupStart_ = 0;
    bool groupOpen_ = false;
    bool shrinks_ = false;  // some amount is negative (or not a number)
    bool limited_ = false;  // some value has a limit of its own
};

}  // namespace sums
