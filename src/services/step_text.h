// A line of progress text and a fraction done, written by one thread and read by another
// (the loading worker's world-generation step, shown on the loading screen).
#pragma once

#include <atomic>
#include <mutex>
#include <string>

class StepText {
public:
    void set(std::string text);
    [[nodiscard]] std::string get() const;
    // 0 to 1; the loading screen's bar.
    void setProgress(float done) { progress_.store(done, std::memory_order_relaxed); }
    [[nodiscard]] float progress() const { return progress_.load(std::memory_order_relaxed); }

private:
    std::atomic<float> progress_{0};
    mutable std::mutex mutex_;
    std::string text_;
};
