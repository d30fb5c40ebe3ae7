#include <cstdint>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "content/content.h"
#include "content/json_numbers.h"
#include "services/time_system.h"

namespace {

using nlohmann::json;

TEST(WholeNumbers, FractionsTruncateAndNumbersNoTypeCanHoldAreRefused) {
    EXPECT_EQ(init::wholeNumber<int>(json(20)), 20);
    EXPECT_EQ(init::wholeNumber<int>(json(20.9)), 20);
    EXPECT_EQ(init::wholeNumber<int>(json(-2147483648.5)), -2147483647 - 1);
    EXPECT_EQ(init::wholeNumber<unsigned int>(json(-0.5)), 0u);
    EXPECT_EQ(init::wholeNumber<unsigned int>(json(4294967295.0)), 4294967295u);
    EXPECT_EQ(init::wholeNumber<std::uint32_t>(json(4294967295u)), 4294967295u);
    EXPECT_EQ(init::wholeNumber<std::int64_t>(json(-9223372036854775807 - 1)), -9223372036854775807 - 1);
    EXPECT_THROW(init::wholeNumber<int>(json("20")), json::type_error);
    EXPECT_THROW(init::wholeNumber<int>(json(true)), std::invalid_argument);
}

// Whole numbers in the JSON text, which the library would wrap into the type, are refused
// as floats past its range are: the seed 4294967299 is no seed 3.
TEST(WholeNumbers, EveryNumberPastTheTypesRangeIsRefusedWhateverItsSpelling) {
    const std::vector<std::pair<const char*, std::function<void(const json&)>>> cases = {
        {"1e300", [](const json& v) { init::wholeNumber<int>(v); }},
        {"2147483648.0", [](const json& v) { init::wholeNumber<int>(v); }},
        {"-1.0", [](const json& v) { init::wholeNumber<unsigned int>(v); }},
        {"2147483648", [](const json& v) { init::wholeNumber<int>(v); }},
        {"-2147483649", [](const json& v) { init::wholeNumber<int>(v); }},
        {"4294967299", [](const json& v) { init::wholeNumber<std::uint32_t>(v); }},
        {"-1", [](const json& v) { init::wholeNumber<std::uint32_t>(v); }},
        {"18446744073709551615", [](const json& v) { init::wholeNumber<std::int64_t>(v); }},
        {"-9223372036854775808", [](const json& v) { init::wholeNumber<std::uint64_t>(v); }},
    };
    for (const auto& [text, convert] : cases) EXPECT_THROW(convert(json::parse(text)), std::out_of_range) << text;
}

// Files the arena writes hold whole numbers only: one written with a fraction or an exponent
// was not written by it.
TEST(WholeNumbers, WhereFractionsAreRefusedEveryFloatIs) {
    for (const char* text : {"20.5", "20.0", "2e1", "-0.0"}) {
        EXPECT_THROW(init::wholeNumber<int>(json::parse(text), init::Fractions::REFUSED), std::invalid_argument)
            << text;
    }
    EXPECT_EQ(init::wholeNumber<int>(json::parse("20"), init::Fractions::REFUSED), 20);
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
