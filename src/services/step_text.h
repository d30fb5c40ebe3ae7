// A line of progress text written by one thread and read by another (the loading
// worker's world-generation step, shown on the loading screen).
#pragma once

#include <mutex>
#include <string>

class StepText {
public:
    void set(std::string text);
    [[nodiscard]] std::string get() const;

private:
    mutable std::mutex mutex_;
    std::string text_;
};
