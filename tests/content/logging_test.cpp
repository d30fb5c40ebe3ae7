/*
 * Sends messages through init::RepeatFoldingSink frame by frame and compares what comes out with
 * the lines expected. fold() puts a logger in front of the folding sink, logs a frame's messages,
 * calls endFrame() and, when the frames are through, returns what the Collecting sink behind it
 * gathered. The last test takes the other road: init::setupLogging and init::endLogFrame work on
 * spdlog's default logger, which belongs to the whole process, so the test saves it first and puts
 * it back before reading the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <spdlog/sinks/base_sink.h>

#include "content/logging.h"

namespace {

namespace fs = std::filesystem;

// base_sink holds its mutex while it calls sink_it_, so adding to lines needs no lock here; fold()
// reads them once the logger is gone.
class Collecting final : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::string> lines;

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        spdlog::memory_buf_t formatted;
        formatter_->format(msg, formatted);
        lines.emplace_back(formatted.data(), formatted.size() - 1);  // without the newline
    }
    void flush_() override {}
};

struct Said {
    int line;  // source line: the same text from two places is two different lines
    std::string text;
};

// Each frame's messages through a folding sink, then its end; what reached the output.
std::vector<std::string> fold(const std::vector<std::vector<Said>>& frames) {
    // Declared outside the inner block so that it outlives the folding sink. Destroying that sink
    // is what writes the "until the end" lines, and they must be in before lines is returned.
    auto out = std::make_shared<Collecting>();
    {
        auto folding = std::make_shared<init::RepeatFoldingSink>(out);
        spdlog::logger logger("test", folding);
        logger.set_pattern("%l %#: %v");
        // A logger starts at info, which would drop these debug messages before they reach the
        // sink.
        logger.set_level(spdlog::level::trace);
        for (const auto& frame : frames) {
            for (const auto& said : frame) {
                logger.log(spdlog::source_loc{"driver.cpp", said.line, "f"}, spdlog::level::debug, said.text);
            }
            folding->endFrame();
        }
    }
    return out->lines;
}

std::vector<std::vector<Said>> repeat(int frames, const std::vector<Said>& each) {
    return std::vector<std::vector<Said>>(static_cast<std::size_t>(frames), each);
}

TEST(LogFolding, ALineComingEveryFrameIsWrittenWhenItStartsAndWhenItStops) {
    auto frames = repeat(100, {{47, "No target found for combatant 5"}});
    for (int i = 0; i < 100; ++i) frames[static_cast<std::size_t>(i)].push_back({60, "turn " + std::to_string(i)});
    frames.push_back({{60, "quiet"}});
    frames.push_back({{47, "No target found for combatant 5"}});
    const auto lines = fold(frames);
    ASSERT_EQ(lines.size(), 1u + 100u + 1u + 1u + 1u);
    EXPECT_EQ(lines[0], "debug 47: No target found for combatant 5");
    EXPECT_EQ(lines[1], "debug 60: turn 0") << "every other message is kept";
    EXPECT_EQ(lines[100], "debug 60: turn 99");
    EXPECT_EQ(lines[101], "debug 60: quiet");
    // The run is known to have stopped once a frame ends without the message, so the notice
    // follows that frame's own "quiet".
    EXPECT_EQ(lines[102], "debug 47: No target found for combatant 5 (came 100 times in 100 frames in a row, stopped)");
    EXPECT_EQ(lines[103], "debug 47: No target found for combatant 5") << "after a pause it is new again";
}

TEST(LogFolding, OnlyRepeatsInFramesInARowAreFolded) {
    struct Case {
        const char* what;
        std::vector<std::vector<Said>> frames;
        std::vector<std::string> expected;
    };
    // Messages and frames are counted apart, hence 2 times in 1 frame. With a gap after each "a"
    // the run is a single message, and that gets no notice.
    const std::vector<Case> cases = {
        {"every other frame", {{{1, "a"}}, {}, {{1, "a"}}, {}, {{1, "a"}}}, {"debug 1: a", "debug 1: a", "debug 1: a"}},
        {"twice in one frame", {{{1, "a"}, {1, "a"}}, {}}, {"debug 1: a", "debug 1: a (came 2 times in 1 frame in a row, stopped)"}},
        {"same text from another line", {{{1, "a"}, {2, "a"}}, {{1, "a"}, {2, "a"}}, {}},
         {"debug 1: a", "debug 2: a", "debug 1: a (came 2 times in 2 frames in a row, stopped)",
          "debug 2: a (came 2 times in 2 frames in a row, stopped)"}},
        {"still coming at the end", repeat(3, {{1, "a"}}), {"debug 1: a", "debug 1: a (came 3 times in 3 frames in a row, until the end)"}},
        {"two lines each frame", repeat(2, {{1, "a"}, {1, "b"}}),
         {"debug 1: a", "debug 1: b", "debug 1: a (came 2 times in 2 frames in a row, until the end)",
          "debug 1: b (came 2 times in 2 frames in a row, until the end)"}},
    };
    for (const auto& c : cases) {
        auto lines = fold(c.frames);
        // Runs still going at the end are told in no particular order.
        if (lines.size() > 2) std::sort(lines.begin() + 2, lines.end());
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}

TEST(LogFolding, TheLogGoesToTheFileTheEnvironmentNames) {
    const auto previous = spdlog::default_logger();
    const auto path = fs::temp_directory_path() / "kelvaro-logging-test.log";
    fs::remove(path);
    init::setupLogging(spdlog::level::info, path.string());
    for (int frame = 0; frame < 3; ++frame) {
        SPDLOG_INFO("every frame");
        init::endLogFrame();
    }
    // A frame without the message ends the run, so the notice says "stopped" and is written while
    // the logger still exists.
    init::endLogFrame();
    // The file is read back through a separate stream, so buffered lines have to be on disk by
    // then.
    spdlog::default_logger()->flush();
    spdlog::set_default_logger(previous);
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    fs::remove(path);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("] [info] [logging_test.cpp:"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("every frame (came 3 times in 3 frames in a row, stopped)"), std::string::npos) << lines[1];
}

}  // namespace
