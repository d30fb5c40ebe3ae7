/*
 * Swaps the default logger's sinks for one that appends each message to a vector shared with the
 * recorder, and lowers the level to trace so that the logger filters nothing out by severity. The
 * queries read that vector in logging order. Destruction puts the saved sinks and level back, so
 * recorders that overlap must end in reverse order.
 */
#include "support/log_recorder.h"

#include <algorithm>
#include <mutex>

#include <spdlog/sinks/base_sink.h>

namespace testsupport {
namespace {

class CollectingSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit CollectingSink(std::shared_ptr<std::vector<LoggedLine>> lines) : lines_{std::move(lines)} {}

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        // The payload is a view that is valid only during this call, so the text is copied.
        lines_->push_back({msg.level, std::string(msg.payload.begin(), msg.payload.end())});
    }
    void flush_() override {}

private:
    std::shared_ptr<std::vector<LoggedLine>> lines_;
};

}  // namespace

// The old sinks and level are saved in the initializers, before the body replaces them. They are
// read through logger_, so it must stay declared ahead of them.
LogRecorder::LogRecorder()
    : logger_{spdlog::default_logger()},
      savedSinks_{logger_->sinks()},
      savedLevel_{logger_->level()},
      lines_{std::make_shared<std::vector<LoggedLine>>()} {
    logger_->sinks() = {std::make_shared<CollectingSink>(lines_)};
    logger_->set_level(spdlog::level::trace);
}

LogRecorder::~LogRecorder() {
    logger_->sinks() = savedSinks_;
    logger_->set_level(savedLevel_);
}

const std::vector<LoggedLine>& LogRecorder::lines() const { return *lines_; }

std::vector<std::string> LogRecorder::texts() const {
    std::vector<std::string> out;
    for (const auto& line : *lines_) out.push_back(line.text);
    return out;
}

std::size_t LogRecorder::count(const std::string& text) const {
    return static_cast<std::size_t>(
        std::count_if(lines_->begin(), lines_->end(), [&](const LoggedLine& line) { return line.text == text; }));
}

// A negative from starts at 0, and one past the end gives -1. With messages a, b, a, looking for a
// from 1 gives 2.
long LogRecorder::find(const std::string& fragment, long from) const {
    for (auto i = static_cast<std::size_t>(std::max(from, 0L)); i < lines_->size(); ++i) {
        if ((*lines_)[i].text.find(fragment) != std::string::npos) return static_cast<long>(i);
    }
    return -1;
}

void LogRecorder::clear() { lines_->clear(); }

}  // namespace testsupport
