#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/report/tune_report.h"

namespace {

arena::TuneReport reportWith(int targets) {
    arena::TuneReport r;
    r.parameters = {{"x1", "raws/en/x.json:/A/chance", 0, 1, 0.5, 1, 0.7, {}, {}},
                    {"x2", "raws/en/y.json:/B/chance", 0, 1, 0, 1, 0.2, {}, {}}};
    r.targets.assign(static_cast<std::size_t>(targets), {"fight duration (s)", 66, 0.66});
    return r;
}

// An unreachable target is said to be as close as the ranges allow only when the search
// showed it: alone, held at a bound. Beside other targets, or with no bound in the way, it is
// as close as the search came.
TEST(TuneReport, AnUnreachableTargetClaimsNoMoreThanTheSearchShowed) {
    struct Case {
        int targets;
        std::vector<tuning::Limit> limits;
        std::string said;
    };
    const std::vector<Case> cases{
        {1, {{0, false}}, "not reachable: the closest value the ranges reach, with x1 at its lower bound 0.5"},
        {1, {{0, false}, {1, true}},
         "not reachable: the closest value the ranges reach, with x1 at its lower bound 0.5, x2 at its upper bound 1"},
        {1, {}, "not reachable: the closest value the search found, with no parameter at a bound"},
        {2, {}, "not reachable together with the other targets: the closest value the search found, with no "
                "parameter at a bound"},
        {2, {{1, true}}, "not reachable together with the other targets: the closest value the search found, with x2 "
                         "at its upper bound 1"},
    };
    for (const auto& c : cases) {
        const tuning::TargetOutcome outcome{tuning::Verdict::UNREACHABLE, {60, 59, 61, {}}, c.limits};
        EXPECT_EQ(arena::verdictText(reportWith(c.targets), outcome), c.said);
    }
    EXPECT_EQ(arena::verdictText(reportWith(1), {tuning::Verdict::MET, {66, 65.9, 66.1, {}}, {{0, false}}}), "met");
}

// The verdict on fresh fights is the value's; the words say when its interval disagrees.
TEST(TuneReport, AValidationVerdictSaysWhenItsIntervalCrossesTheTolerance) {
    struct Case {
        stats::Interval fresh;
        bool met;
        std::string said;
    };
    const std::vector<Case> cases{
        {{66.1, 65.8, 66.4}, true, "met"},
        {{66.5, 66.2, 66.8}, true, "met by the value, not by all of its interval"},
        {{65.3, 65.0, 65.6}, false, "not met by the value, though its interval reaches the tolerance"},
        {{64.9, 64.6, 65.2}, false, "not met"},
        {{66.66, 66.66, 66.66}, true, "met"},
    };
    for (const auto& c : cases) {
        arena::TuneReport r = reportWith(1);
        r.validated = {c.fresh};
        EXPECT_EQ(arena::metOnValidation(r, 0), c.met) << c.fresh.estimate;
        EXPECT_EQ(arena::validationText(r, 0), c.said) << c.fresh.estimate;
    }
}

// An evaluation says which fights it ran, and the result whether it was measured on one value's
// fights or read off the planes fitted through the paired stages' fights.
TEST(TuneReport, SaysWhichFightsAnEvaluationRanAndWhatTheResultStandsOn) {
    const auto r = reportWith(1);
    tuning::Evaluation first{{1.2, 0.5}, 0, 400, 1, 700, {{66.2, 65.1, 67.3, {}}}};
    tuning::Evaluation later{{1.25, 0.5}, 400, 2240, 2, 2940, {{66.0, 65.5, 66.5, {}}}};
    EXPECT_EQ(arena::evaluationLine(r.parameters, r.targets, first, 5),
              "evaluation 5 (stage 2, 400 fights): x1 1.2; x2 0.5; fight duration (s) 66.20 [65.10, 67.30]; 700 fights so far");
    EXPECT_EQ(arena::evaluationLine(r.parameters, r.targets, later, 6),
              "evaluation 6 (stage 3, fights 400-2639): x1 1.25; x2 0.5; fight duration (s) 66.00 [65.50, 66.50]; 2940 "
              "fights so far");
    tuning::Result result;
    result.samples = 2640;
    EXPECT_EQ(arena::resultFightsText(result), "at 2640 fights an evaluation");
    result.fitted = true;
    EXPECT_EQ(arena::resultFightsText(result), "fitted through 2640 fights of the values tried last");
}

}  // namespace
