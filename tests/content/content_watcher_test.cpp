// The content watcher on a copy of the shipped tree, its thread and inotify for real: files are
// changed as users and editors change them, and the decisions are waited for within a deadline.
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/content_check.h"
#include "content/content_watcher.h"
#include "support/assets_copy.h"

namespace {

using namespace std::chrono_literals;
using live_content::ContentWatcher;
using live_content::Decision;
using nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;
using testsupport::Save;

constexpr auto deadline = 20s;
// Long beside the few microseconds between two writes of one test, so they settle as one change.
constexpr auto settle = 300ms;
const std::string wounds = "raws/en/combat_attack_wounds_map.json";
const std::string elbowChange =
    "content changed: 1 value in raws/en/combat_attack_wounds_map.json: /STRIKE_ELBOW/woundTypes/1/chance 0.2 → 0.4";

void raiseElbowCut(json& document) { document["STRIKE_ELBOW"]["woundTypes"][1]["chance"] = 0.4; }

class ContentWatcherTest : public ::testing::Test {
protected:
    // The documents of the copy as the game would have loaded them.
    [[nodiscard]] live_content::Documents loaded() const {
        return live_content::parse(root(), live_content::readBytes(root(), live_content::contentFiles("en")));
    }
    void watch(live_content::Documents running) {
        watcher_ = std::make_unique<ContentWatcher>(root(), "en", std::move(running), check, settle);
        waitUntilConsidered(1);  // the first look, at the files as loaded
    }
    void watch() { watch(loaded()); }
    [[nodiscard]] std::string root() const { return copy_.root().string(); }

