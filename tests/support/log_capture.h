// Collects the messages written to the process-wide logger while it lives, at every level.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <spdlog/spdlog.h>

namespace testsupport {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Messages without time stamp or source, oldest first.
    [[nodiscard]] const std::vector<std::string>& lines() const;
    [[nodiscard]] std::vector<std::string> linesAt(spdlog::level::level_enum level) const;
    [[nodiscard]] bool contains(const std::string& line) const;
    [[nodiscard]] std::size_t count(const std::string& line) const;

private:
    class Sink;
    std::shared_ptr<Sink> sink_;
    spdlog::level::level_enum previousLevel_;
    std::vector<std::pair<spdlog::sink_ptr, spdlog::level::level_enum>> silenced_;  // the console, kept quiet meanwhile
};

}  // namespace testsupport
