// Collects the messages the process-wide logger writes while it lives, instead of
// printing them, so a test can check which diagnostic lines were written and in what order.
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

class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    [[nodiscard]] const std::vector<LoggedLine>& lines() const;
    [[nodiscard]] std::vector<std::string> texts() const;
    // Messages equal to `text`, counted.
    [[nodiscard]] std::size_t count(const std::string& text) const;
    // Index of the first message at or after `from` that contains `fragment`, or -1.
    [[nodiscard]] long find(const std::string& fragment, long from = 0) const;
    void clear();

private:
    std::shared_ptr<spdlog::logger> logger_;
    std::vector<spdlog::sink_ptr> savedSinks_;
    spdlog::level::level_enum savedLevel_;
    std::shared_ptr<std::vector<LoggedLine>> lines_;
};

}  // namespace testsupport
