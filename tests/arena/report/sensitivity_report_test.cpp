#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "arena/report/sensitivity_page.h"
#include "arena/report/sensitivity_report.h"
#include "support/browser_page.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using sensitivity::Effect;
using sensitivity::Verdict;

Effect placed(double estimate, double half) {
    Effect e;
    e.verdict = Verdict::PLACED;
    e.estimate = estimate;
    e.low = estimate - half;
    e.high = estimate + half;
    e.bound = std::abs(estimate) + half;
    e.mean = 76;
    e.elasticity = 100 * estimate / 76;
    e.elasticityLow = 100 * e.low / 76;
    e.elasticityHigh = 100 * e.high / 76;
    e.samples = 400;
    return e;
}

Effect none(double bound) {
    Effect e;
    e.verdict = Verdict::NO_EFFECT;
    e.bound = bound;
    e.low = -bound / 2;
    e.high = bound / 2;
    e.samples = 100;
    return e;
}

Effect open(double estimate) {
    Effect e = placed(estimate, 2 * std::abs(estimate));
    e.verdict = Verdict::UNDECIDED;
    return e;
}

// Four values on two measures, whose rankings differ: on the duration A, C, D (undecided), B;
// on the rate C first.
arena::SensitivityReport knownReport() {
    arena::SensitivityReport r;
    r.heading = {"Kelvaro arena sensitivity: seed 5, content assets", "  --set raws/en/x.json:/</script>=1"};
    r.notes = {"raws/en/x.json:/R: the step up is clipped <here>"};
    r.values = {{"raws/en/x.json:/A/chance", false, 0.2, 0.02, 0.02},
                {"raws/en/x.json:/B/chance", false, 0.4, 0.04, 0},
                {"raws/en/y.json:/*/chance", true, 1, 0.1, 0.1},
                {"raws/en/y.json:/D", false, 10, 1, 1}};
    r.measures = {{"fight duration (s)", "the duration", " s", false, 76, 0.19},
                  {"counters per 100 attacks", "the counters", " per 100", true, 12, 0.03}};
    r.startFights = 100;
    r.result.effects = {{placed(-3, 0.2), placed(0.1, 0.02)},
                        {none(0.1), none(0.02)},
                        {placed(0.5, 0.1), placed(-0.9, 0.1)},
                        {open(0.12), none(0.025)}};
    r.result.stages = {{0, 1, 0, 2, 200, 200, 0, 0, 1, 4}, {1, 0, 4, 8, 3000, 3200, 3, 2, 0, 0}};
    r.result.spent = 3200;
    return r;
}

std::vector<std::string> linesWith(const std::string& text, const std::string& what) {
    std::vector<std::string> found;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.find(what) != std::string::npos) found.push_back(line);
    }
    return found;
}

TEST(SensitivityReport, EachMeasureRanksItsValuesByTheSizeOfTheEffectAndSaysEachVerdict) {
    const std::string text = arena::formatSensitivity(knownReport());
    const auto ranked = linesWith(text, "raws/en/");
    ASSERT_GE(ranked.size(), 10U) << text;
    const std::vector<std::string> duration{
        "     1 raws/en/x.json:/A/chance  moves the duration by -3 s per +10% [-3.2, -2.8], -3.95% of it [-4.21, "
        "-3.68]  (400 fights a point)",
        "     2 raws/en/y.json:/*/chance  moves the duration by +0.5 s per +10% [+0.4, +0.6], +0.658% of it [+0.526, "
        "+0.789]  (400 fights a point)",
        "     3 raws/en/y.json:/D  undecided: +0.12 s per +10% [-0.12, +0.36]  (400 fights a point)",
        "     4 raws/en/x.json:/B/chance  no effect found: at most ±0.1 s per +10%  (100 fights a point)"};
    for (std::size_t k = 0; k < duration.size(); ++k) EXPECT_EQ(ranked[k + 2], duration[k]) << text;
    EXPECT_NE(ranked[6].find("1 raws/en/y.json:/*/chance  moves the counters by -0.9 per 100 per +10%"), std::string::npos)
        << text;
    EXPECT_NE(text.find("(each fight read by the rate's linearisation about the starting content)"), std::string::npos);
    EXPECT_NE(text.find("3300 fights in all"), std::string::npos) << "the starting content's fights counted in";
    const auto tune = linesWith(text, "  --");
    EXPECT_EQ(tune, (std::vector<std::string>{"  --set raws/en/x.json:/</script>=1",
                                              "  --param 'raws/en/x.json:/A/chance=0.1..0.3'",
                                              "  --scale 'raws/en/y.json:/*/chance=0.5..1.5'"}))
        << "only the values placed on some measure, as tune takes them";
}

