#include "support/log_capture.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/base_sink.h>

namespace testsupport {
namespace {

class RecordingSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<LoggedLine> recorded() {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        lines_.push_back({msg.level, std::string(msg.payload.begin(), msg.payload.end())});
    }
    void flush_() override {}

private:
    std::vector<LoggedLine> lines_;
};

}  // namespace

// The other sinks are held at the logger's former level, so the console shows no more than before.
LogCapture::LogCapture() : sink_(std::make_shared<RecordingSink>()), savedLevel_(spdlog::default_logger()->level()) {
    auto& sinks = spdlog::default_logger()->sinks();
    for (const auto& sink : sinks) {
        savedSinkLevels_.push_back(sink->level());
        sink->set_level(std::max(sink->level(), savedLevel_));
    }
    sinks.push_back(sink_);
    spdlog::default_logger()->set_level(spdlog::level::trace);
}

LogCapture::~LogCapture() {
    auto& sinks = spdlog::default_logger()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
    for (std::size_t i = 0; i < sinks.size() && i < savedSinkLevels_.size(); ++i)
        sinks[i]->set_level(savedSinkLevels_[i]);
    spdlog::default_logger()->set_level(savedLevel_);
}

std::vector<LoggedLine> LogCapture::lines() const { return static_cast<RecordingSink&>(*sink_).recorded(); }

std::vector<std::string> LogCapture::texts(spdlog::level::level_enum level) const {
    std::vector<std::string> out;
    for (const auto& line : lines()) {
        if (line.level == level) out.push_back(line.text);
    }
    return out;
}

}  // namespace testsupport
