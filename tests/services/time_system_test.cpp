/*
 * Tests the clock that turns frame time into ticks, days, months and years, and the helpers that
 * put the date into words. The clock adds up elapsed seconds, takes at most one tick per update
 * and carries day, month and year over by the rules in the global timeJSON. The fixture swaps in a
 * tiny calendar so that a whole year passes in six ticks, and restores the real one afterwards.
 * The last two tests use no fixture and look at the real globals and the shipped calendar file.
 */
#include <gtest/gtest.h>

#include "content/content.h"
#include "services/time_system.h"

namespace {

// Two short months: day = 2 ticks of 1 s; month 1 has 2 days, month 2 has 1 day.
class GameClock : public ::testing::Test {
protected:
    void SetUp() override {
        saved = timeJSON;
        timeJSON = json::parse(R"({"tick_in_seconds": 1.0, "day_in_ticks": 2, "calendar": {
            "1": {"name": "Firstmonth", "season": "Wet", "days_in_month": 2},
            "2": {"name": "Lastmonth", "season": "Dry", "days_in_month": 1}}})");
    }
    void TearDown() override { timeJSON = saved; }

    json saved;
    GameWorldTime time;
    // The clock is given the address of the date above and advances it in place, so tests read the
    // result from time.
    TimeSystem clock{&time};
};

struct Date {
    unsigned int day, month, year, ticks;
};

TEST_F(GameClock, EachSecondIsOneTickAndTheDateRollsOverAfterTheLastDay) {
    // One row per update of one second. Three days of two ticks each make up the year, so the
    // sixth row is back at day 1 of month 1, in year 2.
    const Date expected[] = {
        {1, 1, 1, 1}, {2, 1, 1, 0},  // the second tick completes day 1
        {2, 1, 1, 1}, {1, 2, 1, 0},  // day 3 of a 2-day month is day 1 of the next
        {1, 2, 1, 1}, {1, 1, 2, 0},  // after the last month the year turns
    };
    for (const auto& date : expected) {
        clock.update(1.0);
        EXPECT_EQ(time.currentDay, date.day);
        EXPECT_EQ(time.currentMonth, date.month);
        EXPECT_EQ(time.currentYear, date.year);
        EXPECT_EQ(clock.currentElapsedTicks, date.ticks);
    }
}

TEST_F(GameClock, ALongFrameStillYieldsOnlyOneTickAndKeepsTheSurplus) {
    clock.update(5.5);
    EXPECT_EQ(clock.currentElapsedTicks, 1u);
    EXPECT_FLOAT_EQ(clock.currentElapsedSeconds, 4.5f);
    // A frame of no length still takes a tick out of the 4.5 s left over. It is the second tick,
    // so day 1 ends, the tick count returns to 0 and 3.5 s remain for later updates.
    clock.update(0.0);
    EXPECT_EQ(clock.currentElapsedTicks, 0u);
    EXPECT_EQ(time.currentDay, 2u);
    EXPECT_FLOAT_EQ(clock.currentElapsedSeconds, 3.5f);
}

TEST_F(GameClock, AShortFrameAccumulatesUntilATickIsDue) {
    clock.update(0.6);
    EXPECT_EQ(clock.currentElapsedTicks, 0u);
    // The sum of 1.2 s covers one tick and leaves 0.2 s.
    clock.update(0.6);
    EXPECT_EQ(clock.currentElapsedTicks, 1u);
    EXPECT_NEAR(clock.currentElapsedSeconds, 0.2f, 1e-6);
}

TEST_F(GameClock, MonthNamesAndSeasonsComeFromTheEntryKeyedByTheMonthNumber) {
    // Ten months are needed because the keys are strings: "10" sorts directly after "1", so a
    // lookup by position would return the wrong month from 2 onwards.
    for (int month = 3; month <= 10; ++month) {
        timeJSON["calendar"][std::to_string(month)] = {
            {"name", "Month" + std::to_string(month)}, {"season", "S"}, {"days_in_month", 1}};
    }
    time.currentMonth = 10;
    EXPECT_EQ(util::getMonthName(time), "Month10");
    time.currentMonth = 2;
    EXPECT_EQ(util::getMonthName(time), "Lastmonth");
    EXPECT_EQ(util::getSeason(time), "Dry");
}

TEST_F(GameClock, TheDateLineShowsDayMonthYearAndSeason) {
    // The fields are day, month and year, in that order.
    time = {2, 1, 7};
    EXPECT_EQ(util::formatDate(time), "Day 2 of Firstmonth, Year 7 (Wet)");
}

TEST_F(GameClock, AMissingKeyRaisesTheJsonError) {
    timeJSON.erase("day_in_ticks");
    EXPECT_THROW(clock.update(1.0), json::out_of_range);
}

TEST(GameClockGlobals, TheGlobalClockDrivesTheGlobalDateFromDayOne) {
    // These checks hold only while gameTime still has its initial date, so a test that advances
    // the global clock must put it back.
    EXPECT_EQ(timeSystem.mTimeObject, &gameTime);
    EXPECT_EQ(gameTime.currentDay, 1u);
    EXPECT_EQ(gameTime.currentMonth, 1u);
    EXPECT_EQ(gameTime.currentYear, 1u);
}

TEST(CalendarContent, EveryMonthFromOneUpHasANameASeasonAndDays) {
    // The path is relative, so the tests have to run from the directory that contains assets.
    const auto calendar = init::readJSONFile("assets/raws/en/time.json");
    EXPECT_GT(calendar.at("tick_in_seconds").get<double>(), 0.0);
    EXPECT_GT(calendar.at("day_in_ticks").get<int>(), 0);
    const auto& months = calendar.at("calendar");
    ASSERT_GE(months.size(), 4u);
    for (std::size_t month = 1; month <= months.size(); ++month) {
        // Months must be numbered from "1" without gaps: a missing number makes at() throw, which
        // fails the test.
        const auto& entry = months.at(std::to_string(month));
        EXPECT_FALSE(entry.at("name").get<std::string>().empty());
        EXPECT_FALSE(entry.at("season").get<std::string>().empty());
        EXPECT_GT(entry.at("days_in_month").get<int>(), 0);
    }
}

}  // namespace
