#include "content/logging.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <vector>

#include <fmt/format.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

namespace init {
namespace {

constexpr const char* logPattern = "[%Y-%m-%d %H:%M:%S.%e] [%l] [%s:%#] %v";
// A file is flushed about once a second of frames; the console flushes every line itself.
constexpr std::uint64_t framesBetweenFlushes = 60;

std::shared_ptr<RepeatFoldingSink> folding;
// The log file, when there is one; reports are written into it beside the log's lines.
spdlog::sink_ptr logFile;

// The name reports are sent under, so the file's formatter writes them as they are.
constexpr std::string_view reportName = "report";

class ReportFormatter final : public spdlog::formatter {
public:
    explicit ReportFormatter(std::unique_ptr<spdlog::formatter> lines) : lines_{std::move(lines)} {}
    void format(const spdlog::details::log_msg& msg, spdlog::memory_buf_t& dest) override {
        if (msg.logger_name == reportName) {
            dest.append(msg.payload.begin(), msg.payload.end());
            return;
        }
        lines_->format(msg, dest);
    }
    [[nodiscard]] std::unique_ptr<spdlog::formatter> clone() const override {
        return std::make_unique<ReportFormatter>(lines_->clone());
    }

private:
    std::unique_ptr<spdlog::formatter> lines_;
};

std::string keyOf(const spdlog::details::log_msg& msg) {
    return fmt::format("{}\x1f{}\x1f{}\x1f{}", static_cast<int>(msg.level),
                       msg.source.filename ? msg.source.filename : "", msg.source.line,
                       std::string_view(msg.payload.data(), msg.payload.size()));
}

}  // namespace

std::optional<std::string> logFileFromEnvironment() {
    const char* path = std::getenv("KELVARO_LOG_FILE");
    if (path == nullptr || *path == '\0') return std::nullopt;
    return std::string(path);
}

RepeatFoldingSink::RepeatFoldingSink(spdlog::sink_ptr out) : out_{std::move(out)} {}

RepeatFoldingSink::~RepeatFoldingSink() {
    for (const auto& [key, run] : runs_) {
        if (run.count > 1) tellStopped(run, "until the end");
    }
    out_->flush();
}

void RepeatFoldingSink::sink_it_(const spdlog::details::log_msg& msg) {
    auto key = keyOf(msg);
    if (const auto run = runs_.find(key); run != runs_.end()) {
        ++run->second.count;
        run->second.lastFrame = frame_;
        return;
    }
    out_->log(msg);
    // The message only views its text, so the run keeps a buffered copy for the summary written
    // later.
    runs_.emplace(std::move(key), Run{spdlog::details::log_msg_buffer(msg), frame_, frame_, 1});
}

void RepeatFoldingSink::tellStopped(const Run& run, const char* how) {
    // Both ends count: a run from frame 3 to frame 7 lasted 5 frames.
    const auto frames = run.lastFrame - run.firstFrame + 1;
    const auto text = fmt::format("{} (came {} times in {} frame{} in a row, {})",
                                  std::string_view(run.first.payload.data(), run.first.payload.size()), run.count,
                                  frames, frames == 1 ? "" : "s", how);
    spdlog::details::log_msg stopped(run.first.source, run.first.logger_name, run.first.level, text);
    out_->log(stopped);
}

void RepeatFoldingSink::endFrame() {
    // The summaries below go straight to out_, because logging through this sink would take the
    // same lock again.
    std::lock_guard<std::mutex> lock(mutex_);
    ++frame_;
    // A run lasts while its line comes in every frame: one that skipped the frame just ended is
    // over, and when it comes back it is written as new.
    std::vector<std::string> over;
    for (const auto& [key, run] : runs_) {
        // When frame 5 ends, frame_ becomes 6: a line last seen in 5 stays, one last seen in 4 is
        // over.
        if (run.lastFrame + 1 >= frame_) continue;
        if (run.count > 1) tellStopped(run, "stopped");
        over.push_back(key);
    }
    // Erased after the loop, since erasing inside it would invalidate the iterator it stands on.
    for (const auto& key : over) runs_.erase(key);
    if (frame_ % framesBetweenFlushes == 0) out_->flush();
}

void RepeatFoldingSink::flush_() { out_->flush(); }

void RepeatFoldingSink::set_pattern_(const std::string& pattern) {
    set_formatter_(std::make_unique<spdlog::pattern_formatter>(pattern));
}

void RepeatFoldingSink::set_formatter_(std::unique_ptr<spdlog::formatter> formatter) {
    out_->set_formatter(std::make_unique<ReportFormatter>(std::move(formatter)));
}

void setupLogging(spdlog::level::level_enum level, const std::optional<std::string>& file) {
    spdlog::sink_ptr out;
    if (file) {
        out = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(*file, logFileBytes, logFilesKept);
        logFile = out;
    } else {
        out = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
        logFile.reset();
    }
    folding = std::make_shared<RepeatFoldingSink>(out);
    spdlog::set_default_logger(std::make_shared<spdlog::logger>("", folding));
    spdlog::set_pattern(logPattern);
    spdlog::set_level(level);
}

void endLogFrame() {
    // Does nothing until setupLogging has run.
    if (folding) folding->endFrame();
}

void writeReport(std::string_view text) {
    // Only while the logger made with the file is the one in use (a test may have put another back).
    const auto& sinks = spdlog::default_logger()->sinks();
    const bool toFile = logFile && std::find(sinks.begin(), sinks.end(), folding) != sinks.end();
    if (!toFile) {
        std::cout << text << std::flush;
        return;
    }
    logFile->log(spdlog::details::log_msg(spdlog::source_loc{}, reportName, spdlog::level::info, text));
}

}  // namespace init
