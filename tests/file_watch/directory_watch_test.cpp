// The folder watch on real folders: each way an editor or a user changes a file is seen, a burst
// settles into one answer, a stop ends a wait, and a folder removed and made again is watched again.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <kelvaro_watch/directory_watch.h>

#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// Long enough never to run out on a busy machine: a wait that sees its change returns at once.
constexpr auto deadline = 10s;

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

class DirectoryWatchTest : public ::testing::Test {
protected:
    DirectoryWatchTest() : root_{testsupport::uniqueTempPath("kelvaro-watch")} {
        fs::create_directories(root_);
        write("data.json", "{}");
        write("other.json", "[]");
    }
    ~DirectoryWatchTest() override { fs::remove_all(root_); }

    void write(const std::string& name, const std::string& text) const { writeFile(root_ / name, text); }
    [[nodiscard]] std::string path(const std::string& name) const { return (root_ / name).string(); }
    [[nodiscard]] std::string folder() const { return root_.string(); }

    fs::path root_;
};

struct Edit {
    const char* how;
    std::function<void(const fs::path& root)> edit;
};

TEST_F(DirectoryWatchTest, EveryWayOfChangingAWatchedFileIsSeenAndOtherFilesAreNot) {
    const Edit edits[] = {
        {"written in place", [](const fs::path& root) { writeFile(root / "data.json", "{\"a\": 1}"); }},
        {"written beside and renamed over it",
         [](const fs::path& root) {
             writeFile(root / ".data.json.swp", "{\"a\": 2}");
             fs::rename(root / ".data.json.swp", root / "data.json");
         }},
        {"deleted", [](const fs::path& root) { fs::remove(root / "data.json"); }},
        {"made anew", [](const fs::path& root) { writeFile(root / "data.json", "{}"); }},
        {"renamed away", [](const fs::path& root) { fs::rename(root / "data.json", root / "x"); }},
    };
    watch::DirectoryWatch watch;
    watch.add(folder(), {"data.json"});
    for (const auto& [how, edit] : edits) {
        edit(root_);
        EXPECT_THAT(watch.waitUntilSettled(200ms, deadline), ElementsAre(path("data.json"))) << how;
    }
    write("other.json", "[1]");
    write("notes.txt", "an unwatched file");
    EXPECT_THAT(watch.wait(200ms), IsEmpty()) << "files not asked about are no change";
}

TEST_F(DirectoryWatchTest, ABurstOfWritesSettlesIntoOneAnswerNamingEachFile) {
    watch::DirectoryWatch watch;
    watch.add(folder(), {"data.json", "other.json"});
    std::promise<std::set<std::string>> answer;
    auto settled = answer.get_future();
    std::thread waiter([&] { answer.set_value(watch.waitUntilSettled(1s, deadline)); });
    for (int i = 0; i < 5; ++i) write(i % 2 == 0 ? "data.json" : "other.json", std::to_string(i));
    ASSERT_EQ(settled.wait_for(deadline), std::future_status::ready);
    waiter.join();
    EXPECT_EQ(settled.get(), (std::set<std::string>{path("data.json"), path("other.json")}));
    EXPECT_THAT(watch.wait(100ms), IsEmpty()) << "the burst was answered whole";
}

TEST_F(DirectoryWatchTest, StopEndsAWaitAtOnceAndEveryLaterOne) {
    watch::DirectoryWatch watch;
    watch.add(folder(), {"data.json"});
    auto waiting = std::async(std::launch::async, [&] { return watch.waitUntilSettled(50ms, 1h); });
    watch.stop();
    ASSERT_EQ(waiting.wait_for(deadline), std::future_status::ready) << "stop() did not end the wait";
    EXPECT_THAT(waiting.get(), IsEmpty());
    EXPECT_TRUE(watch.stopped());
    write("data.json", "{\"b\": 1}");
    EXPECT_THAT(watch.wait(1h), IsEmpty());
}

TEST_F(DirectoryWatchTest, AFolderRemovedAndMadeAgainIsWatchedAgain) {
    const fs::path inner = root_ / "raws";
    fs::create_directories(inner);
    std::ofstream(inner / "data.json") << "{}";
    watch::DirectoryWatch watch;
    watch.add(inner.string(), {"data.json"});
    const std::string watched = (inner / "data.json").string();

    fs::remove_all(inner);
    EXPECT_THAT(watch.waitUntilSettled(200ms, deadline), ElementsAre(watched)) << "the file went with its folder";
    fs::create_directories(inner);
    EXPECT_THAT(watch.waitUntilSettled(200ms, deadline), ElementsAre(watched)) << "the folder is back";
    std::ofstream(inner / "data.json") << "{\"c\": 1}";
    EXPECT_THAT(watch.waitUntilSettled(200ms, deadline), ElementsAre(watched)) << "and watched again";
}

TEST(DirectoryWatch, AFolderThatIsNotThereIsRefusedNamingIt) {
    watch::DirectoryWatch watch;
    try {
        watch.add("/nonexistent/kelvaro-folder");
        FAIL() << "no error";
    } catch (const std::system_error& e) {
        EXPECT_THAT(e.what(), testing::HasSubstr("/nonexistent/kelvaro-folder"));
    }
}

}  // namespace
