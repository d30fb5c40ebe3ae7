// The one process-wide logger: time stamp, level, source file and line. A line that comes again
// frame after frame is written when it starts and, with how many times it came, when it stops;
// the log goes to the console, or to a rotating file when KELVARO_LOG_FILE names one, and so
// do the diagnostic reports that would otherwise be printed on standard output.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <spdlog/details/log_msg_buffer.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

namespace init {

// A rotating log file holds at most this much before it is renamed and a new one begun...
constexpr std::size_t logFileBytes = 20 * 1024 * 1024;
// ...and this many renamed ones are kept besides it.
constexpr std::size_t logFilesKept = 3;

// The path in the environment variable KELVARO_LOG_FILE, if set and not empty.
std::optional<std::string> logFileFromEnvironment();

// Makes the folding logger the default one, writing to `file` (rotating) or else to stdout.
void setupLogging(spdlog::level::level_enum level = spdlog::level::trace,
                  const std::optional<std::string>& file = logFileFromEnvironment());

// The frame loop's beat for the folding of repeated lines; does nothing before setupLogging.
void endLogFrame();

// A diagnostic report written as it is, without time or level: into the log file when the log
// goes to one (KELVARO_LOG_FILE), else to standard output.
void writeReport(std::string_view text);

// Passes each message on to `out`, except a repeat of one already passed on in this frame or
// the one before (same level, source line and text): repeats are counted, and when a frame
// goes by without it, one line with the count says it stopped.
class RepeatFoldingSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit RepeatFoldingSink(spdlog::sink_ptr out);
    ~RepeatFoldingSink() override;
    RepeatFoldingSink(const RepeatFoldingSink&) = delete;
    RepeatFoldingSink& operator=(const RepeatFoldingSink&) = delete;

    void endFrame();

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override;
    void flush_() override;
    void set_pattern_(const std::string& pattern) override;
    void set_formatter_(std::unique_ptr<spdlog::formatter> formatter) override;

private:
    struct Run {
        spdlog::details::log_msg_buffer first;
        std::uint64_t firstFrame = 0;
        std::uint64_t lastFrame = 0;
        std::uint64_t count = 0;
    };
    void tellStopped(const Run& run, const char* how);

    spdlog::sink_ptr out_;
    std::unordered_map<std::string, Run> runs_;
    std::uint64_t frame_ = 0;
};

}  // namespace init