    void waitUntilConsidered(int count) const {
        const auto until = std::chrono::steady_clock::now() + deadline;
        while (watcher_->considered() < count) {
            ASSERT_LT(std::chrono::steady_clock::now(), until) << "the watcher never looked at the change";
            std::this_thread::sleep_for(10ms);
        }
    }
    Decision nextDecision() const {
        const auto until = std::chrono::steady_clock::now() + deadline;
        for (;;) {
            auto decisions = watcher_->decisions();
            if (!decisions.empty()) {
                EXPECT_EQ(decisions.size(), 1u) << "one change, one decision";
                return std::move(decisions.front());
            }
            if (std::chrono::steady_clock::now() > until) {
                ADD_FAILURE() << "no decision within the deadline";
                return {};
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    // Problems with the copy's folder left out.
    [[nodiscard]] std::vector<std::string> problems(const Decision& decision) const {
        std::vector<std::string> lines;
        for (const auto& problem : decision.problems) {
            auto line = content_check::describe(problem);
            if (line.starts_with(root() + "/")) line.erase(0, root().size() + 1);
            lines.push_back(line);
        }
        return lines;
    }

    static std::vector<content_check::Problem> check(const std::string& at) { return content_check::checkContent(at); }

    testsupport::AssetsCopy copy_;
    std::unique_ptr<ContentWatcher> watcher_;
};

TEST_F(ContentWatcherTest, AChangedValueWrittenInPlaceOrRenamedOverIsTakenWithWhatChanged) {
    for (const auto save : {Save::IN_PLACE, Save::BY_RENAME}) {
        watch();
        copy_.edit(wounds, raiseElbowCut, save);
        const auto decision = nextDecision();
        EXPECT_FALSE(decision.refused()) << testing::PrintToString(problems(decision));
        EXPECT_THAT(decision.lines, ElementsAre(elbowChange));
        ASSERT_TRUE(decision.documents.contains(wounds));
        EXPECT_EQ(decision.documents.size(), 1u) << "only the changed file is swapped";
        EXPECT_EQ(decision.documents.at(wounds)["STRIKE_ELBOW"]["woundTypes"][1]["chance"], 0.4);
        ASSERT_TRUE(decision.bytes.contains(wounds) && decision.bytes.at(wounds));
        EXPECT_EQ(*decision.bytes.at(wounds), copy_.text(wounds)) << "the bytes accepted are the file as saved";
        EXPECT_TRUE(decision.bytes.contains("config.json")) << "every file, not only the changed one";
        copy_.edit(wounds, [](json& d) { d["STRIKE_ELBOW"]["woundTypes"][1]["chance"] = 0.2; }, save);
        EXPECT_THAT(nextDecision().lines, ElementsAre(testing::HasSubstr("chance 0.4 → 0.2")))
            << "a change back after it was taken is a change too";
    }
}

TEST_F(ContentWatcherTest, ASaveThatChangesNoValueDecidesNothing) {
    watch();
    const auto original = copy_.text(wounds);
    struct Case {
        const char* what;
        std::function<void()> save;
    };
    const Case cases[] = {
        {"the same bytes again", [&] { copy_.writeText(wounds, original); }},
        {"the same bytes by rename", [&] { copy_.writeText(wounds, original, Save::BY_RENAME); }},
        {"other spacing", [&] { copy_.writeText(wounds, json::parse(original).dump(4)); }},
    };
    int looks = watcher_->considered();
    for (const auto& [what, save] : cases) {
        save();
        waitUntilConsidered(++looks);
        EXPECT_THAT(watcher_->decisions(), IsEmpty()) << what;
    }
    // A file the game does not read is not looked at: the real change after it is all there is.
    copy_.writeText("raws/en/notes.json", "{broken");
    copy_.edit(wounds, raiseElbowCut);
    EXPECT_THAT(nextDecision().lines, ElementsAre(elbowChange));
    EXPECT_EQ(watcher_->considered(), looks + 1);
}

// The check is held until the file has been changed back, so the change is gone before it is decided.
TEST_F(ContentWatcherTest, AFileChangedAndChangedBackWhileCheckedDecidesNothing) {
    std::promise<void> checking;
    std::promise<void> changedBack;
    auto released = changedBack.get_future().share();
    bool first = true;
    watcher_ = std::make_unique<ContentWatcher>(
        root(), "en", loaded(),
        [&](const std::string& at) {
            if (!std::exchange(first, false)) {
                checking.set_value();
                released.wait();
            }
            return check(at);
        },
        settle);
    waitUntilConsidered(1);
    const auto original = copy_.text(wounds);
    copy_.edit(wounds, raiseElbowCut);
    ASSERT_EQ(checking.get_future().wait_for(deadline), std::future_status::ready);
    copy_.writeText(wounds, original);
    changedBack.set_value();
    waitUntilConsidered(3);
    EXPECT_THAT(watcher_->decisions(), IsEmpty());
}

TEST_F(ContentWatcherTest, ABrokenOrMissingFileIsRefusedNamingItUntilAGoodSave) {
    watch();
    const auto original = copy_.text(wounds);
    copy_.writeText(wounds, original.substr(0, original.size() / 2));
    auto refused = nextDecision();
    ASSERT_TRUE(refused.refused());
    EXPECT_THAT(problems(refused), ElementsAre(MatchesRegex(
                                       "raws/en/combat_attack_wounds_map\\.json: \\(whole file\\): .*line [0-9]+.*")));
    EXPECT_THAT(refused.documents, IsEmpty());

    copy_.edit("raws/en/colors.json", [](json& colors) { colors[0]["r"] = "1"; });
    EXPECT_TRUE(nextDecision().refused()) << "still broken: another file's good save takes nothing";

    std::filesystem::remove(copy_.root() / "raws/en/eng_synonyms.json");
    EXPECT_THAT(problems(nextDecision()), testing::Contains("raws/en/eng_synonyms.json: (whole file): missing file"));

    copy_.writeText("raws/en/eng_synonyms.json", "{\"hit\": [\"smack\"]}");
    copy_.writeText(wounds, original);
    const auto mended = nextDecision();
    EXPECT_FALSE(mended.refused());
    EXPECT_THAT(mended.lines, testing::SizeIs(2)) << "both files changed since the content was last taken";
    EXPECT_THAT(mended.lines, testing::Each(testing::StartsWith("content changed: ")));
}

TEST_F(ContentWatcherTest, ARefusalUndoneToTheTakenContentEndsWithNothingToTake) {
    watch();
    const auto original = copy_.text(wounds);
    copy_.writeText(wounds, "{");
    ASSERT_TRUE(nextDecision().refused());
    copy_.writeText(wounds, original);
    const auto undone = nextDecision();
    EXPECT_FALSE(undone.refused());
    EXPECT_THAT(undone.lines, IsEmpty());
    EXPECT_THAT(undone.documents, IsEmpty());
}

TEST_F(ContentWatcherTest, AValueOnlyStartUpAppliesIsToldAndNotTaken) {
    watch();
    copy_.edit("config.json", [](json& config) { config["world_data"]["width"] = 64; });
    const auto decision = nextDecision();
    EXPECT_THAT(decision.lines, ElementsAre("content changed: 1 value in config.json: /world_data/width 128 → 64 "
                                            "(applies at the next start)"));
    EXPECT_THAT(decision.documents, IsEmpty());
}

TEST_F(ContentWatcherTest, AChangeSavedWhileTheGameLoadedIsTakenAtTheFirstLook) {
    auto running = loaded();
    running.at(wounds)["STRIKE_ELBOW"]["woundTypes"][1]["chance"] = 0.4;  // the game loaded it before the save
    watcher_ = std::make_unique<ContentWatcher>(root(), "en", std::move(running), check, settle);
    const auto decision = nextDecision();
    EXPECT_THAT(decision.lines, ElementsAre(testing::HasSubstr("/STRIKE_ELBOW/woundTypes/1/chance 0.4 → 0.2")));
}

}  // namespace
