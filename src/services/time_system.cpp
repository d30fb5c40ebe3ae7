#include "services/time_system.h"

#include <fmt/format.h>

#include "content/content.h"
#include "content/json_numbers.h"

GameWorldTime gameTime;
TimeSystem timeSystem{&gameTime};

namespace {

const json& calendarEntry(const GameWorldTime& time) {
    return timeJSON.at("calendar").at(std::to_string(time.currentMonth));
}

}  // namespace

TimeSystem::TimeSystem(GameWorldTime* timeObject) : mTimeObject(timeObject) {}

void TimeSystem::accumulate(double deltaTimeSeconds) {
    currentElapsedSeconds += static_cast<float>(deltaTimeSeconds);
    totalElapsedSeconds += deltaTimeSeconds;
}

void TimeSystem::update(double deltaTimeSeconds) {
    accumulate(deltaTimeSeconds);
    turnCalendar();
}

void TimeSystem::advance(double deltaTimeSeconds, int steps) {
    if (steps <= 0) return;
    const auto tickInSeconds = timeJSON.at("tick_in_seconds").get<float>();
    const auto dayInTicks = init::wholeNumber<unsigned int>(timeJSON.at("day_in_ticks"));
    const auto months = timeJSON.at("calendar").size();
    unsigned int month = mTimeObject->currentMonth;
    auto daysInMonth = init::wholeNumber<unsigned int>(calendarEntry(*mTimeObject).at("days_in_month"));
    // Whether turnCalendar would change nothing: no tick due and the calendar within its bounds
    // (the month's length read again when the month has changed).
    const auto settled = [&] {
        if (mTimeObject->currentMonth != month && mTimeObject->currentMonth <= months) {
            month = mTimeObject->currentMonth;
            daysInMonth = init::wholeNumber<unsigned int>(calendarEntry(*mTimeObject).at("days_in_month"));
        }
        return currentElapsedTicks < dayInTicks && mTimeObject->currentMonth == month &&
               mTimeObject->currentDay <= daysInMonth && mTimeObject->currentMonth <= months &&
               !(currentElapsedSeconds >= tickInSeconds);
    };
    bool calm = settled();
    for (int i = 0; i < steps; ++i) {
        accumulate(deltaTimeSeconds);
        // Between ticks turnCalendar would only compare: it runs where it may do something.
        if (!calm || currentElapsedSeconds >= tickInSeconds) {
            turnCalendar();
            calm = settled();
        }
    }
}

// Each step compares after the previous one has counted, so the last day of a month
// is shown as that day and the following step turns it into day 1 of the next.
void TimeSystem::turnCalendar() {
    const auto tickInSeconds = timeJSON.at("tick_in_seconds").get<float>();
    if (currentElapsedSeconds >= tickInSeconds) {
        currentElapsedSeconds -= tickInSeconds;
        ++currentElapsedTicks;
    }
    const auto dayInTicks = init::wholeNumber<unsigned int>(timeJSON.at("day_in_ticks"));
    if (currentElapsedTicks >= dayInTicks) {
        currentElapsedTicks -= dayInTicks;
        ++mTimeObject->currentDay;
    }
    if (mTimeObject->currentDay > init::wholeNumber<unsigned int>(calendarEntry(*mTimeObject).at("days_in_month"))) {
        mTimeObject->currentDay = 1;
        ++mTimeObject->currentMonth;
    }
    if (mTimeObject->currentMonth > timeJSON.at("calendar").size()) {
        mTimeObject->currentMonth = 1;
        ++mTimeObject->currentYear;
    }
}

namespace util {

std::string getMonthName(const GameWorldTime& time) { return calendarEntry(time).at("name").get<std::string>(); }

std::string getSeason(const GameWorldTime& time) { return calendarEntry(time).at("season").get<std::string>(); }

std::string formatDate(const GameWorldTime& time) {
    return fmt::format("Day {} of {}, Year {} ({})", time.currentDay, getMonthName(time), time.currentYear,
                       getSeason(time));
}

}  // namespace util
