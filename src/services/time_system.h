// The game calendar: real seconds become ticks, ticks days, days months and months
// years, at the rates and month lengths of the time content file.
#pragma once

#include <cstddef>
#include <string>

struct GameWorldTime {
    unsigned int currentDay = 1;    // 1-based
    unsigned int currentMonth = 1;  // 1-based, the calendar key in decimal
    unsigned int currentYear = 1;
};

class TimeSystem {
public:
    explicit TimeSystem(GameWorldTime* timeObject);

    // One frame of real time; produces at most one tick, so surplus time carries over.
    void update(double deltaTimeSeconds);
    // `steps` frames of update(deltaTimeSeconds), the very same arithmetic, looking at the
    // calendar only in the frames where a tick falls due.
    void advance(double deltaTimeSeconds, int steps);

    GameWorldTime* mTimeObject;
    float currentElapsedSeconds = 0;       // not yet turned into a tick
    unsigned int currentElapsedTicks = 0;  // not yet turned into a day
    double totalElapsedSeconds = 0;        // all the time the clock has run, for timing fights

private:
    // The time content's rates, the month's length that of the current month.
    struct Rates {
        float tickInSeconds;
        unsigned int dayInTicks;
        unsigned int daysInMonth;
        std::size_t months;
    };
    [[nodiscard]] Rates readRates() const;
    void accumulate(double deltaTimeSeconds);
    // A tick due, a day or month run out: the calendar moves on (each at most one step).
    void turnCalendar(const Rates& rates);
};

extern GameWorldTime gameTime;
extern TimeSystem timeSystem;

namespace util {

std::string getMonthName(const GameWorldTime& time);
std::string getSeason(const GameWorldTime& time);
// One line for display, e.g. "Day 3 of Seedwake, Year 1 (Spring)".
std::string formatDate(const GameWorldTime& time);

}  // namespace util
