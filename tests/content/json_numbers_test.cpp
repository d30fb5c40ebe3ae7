/*
 * Checks that JSON numbers are cut to whole numbers, that values outside the target type throw,
 * and that the game clock passes such an error on.
 */
#include <stdexcept>

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/json_numbers.h"
#include "services/time_system.h"

namespace {

using nlohmann::json;

TEST(WholeNumbers, FractionsTruncateAndNumbersNoTypeCanHoldAreRefused) {
    EXPECT_EQ(init::wholeNumber<int>(json(20)), 20);
    EXPECT_EQ(init::wholeNumber<int>(json(20.9)), 20);
    // The range applies after truncation: -2147483648.5 becomes -2147483648, which int still
    // holds, just as -0.5 becomes 0 for unsigned.
    EXPECT_EQ(init::wholeNumber<int>(json(-2147483648.5)), -2147483647 - 1);
    EXPECT_EQ(init::wholeNumber<unsigned int>(json(-0.5)), 0u);
    EXPECT_EQ(init::wholeNumber<unsigned int>(json(4294967295.0)), 4294967295u);
    EXPECT_THROW(init::wholeNumber<int>(json(1e300)), std::out_of_range);
    EXPECT_THROW(init::wholeNumber<int>(json(2147483648.0)), std::out_of_range);
    EXPECT_THROW(init::wholeNumber<unsigned int>(json(-1.0)), std::out_of_range);
    EXPECT_THROW(init::wholeNumber<int>(json("20")), json::type_error);
}

TEST(WholeNumbers, ClockRefusesADayLengthNoCounterCanHold) {
    // timeJSON is global, so it is put back at the end; EXPECT_THROW catches what update throws,
    // so that line is reached.
    const json saved = timeJSON;
    timeJSON = {{"tick_in_seconds", 0.5},
                {"day_in_ticks", 1e300},
                {"calendar", {{"1", {{"name", "A"}, {"season", "B"}, {"days_in_month", 3}}}}}};
    GameWorldTime time;
    TimeSystem clock{&time};
    EXPECT_THROW(clock.update(1.0), std::out_of_range);
    timeJSON = saved;
}

}  // namespace
