/*
 * Checks how the message log is turned into plain text and HTML and how both are saved side by
 * side. One small sample log feeds the tests, and the files are compared with the output of
 * gui::logAsText and gui::logAsHtml, so the format is pinned once and the saving tests only check
 * that it reaches the disk. Tests that touch the disk work in a temporary folder of their own. The
 * last test saves the global log through gui::saveLogNow and has to put back the log and the
 * working directory it changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/html_text.h"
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
    // Decimal tag channels become two hex digits each, 0:0:255 to #0000ff, and the text between
    // tags stays outside the spans.
    EXPECT_NE(html.find("<div>Fight 1: <span style=\"color:#0000ff\">Ana Holt</span> against "
                        "<span style=\"color:#ff0000\">Bo Rask</span></div>\n"),
              std::string::npos)
        << html;
    EXPECT_NE(html.find("<div><span style=\"color:#00ffff\">Bo &lt;Rask&gt; &amp; &quot;Cal&quot; &#39;O&#39;</span>!</div>"),
              std::string::npos)
        << html;
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(html.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_EQ(util::escapeHtml("<a href='x'>&</a>"), "&lt;a href=&#39;x&#39;&gt;&amp;&lt;/a&gt;");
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
