// The game calendar: real seconds become ticks, ticks days, days months and months
// years, at the rates and month lengths of the time content file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

    // Reads the rates and month lengths of the time content into plain values; the clock does
    // so by itself before its first step and whenever the content has been loaded again since.
    // Throws the JSON library's error for a missing key or month.
    void readCalendar(const nlohmann::json& time);

    GameWorldTime* mTimeObject;
    float currentElapsedSeconds = 0;       // not yet turned into a tick
    unsigned int currentElapsedTicks = 0;  // not yet turned into a day
    double totalElapsedSeconds = 0;        // all the time the clock has run, for timing fights

private:
    struct Calendar {
        float tickInSeconds = 0;
        unsigned int dayInTicks = 0;
        std::vector<unsigned int> daysInMonth;  // month 1 first
    };
    const Calendar& calendar();
    [[nodiscard]] unsigned int daysInMonth(const Calendar& calendar) const;
    void accumulate(double deltaTimeSeconds);
    // A tick due, a day or month run out: the calendar moves on (each at most one step).
    void turnCalendar(const Calendar& calendar);
    // Whether turnCalendar would change nothing: no tick due, the day and month within bounds.
    [[nodiscard]] bool settled(const Calendar& calendar) const;

    Calendar calendar_;
    bool calendarRead_ = false;
    std::uint64_t calendarGeneration_ = 0;  // the content's, when it was read
};

extern GameWorldTime gameTime;
extern TimeSystem timeSystem;

namespace util {

std::string getMonthName(const GameWorldTime& time);
std::string getSeason(const GameWorldTime& time);
// One line for display, e.g. "Day 3 of Seedwake, Year 1 (Spring)".
std::string formatDate(const GameWorldTime& time);

}  // namespace util
