#include "services/time_system.h"

#include <stdexcept>

#include <fmt/format.h>

#include "content/content.h"
#include "content/json_numbers.h"

GameWorldTime gameTime;
TimeSystem timeSystem{&gameTime};

namespace {

const json& calendarEntry(const json& time, unsigned int month) {
    return time.at("calendar").at(std::to_string(month));
}

}  // namespace

TimeSystem::TimeSystem(GameWorldTime* timeObject) : mTimeObject(timeObject) {}

void TimeSystem::readCalendar(const json& time) {
    Calendar read;
    read.tickInSeconds = time.at("tick_in_seconds").get<float>();
    read.dayInTicks = init::wholeNumber<unsigned int>(time.at("day_in_ticks"));
    const auto months = time.at("calendar").size();
    for (std::size_t month = 1; month <= months; ++month) {
        read.daysInMonth.push_back(
            init::wholeNumber<unsigned int>(calendarEntry(time, static_cast<unsigned int>(month)).at("days_in_month")));
    }
    calendar_ = std::move(read);
    calendarRead_ = true;
    calendarGeneration_ = init::contentGeneration();
}

const TimeSystem::Calendar& TimeSystem::calendar() {
    if (!calendarRead_ || calendarGeneration_ != init::contentGeneration()) readCalendar(timeJSON);
    return calendar_;
}

unsigned int TimeSystem::daysInMonth(const Calendar& calendar) const {
    const auto month = mTimeObject->currentMonth;
    if (month < 1 || month > calendar.daysInMonth.size()) {
        throw std::out_of_range(fmt::format("time.json: the calendar has no month {}", month));
    }
    return calendar.daysInMonth[month - 1];
}

void TimeSystem::accumulate(double deltaTimeSeconds) {
    currentElapsedSeconds += static_cast<float>(deltaTimeSeconds);
    totalElapsedSeconds += deltaTimeSeconds;
}

void TimeSystem::update(double deltaTimeSeconds) {
    const auto& rates = calendar();
    accumulate(deltaTimeSeconds);
    turnCalendar(rates);
}

bool TimeSystem::settled(const Calendar& calendar) const {
    const auto month = mTimeObject->currentMonth;
    return currentElapsedTicks < calendar.dayInTicks && month >= 1 && month <= calendar.daysInMonth.size() &&
           mTimeObject->currentDay <= calendar.daysInMonth[month - 1] &&
           !(currentElapsedSeconds >= calendar.tickInSeconds);
}

void TimeSystem::advance(double deltaTimeSeconds, int steps) {
    if (steps <= 0) return;
    const auto& rates = calendar();
    bool calm = settled(rates);
    for (int i = 0; i < steps; ++i) {
        if (calm) {
            // Between ticks turnCalendar would only compare: the frames add up their time.
            const auto amount = static_cast<float>(deltaTimeSeconds);
            float elapsed = currentElapsedSeconds;
            double total = totalElapsedSeconds;
            for (; i < steps; ++i) {
                elapsed += amount;
                total += deltaTimeSeconds;
                if (elapsed >= rates.tickInSeconds) break;
            }
            currentElapsedSeconds = elapsed;
            totalElapsedSeconds = total;
            if (i == steps) return;
        } else {
            accumulate(deltaTimeSeconds);
        }
        turnCalendar(rates);
        calm = settled(rates);
    }
}

// Each step compares after the previous one has counted, so the last day of a month
// is shown as that day and the following step turns it into day 1 of the next.
void TimeSystem::turnCalendar(const Calendar& calendar) {
    if (currentElapsedSeconds >= calendar.tickInSeconds) {
        currentElapsedSeconds -= calendar.tickInSeconds;
        ++currentElapsedTicks;
    }
    if (currentElapsedTicks >= calendar.dayInTicks) {
        currentElapsedTicks -= calendar.dayInTicks;
        ++mTimeObject->currentDay;
    }
    if (mTimeObject->currentDay > daysInMonth(calendar)) {
        mTimeObject->currentDay = 1;
        ++mTimeObject->currentMonth;
    }
    if (mTimeObject->currentMonth > calendar.daysInMonth.size()) {
        mTimeObject->currentMonth = 1;
        ++mTimeObject->currentYear;
    }
}

namespace util {

std::string getMonthName(const GameWorldTime& time) {
    return calendarEntry(timeJSON, time.currentMonth).at("name").get<std::string>();
}

std::string getSeason(const GameWorldTime& time) {
    return calendarEntry(timeJSON, time.currentMonth).at("season").get<std::string>();
}

std::string formatDate(const GameWorldTime& time) {
    return fmt::format("Day {} of {}, Year {} ({})", time.currentDay, getMonthName(time), time.currentYear,
                       getSeason(time));
}

}  // namespace util
