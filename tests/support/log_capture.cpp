/*
 * Swaps the default logger's output for an in-memory sink while the object lives, then puts the
 * logger back as it was. The queries read what the sink has stored.
 */
#include "support/log_capture.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <spdlog/sinks/base_sink.h>

namespace testsupport {

class LogCapture::Sink : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Grows in step with `levels`: the same index in both is one message.
    std::vector<std::string> lines;
    std::vector<spdlog::level::level_enum> levels;

protected:
    // base_sink calls this with its mutex held. The payload is only a view, so the text is copied.
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines.emplace_back(msg.payload.begin(), msg.payload.end());
        levels.push_back(msg.level);
    }
    void flush_() override {}
};

LogCapture::LogCapture() : sink_{std::make_shared<Sink>()}, previousLevel_{spdlog::default_logger()->level()} {
    // Existing sinks are silenced before the new one joins, or it would be switched off too.
    for (const auto& sink : spdlog::default_logger()->sinks()) {
        silenced_.emplace_back(sink, sink->level());
        sink->set_level(spdlog::level::off);
    }
    spdlog::default_logger()->sinks().push_back(sink_);
    spdlog::default_logger()->set_level(spdlog::level::trace);
}

LogCapture::~LogCapture() {
    auto& sinks = spdlog::default_logger()->sinks();
    // The sink is matched by pointer, so others added meanwhile stay.
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    spdlog::default_logger()->set_level(previousLevel_);
    for (const auto& [sink, level] : silenced_) sink->set_level(level);
}

const std::vector<std::string>& LogCapture::lines() const { return sink_->lines; }

std::vector<std::string> LogCapture::linesAt(spdlog::level::level_enum level) const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < sink_->lines.size(); ++i) {
        if (sink_->levels[i] == level) out.push_back(sink_->lines[i]);
    }
    return out;
}

// Matches a whole message, not a part of one.
bool LogCapture::contains(const std::string& line) const { return count(line) > 0; }

std::size_t LogCapture::count(const std::string& line) const {
    return static_cast<std::size_t>(std::count(sink_->lines.begin(), sink_->lines.end(), line));
}

}  // namespace testsupport
