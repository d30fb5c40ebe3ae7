#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "arena/report/tune_page.h"
#include "support/browser_page.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A tuning of two parameters and two targets, five evaluations, with known numbers of marks.
arena::TuneReport knownReport() {
    arena::TuneReport r;
    r.heading = {"Kelvaro arena tune: seed 5, content assets", "  --set raws/en/x.json:/</script>=1"};
    r.parameters = {{"x1", "factor on 3 values of raws/en/x.json:/*/chance", 0.5, 2, 0.5, 1.4, 1, {"clipped <here>"},
                     {"raws/en/x.json:/A/chance=0.3"}},
                    {"x2", "raws/en/y.json:/B/chance", 0, 1, 0, 1, 0.2, {}, {"raws/en/y.json:/B/chance=0.25"}}};
    r.targets = {{"fight duration (s)", 66, 0.66}, {"states entered per fight: BLEEDING", 0.4, 0.02}};
    r.seed = 5;
    r.share = 0.7;
    r.result.method = tuning::Method::BOBYQA;
    const std::vector<std::pair<tuning::Point, int>> points{
        {{1, 0.2}, 100}, {{1.2, 0.2}, 100}, {{1, 0.3}, 100}, {{1.1, 0.25}, 400}, {{1.12, 0.25}, 400}};
    long long spent = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        spent += points[k].second;
        const double d = 70 - 4 * static_cast<double>(k);
        r.result.evaluations.push_back({points[k].first, 0, points[k].second, k < 3 ? 0 : 1, spent,
                                        {{d, d - 1, d + 1, {}}, {0.3 + 0.02 * k, 0.28 + 0.02 * k, 0.32 + 0.02 * k, {}}}});
    }
    r.result.point = points.back().first;
    r.result.samples = 400;
    r.result.spent = spent;
    r.result.targets = {{tuning::Verdict::MET, {66.1, 65.8, 66.4, {}}, {}},
                        {tuning::Verdict::UNREACHABLE, {0.38, 0.37, 0.39, {}}, {{1, true}}}};
    r.validationSeed = 6;
    r.validationFights = 400;
    r.validated = {{66.2, 65.6, 66.8}, {0.37, 0.35, 0.39}};
    return r;
}

class TunePage : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::uniqueTempPath("kelvaro-tune-page");
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

TEST_F(TunePage, ThePageHoldsItsTablesEscapedAndAChartForEachTargetAndParameter) {
    const arena::TuneReport r = knownReport();
    const std::string html = arena::tunePageHtml(r, {}, {"var vega;", "var vegaLite;", "var embed;"});
    EXPECT_EQ(arena::tuneChartIds(r),
              (std::vector<std::string>{"paths", "distance", "response-1-1", "response-1-2", "response-2-1",
                                        "response-2-2"}));
    EXPECT_NE(html.find("clipped &lt;here&gt;"), std::string::npos);
    EXPECT_EQ(html.find("/</script>=1"), std::string::npos) << "a note cannot end the page's script";
    EXPECT_NE(html.find("not reachable together with the other targets: the closest value the search found, with x2 at "
                        "its upper bound 1"),
              std::string::npos)
        << "the page says of a target what the text says";
    EXPECT_NE(html.find("<td>met by the value, not by all of its interval</td>"), std::string::npos)
        << "the duration is met on fresh fights, its interval reaching past the tolerance";
    EXPECT_NE(html.find("<td>not met by the value, though its interval reaches the tolerance</td>"), std::string::npos)
        << "the share is not";
    EXPECT_NE(html.find("--set &#39;raws/en/x.json:/A/chance=0.3&#39;"), std::string::npos);
}

TEST_F(TunePage, ABrowserDrawsEveryChartWithoutAConsoleMessage) {
    const fs::path page = folder_ / "tune.html";
    const arena::TuneReport r = knownReport();
    arena::writeTunePage(page.string(), r, {}, arena::loadChartScripts());
    testsupport::RenderedPage drawn;
    // A fatal failure in the helper leaves only the helper, so without this macro the test would
    // go on with a page that was not drawn.
    ASSERT_NO_FATAL_FAILURE(testsupport::renderPage(page, folder_, drawn));
    EXPECT_NE(drawn.dom.find("<body data-charts=\"drawn\""), std::string::npos) << drawn.dom.substr(0, 2000);
    EXPECT_EQ(drawn.log.find(":CONSOLE"), std::string::npos) << drawn.log;
    const std::string paths = testsupport::chartPart(drawn.dom, "paths");
    EXPECT_EQ(testsupport::occurrences(paths, "aria-roledescription=\"line mark\""), 2) << "a path a parameter";
    EXPECT_EQ(testsupport::occurrences(testsupport::chartPart(drawn.dom, "distance"), "aria-roledescription=\"point\""), 5)
        << "a point an evaluation";
    for (const char* id : {"response-1-1", "response-1-2", "response-2-1", "response-2-2"}) {
        const std::string response = testsupport::chartPart(drawn.dom, id);
        EXPECT_EQ(testsupport::occurrences(response, "aria-roledescription=\"point\""), 5) << id;
        // One rectangle for the whole chart, however many evaluations there are.
        EXPECT_EQ(testsupport::occurrences(response, "aria-roledescription=\"rect mark\""), 1) << id << ": the tolerance";
    }
}

}  // namespace
