#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <regex>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "core/html_text.h"
#include "ui/readable_colour.h"
#include "ui/log_export.h"
#include "ui/message_log.h"

namespace {

namespace fs = std::filesystem;

// Three entries for three concerns: line breaks inside an entry, two colours in one line, and the
// characters that HTML needs escaped.
std::vector<util::TextLogEntry> smallLog() {
    return {util::processText("Welcome.\nPress space.\n"),
            util::processText("Fight 1: [color:0:0:255]Ana Holt[/color] against [color:255:0:0]Bo Rask[/color]"),
            util::processText("[color:0:255:255]Bo <Rask> & \"Cal\" 'O'[/color]!")};
}

std::string contentOf(const fs::path& path) {
    // Binary mode leaves line endings as they are on disk. A file that cannot be opened gives an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The folder carries the name of the running test, so two tests of this fixture do not
        // meet in one folder.
        root = fs::temp_directory_path() /
               ("kelvaro-log-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left; a leftover file would change the
        // names the saves choose.
        fs::remove_all(root);
        fs::create_directories(root);
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST(LogExport, TheTextHasOneLinePerEntryWithTheTagsStripped) {
    EXPECT_EQ(gui::logAsText(smallLog()),
              "Welcome. Press space.\n"
              "Fight 1: Ana Holt against Bo Rask\n"
              "Bo <Rask> & \"Cal\" 'O'!\n");
}

TEST(LogExport, TheHtmlKeepsTheColoursAndEscapesTheText) {
    const auto html = gui::logAsHtml(smallLog());
    EXPECT_NE(html.find("<div>Welcome. Press space.</div>\n"), std::string::npos);
    EXPECT_NE(html.find("<div><span style=\"color:#00ffff\">Bo &lt;Rask&gt; &amp; &quot;Cal&quot; &#39;O&#39;</span>!</div>"),
              std::string::npos)
        << "a colour that reads stays as it is: " << html;
    EXPECT_NE(html.find(">Ana Holt</span> against <span style=\"color:#"), std::string::npos) << html;
    EXPECT_EQ(html.find("#0000ff"), std::string::npos) << "the dark blue is lightened as in the window: " << html;
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(util::escapeHtml("<a href='x'>&</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&lt;/a&gt;");
}

ImVec4 fromHex(const std::string& hex) {
    const auto channel = [&](int i) { return static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255; };
    return {channel(0), channel(1), channel(2), 1};
}

// Every text colour a saved page uses, as written in it, and the page's background.
struct PageColours {
    ImVec4 background;
    std::vector<std::string> texts;
};

PageColours coloursOf(const std::string& html) {
    const std::regex background{"background:(#[0-9a-f]{6})"};
    const std::regex text{"color:(#[0-9a-f]{6})"};
    PageColours page;
    std::smatch found;
    if (std::regex_search(html, found, background)) page.background = fromHex(found[1]);
    for (auto it = std::sregex_iterator(html.begin(), html.end(), text); it != std::sregex_iterator(); ++it) {
        page.texts.push_back((*it)[1]);
    }
    return page;
}

// The colour table as shipped, the narration's own tag colours and a sweep of all the others,
// each as the only colour of a saved line.
TEST(LogExport, EveryColourOfTheSavedPageReadsOnItsBackgroundAsInTheWindow) {
    std::vector<std::string> lines = {"[color:0:0:255]attacker[/color]", "[color:255:0:0]defender[/color]",
                                      "[color:0:255:0]source[/color]",   "[color:0:124:124]target[/color]",
                                      "[color:255:0:128]state[/color]",  "[color:255:215:0]chapter[/color]",
                                      "[color:160:160:160]seed[/color]"};
    std::ifstream in("assets/raws/en/colors.json");
    ASSERT_TRUE(in) << "run from the source folder";
    const auto table = nlohmann::json::parse(in);
    ASSERT_GT(table.size(), 40u);
    for (const auto& entry : table) {
        lines.push_back(fmt::format("[color:{}:{}:{}]{}[/color]", entry.at("r").get<std::string>(),
                                    entry.at("g").get<std::string>(), entry.at("b").get<std::string>(),
                                    entry.at("name").get<std::string>()));
    }
    for (int r = 0; r <= 255; r += 51) {
        for (int g = 0; g <= 255; g += 51) {
            for (int b = 0; b <= 255; b += 51) lines.push_back(fmt::format("[color:{}:{}:{}]x[/color]", r, g, b));
        }
    }
    std::vector<util::TextLogEntry> log;
    for (const auto& line : lines) log.push_back(util::processText(line));
    const auto page = coloursOf(gui::logAsHtml(log));
    ASSERT_EQ(page.texts.size(), lines.size() + 1) << "the page's own text colour, then one a line";
    for (std::size_t i = 0; i < page.texts.size(); ++i) {
        const auto contrast = gui::readable::contrast(fromHex(page.texts[i]), page.background);
        EXPECT_GE(contrast, gui::readable::minimumContrast) << page.texts[i] << (i > 0 ? " for " + lines[i - 1] : "");
    }
}

TEST(LogExport, FileNamesCarryTheDateAndTime) {
    const auto stem = gui::logFileStem(0);
    // Only the length and the first digits of the year are checked: time 0 falls on 31 December
    // 1969 in zones west of Greenwich, and "19" fits both years.
    EXPECT_EQ(stem.size(), std::string("kelvaro-1970-01-01-000000").size());
    EXPECT_EQ(stem.rfind("kelvaro-19", 0), 0u) << stem;
}

TEST_F(LogFolder, SavingCreatesTheFolderAndWritesBothFiles) {
    const auto saved = gui::saveLog(smallLog(), root / "logs", "kelvaro-test");
    ASSERT_TRUE(saved.ok) << saved.message;
    EXPECT_EQ(saved.text, root / "logs" / "kelvaro-test.txt");
    EXPECT_EQ(contentOf(saved.text), gui::logAsText(smallLog()));
    EXPECT_EQ(contentOf(saved.html), gui::logAsHtml(smallLog()));
    EXPECT_NE(saved.message.find(saved.text.string()), std::string::npos) << "the log says where it wrote";
}

TEST_F(LogFolder, ASaveNeverOverwritesAnEarlierOne) {
    const std::vector<util::TextLogEntry> earlier{util::processText("the first save")};
    const auto first = gui::saveLog(earlier, root, "kelvaro-same-second");
    // Same stem again: the plain name is taken, so the second save becomes -2. The lone html file
    // then blocks -3 for the pair, and the third save lands on -4.
    const auto second = gui::saveLog(smallLog(), root, "kelvaro-same-second");
    std::ofstream(root / "kelvaro-same-second-3.html") << "an html file alone also holds its name";
    const auto third = gui::saveLog(smallLog(), root, "kelvaro-same-second");
    ASSERT_TRUE(first.ok && second.ok && third.ok) << second.message << third.message;
    EXPECT_EQ(second.text, root / "kelvaro-same-second-2.txt");
    EXPECT_EQ(second.html, root / "kelvaro-same-second-2.html");
    EXPECT_EQ(third.text, root / "kelvaro-same-second-4.txt");
    // The earlier log differs from the sample, so an overwritten first save would show here.
    EXPECT_EQ(contentOf(first.text), gui::logAsText(earlier));
    EXPECT_EQ(contentOf(first.html), gui::logAsHtml(earlier));
    EXPECT_EQ(contentOf(second.text), gui::logAsText(smallLog()));
}

TEST_F(LogFolder, AFolderThatCannotBeMadeIsReportedNotThrown) {
    // A regular file holds the name "logs", so no folder can be created there.
    std::ofstream(root / "logs") << "a file where the folder should be";
    const auto saved = gui::saveLog(smallLog(), root / "logs", "kelvaro-test");
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message.find("Could not save the log"), std::string::npos) << saved.message;
    EXPECT_NE(saved.message.find((root / "logs").string()), std::string::npos) << saved.message;
}

TEST_F(LogFolder, AFileThatCannotBeOpenedIsReported) {
    fs::create_directories(root / "logs" / "kelvaro-test.txt");  // a folder in the text file's place
    const auto saved = gui::saveLog(smallLog(), root / "logs", "kelvaro-test");
    EXPECT_FALSE(saved.ok);
    EXPECT_NE(saved.message.find("kelvaro-test.txt"), std::string::npos) << saved.message;
}

TEST_F(LogFolder, SavingFromTheGameTellsTheLogAndCarriesOn) {
    const auto savedLog = gui::textLog;
    const auto cwd = fs::current_path();
    // saveLogNow takes no folder, and the names it uses are relative, so the working directory is
    // moved into the test's folder to keep the files out of the real one.
    fs::current_path(root);
    std::ofstream("logs") << "in the way";
    const auto failed = gui::saveLogNow();
    // With the blocking file gone, the same call can create the folder and succeed.
    fs::remove("logs");
    const auto written = gui::saveLogNow();
    // Everything global is put back before the first check, since a failed ASSERT leaves the test
    // at once. The log is copied first for the checks below.
    fs::current_path(cwd);
    const auto lines = gui::textLog;
    gui::textLog = savedLog;
    gui::updateTextLogScroll = false;
    EXPECT_FALSE(failed.ok);
    ASSERT_TRUE(written.ok) << written.message;
    ASSERT_EQ(lines.size(), savedLog.size() + 2);
    EXPECT_EQ(lines[lines.size() - 2].text, failed.message);
    EXPECT_EQ(lines.back().text, written.message);
    // The returned path is relative to the folder the save ran in, so it is joined to root now
    // that the working directory is back.
    EXPECT_NE(contentOf(root / written.text).find(failed.message), std::string::npos)
        << "the failure line is in the log that was saved next";
}

}  // namespace