TEST(SensitivityReport, TheCsvHasARowPerValueAndMeasureInTheRankingsOrder) {
    std::ostringstream out;
    arena::writeSensitivityCsv(out, knownReport());
    std::istringstream in(out.str());
    std::vector<std::string> rows;
    for (std::string line; std::getline(in, line);) rows.push_back(line);
    ASSERT_EQ(rows.size(), 9U);
    const auto columns = [](const std::string& row) { return std::count(row.begin(), row.end(), ','); };
    for (const auto& row : rows) EXPECT_EQ(columns(row), columns(rows.front())) << row;
    EXPECT_EQ(rows[1].substr(0, 45), "fight duration (s),1,raws/en/x.json:/A/chance");
    EXPECT_NE(rows[4].find(",no effect found,"), std::string::npos) << rows[4];
    EXPECT_EQ(rows[5].substr(0, 52), "counters per 100 attacks,1,raws/en/y.json:/*/chance,");
}

TEST(SensitivityReport, ARateReadByItsLinearisationSeesTheRatioNotTheCounts) {
    // The starting content: 10 counts in 100 attacks a fight, a rate of 10 per 100.
    const double rate = 10;
    const double exposure = 100;
    const auto meanOver = [&](const std::vector<std::pair<double, double>>& fights) {
        double sum = 0;
        for (const auto& [count, attacks] : fights) sum += arena::linearisedRate(rate, exposure, count, attacks);
        return sum / static_cast<double>(fights.size());
    };
    EXPECT_DOUBLE_EQ(meanOver({{10, 100}, {10, 100}}), 10);
    EXPECT_DOUBLE_EQ(meanOver({{5, 50}, {25, 250}}), 10) << "twice the attacks at the same rate: no change of the rate";
    EXPECT_DOUBLE_EQ(meanOver({{11, 100}, {12, 100}}), 11.5) << "the rate itself moved";
    EXPECT_NEAR(meanOver({{12, 110}, {12, 110}}), 100.0 * 12 / 110, 0.1) << "both: right to first order";
}

class SensitivityPage : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = testsupport::uniqueTempPath("kelvaro-sensitivity-page");
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

TEST_F(SensitivityPage, ThePageHoldsTheRankingEscapedAndATornadoAMeasure) {
    const auto r = knownReport();
    const std::string html = arena::sensitivityPageHtml(r, {"var vega;", "var vegaLite;", "var embed;"});
    EXPECT_EQ(arena::sensitivityChartIds(r), (std::vector<std::string>{"tornado-1", "tornado-2"}));
    EXPECT_NE(html.find("clipped &lt;here&gt;"), std::string::npos);
    EXPECT_EQ(html.find("/</script>=1"), std::string::npos) << "a note cannot end the page's script";
    EXPECT_NE(html.find("<td>no effect found: at most ±0.1 s per +10%</td>"), std::string::npos);
}

TEST_F(SensitivityPage, ABrowserDrawsEveryTornadoWithABarAValueWithoutAConsoleMessage) {
    const fs::path page = folder_ / "sensitivity.html";
    arena::writeSensitivityPage(page.string(), knownReport(), arena::loadChartScripts());
    testsupport::RenderedPage drawn;
    ASSERT_NO_FATAL_FAILURE(testsupport::renderPage(page, folder_, drawn));
    EXPECT_NE(drawn.dom.find("<body data-charts=\"drawn\""), std::string::npos) << drawn.dom.substr(0, 2000);
    EXPECT_EQ(drawn.log.find(":CONSOLE"), std::string::npos) << drawn.log;
    for (const char* id : {"tornado-1", "tornado-2"}) {
        const std::string chart = testsupport::chartPart(drawn.dom, id);
        EXPECT_EQ(testsupport::occurrences(chart, "aria-roledescription=\"bar\""), 4) << id << ": an interval a value";
        EXPECT_EQ(testsupport::occurrences(chart, "aria-roledescription=\"tick\""), 4 - (id[8] == '1' ? 1 : 2))
            << id << ": an estimate a value with an effect of its own";
    }
}

}  // namespace
