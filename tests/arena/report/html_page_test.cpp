/*
 * Checks the comparison page twice over: as text, for escaping and for the charts it decides to
 * show, and as drawn by a browser, for the marks each chart ends up with. The browser tests first
 * write a page into the fixture's own folder, then render it, and look into single charts only
 * after the body is marked as drawn. Marks are counted by their aria-roledescription attributes in
 * the resulting DOM, so the expected numbers follow from the sizes of the lists in the made-up
 * page.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>


#include "arena/commands/arena_tool.h"
#include "arena/report/html_page.h"
#include "support/browser_page.h"

namespace {

namespace fs = std::filesystem;

// A small page whose charts have known numbers of marks.
arena::ComparisonPage knownPage() {
    arena::ComparisonPage page;
    page.notes = {"2 fights a side, seed 1", "candidate: --set raws/en/x.json:/A/0/chance=0.5"};
    // The third number is the second minus the first, as in 0.55 - 0.3 = 0.25, and the two after
    // it enclose it. Two rows are flagged as changed and one is not, which the counts in the
    // page's text and the points of the "changed" chart rely on.
    page.measures = {{"BLEEDING entered per fight", 0.3, 0.55, 0.25, 0.1, 0.4, 0.001, true, "outcomes and totals", 0.08, ""},
                     {"fight duration (s)", 77.3, 64.7, -12.6, -15.0, -10.2, 0.0001, true, "primary", 2.0, "sequential"},
                     {"draws (share)", 0, 0, 0, -0.01, 0.01, 1, false, "outcomes and totals", 0.02, ""}};
    for (const char* side : {"baseline", "candidate"}) {
        page.shares.push_back({"side A wins", side, 0.43, 0.38, 0.48});
        page.shares.push_back({"side B wins", side, 0.57, 0.52, 0.62});
        // A share of zero still has to get its bar and interval, or the outcome chart would hold
        // four of each and not six.
        page.shares.push_back({"draws", side, 0, 0, 0.01});
    }
    page.baselineDurations = {60, 70, 75, 80, 90, 101};
    page.candidateDurations = {50, 58, 64, 66, 72, 80};
    page.sweepParameter = "raws/en/x.json:/A/0/chance";
    page.sweepMeasure = "change of the mean fight duration (s)";
    page.sweep = {{0.1, 0, -1, 1}, {0.2, -4, -6, -2}, {0.3, -9, -11, -7}, {0.4, -13, -15, -11}};
    return page;
}

class PageFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device device;
        // A random number in the name keeps test processes that run at the same time out of each
        // other's folder.
        folder_ = fs::temp_directory_path() / ("kelvaro-page-" + std::to_string(device()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        // The overload with an error code does not throw on a file system error, so a failed
        // clean-up does not fail the test.
        fs::remove_all(folder_, ignored);
    }

    // Results come back through parameters because gtest's fatal assertions need a function that
    // returns void. On a failure dom and log stay as they were, and only this function is left, so
    // callers wrap the call in ASSERT_NO_FATAL_FAILURE themselves.
    void render(const fs::path& page, std::string& dom, std::string& log) const {
        testsupport::RenderedPage drawn;
        ASSERT_NO_FATAL_FAILURE(testsupport::renderPage(page, folder_, drawn));
        dom = drawn.dom;
        log = drawn.log;
    }

    fs::path folder_;
};

TEST_F(PageFolder, ThePageHoldsItsDataEscapedAndItsScriptsInline) {
    arena::ComparisonPage page = knownPage();
    page.measures[0].name = "<b>wins & \"losses\"";
    page.notes.push_back("</script><script>alert(1)</script>");
    // One library carries a closing script tag inside a string, which an HTML parser would take
    // for the end of the element.
    const std::string html = arena::comparisonPageHtml(page, {"var vega = '</script>';", "var vegaLite;", "var embed;"});
    EXPECT_NE(html.find("&lt;b&gt;wins &amp; &quot;losses&quot;"), std::string::npos);
    EXPECT_EQ(html.find("<td><b>wins"), std::string::npos);
    // In a JavaScript string \/ means /, so the library still sees the same text.
    EXPECT_NE(html.find("var vega = '<\\/script>';"), std::string::npos) << "a script cannot end the element early";
    EXPECT_EQ(html.find("alert(1)</script>"), std::string::npos);
    EXPECT_NE(html.find("2 of 3 measures changed"), std::string::npos);
    EXPECT_NE(html.find("No change detected in 1 measures"), std::string::npos);
    EXPECT_EQ(arena::chartIds(page), (std::vector<std::string>{"outcomes", "durations", "changed", "sweep"}));

    // The last two charts depend on the data: without sweep values and changed measures their ids
    // go, and so must the sweep's element in the page.
    page.sweep.clear();
    for (auto& m : page.measures) m.changed = false;
    const std::string quiet = arena::comparisonPageHtml(page, {});
    EXPECT_EQ(arena::chartIds(page), (std::vector<std::string>{"outcomes", "durations"}));
    EXPECT_NE(quiet.find("No measure changed."), std::string::npos);
    EXPECT_EQ(quiet.find("id=\"sweep\""), std::string::npos);

    // The message is checked as well as the type, since it has to point the user to the setup
    // script.
    try {
        arena::loadChartScripts((folder_ / "none").string());
        ADD_FAILURE() << "loaded a library that is not there";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("scripts/setup"), std::string::npos) << e.what();
    }
}

using testsupport::chartPart;

int count(const std::string& text, const std::string& what) { return testsupport::occurrences(text, what); }

TEST_F(PageFolder, ABrowserDrawsEveryChartWithoutAConsoleMessage) {
    const fs::path page = folder_ / "page.html";
    arena::writeComparisonPage(page.string(), knownPage(), arena::loadChartScripts());
    std::string dom;
    std::string log;
    ASSERT_NO_FATAL_FAILURE(render(page, dom, log));

    // Checked before the marks, because a page whose charts failed would otherwise show up only as
    // wrong counts. The message is cut to 2000 characters as the DOM includes the inlined
    // libraries.
    EXPECT_NE(dom.find("<body data-charts=\"drawn\""), std::string::npos) << dom.substr(0, 2000);
    EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << log;
    const std::string outcomes = chartPart(dom, "outcomes");
    EXPECT_EQ(count(outcomes, "aria-roledescription=\"bar\""), 6) << "three outcomes, two sides";
    EXPECT_EQ(count(outcomes, "aria-roledescription=\"rule mark\""), 6) << "an interval on each bar";
    // A lower bound, since the number of bars depends on how the six durations of each side are
    // binned.
    EXPECT_GE(count(chartPart(dom, "durations"), "aria-roledescription=\"bar\""), 4) << "bins of both sides";
    EXPECT_EQ(count(chartPart(dom, "changed"), "aria-roledescription=\"point\""), 2) << "the two changed measures";
    const std::string sweep = chartPart(dom, "sweep");
    EXPECT_EQ(count(sweep, "aria-roledescription=\"point\""), 4) << "one point a value";
    EXPECT_EQ(count(sweep, "aria-roledescription=\"line mark\""), 1);
    EXPECT_EQ(count(sweep, "aria-roledescription=\"errorband\""), 1);
}

// The page of a real, small comparison with a sweep: the candidate's first fighter a master,
// so the outcome shares and the changed measures have something to show.
TEST_F(PageFolder, APageFromARealComparisonDraws) {
    const fs::path page = folder_ / "compare.html";
    std::ostringstream out;
    std::ostringstream err;
    // Few fights in a small world with a short time limit keep the run small. The sweep lists
    // three values, hence three points below.
    const std::vector<std::string> arguments{
        "compare", "--fights", "6", "--seed", "5", "--world", "30x32", "--time-limit", "150", "--quiet",
        "--candidate-skill-a", "1000", "--report", page.string(), "--sweep",
        "raws/en/combat_action_to_state_map.json:/THRUST_INFICT_DAMAGE/BLEEDING/chance=0.1,0.35,0.9"};
    ASSERT_EQ(arena::runArenaTool(arguments, out, err), 0) << err.str();
    std::string dom;
    std::string log;
    ASSERT_NO_FATAL_FAILURE(render(page, dom, log));
    EXPECT_NE(dom.find("<body data-charts=\"drawn\""), std::string::npos) << dom.substr(0, 2000);
    EXPECT_EQ(log.find(":CONSOLE"), std::string::npos) << log;
    EXPECT_NE(dom.find("skill A 1000"), std::string::npos);
    // Exact even for simulated fights: the number of bars comes from outcomes and sides, not from
    // which outcomes occurred.
    EXPECT_EQ(count(chartPart(dom, "outcomes"), "aria-roledescription=\"bar\""), 6) << "three outcomes, two sides";
    EXPECT_GE(count(chartPart(dom, "durations"), "aria-roledescription=\"bar\""), 2);
    EXPECT_EQ(count(chartPart(dom, "sweep"), "aria-roledescription=\"point\""), 3) << "one point a value";
}

}  // namespace
