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
    turnCalendar(readRates());
}

TimeSystem::Rates TimeSystem::readRates() const {
    return {timeJSON.at("tick_in_seconds").get<float>(), init::wholeNumber<unsigned int>(timeJSON.at("day_in_ticks")),
            init::wholeNumber<unsigned int>(calendarEntry(*mTimeObject).at("days_in_month")),
            timeJSON.at("calendar").size()};
}

void TimeSystem::advance(double deltaTimeSeconds, int steps) {
    if (steps <= 0) return;
    unsigned int month = mTimeObject->currentMonth;
    Rates rates = readRates();
    // Whether turnCalendar would change nothing: no tick due and the calendar within its bounds
    // (the month's length read again when the month has changed).
    const auto settled = [&] {
        if (mTimeObject->currentMonth != month && mTimeObject->currentMonth <= rates.months) {
            month = mTimeObject->currentMonth;
            rates.daysInMonth = init::wholeNumber<unsigned int>(calendarEntry(*mTimeObject).at("days_in_month"));
        }
        return currentElapsedTicks < rates.dayInTicks && mTimeObject->currentMonth == month &&
               mTimeObject->currentDay <= rates.daysInMonth && mTimeObject->currentMonth <= rates.months &&
               !(currentElapsedSeconds >= rates.tickInSeconds);
    };
    bool calm = settled();
    for (int i = 0; i < steps; ++i) {
        accumulate(deltaTimeSeconds);
        // Between ticks turnCalendar would only compare: it runs where it may do something.
        if (!calm || currentElapsedSeconds >= rates.tickInSeconds) {
            turnCalendar(rates);
            calm = settled();
        }
    }
}

// Each step compares after the previous one has counted, so the last day of a month
// is shown as that day and the following step turns it into day 1 of the next.
void TimeSystem::turnCalendar(const Rates& rates) {
    if (currentElapsedSeconds >= rates.tickInSeconds) {
        currentElapsedSeconds -= rates.tickInSeconds;
        ++currentElapsedTicks;
    }
    if (currentElapsedTicks >= rates.dayInTicks) {
        currentElapsedTicks -= rates.dayInTicks;
        ++mTimeObject->currentDay;
    }
    if (mTimeObject->currentDay > rates.daysInMonth) {
        mTimeObject->currentDay = 1;
        ++mTimeObject->currentMonth;
    }
    if (mTimeObject->currentMonth > rates.months) {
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
