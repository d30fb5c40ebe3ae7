// Records what the default logger writes while it lives, at every level, for tests of
// diagnostic lines.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

namespace testsupport {

struct LoggedLine {
    spdlog::level::level_enum level;
    std::string text;
};

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LoggedLine> lines() const;
    [[nodiscard]] std::vector<std::string> texts(spdlog::level::level_enum level) const;

private:
    std::shared_ptr<spdlog::sinks::sink> sink_;
    spdlog::level::level_enum savedLevel_;
    std::vector<spdlog::level::level_enum> savedSinkLevels_;
};

}  // namespace testsupport
