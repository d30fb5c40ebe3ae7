#include "arena/commands/sensitivity_options.h"

#include <algorithm>
#include <set>

#include <fmt/format.h>

#include "arena/commands/option_table.h"
#include "arena/commands/option_values.h"

namespace arena {
namespace {

using enum Command;

const std::set<Command> sensitivityOnly{SENSITIVITY};

SensitivityScope parseScope(const std::string& option, const std::string& text) {
    SensitivityScope s;
    s.option = option + " " + text;
    s.together = option == "--together";
    const auto colon = text.find(':');
    if (colon == std::string::npos || colon == 0) throw UsageError(fmt::format("{}: expects FILE:PATTERN", s.option));
    s.file = text.substr(0, colon);
    s.pattern = text.substr(colon + 1);
    if (!s.pattern.starts_with('/')) {
        throw UsageError(fmt::format("{}: \"{}\" is not a JSON Pointer (it starts with /, as in /*/woundTypes/*/chance)",
                                     s.option, s.pattern));
    }
    return s;
}

// "10%" or "0.1": the share of each value a step moves it by.
double parseStep(const std::string& text) {
    const bool percent = text.ends_with('%');
    double step = numberOf("--step", percent ? text.substr(0, text.size() - 1) : text);
    if (percent) step /= 100;
    if (!(step > 0 && step <= 0.5)) {
        throw UsageError(fmt::format("--step {}: a step is above 0 and at most 50% of each value", text));
    }
    return step;
}

PrecisionOption parsePrecision(const std::string& text) {
    PrecisionOption p;
    p.option = "--precision " + text;
    const auto equals = text.rfind('=');
    std::string number = equals == std::string::npos ? text : text.substr(equals + 1);
    if (equals != std::string::npos) p.measure = measureNamed(p.option, text.substr(0, equals));
    p.relative = number.ends_with('%');
    if (p.relative) number.pop_back();
    p.value = numberOf(p.option, number);
    if (!(p.value > 0)) throw UsageError(fmt::format("{}: the precision must be above 0", p.option));
    return p;
}

}  // namespace

const std::vector<OptionRow>& sensitivityRows() {
    static const std::vector<OptionRow> rows{
        {{"--scope"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) { o.sensitivity.scopes.push_back(parseScope("--scope", v)); }),
         "--scope FILE:PATTERN",
         "the values the pattern picks, each moved alone, with tune's patterns:\n"
         "/*/woundTypes/*[type=OPEN_WOUND_*]/chance (repeatable; default: every number\n"
         "of the combat content files, the rules' constants too)",
         {}},
        {{"--together"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) { o.sensitivity.scopes.push_back(parseScope("--together", v)); }),
         "--together FILE:PATTERN", "every value the pattern picks, moved as one by a factor (repeatable)", {}},
        {{"--measure"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) {
             const Measure* m = measureNamed("--measure " + v, v);
             for (const Measure* known : o.sensitivity.measures) {
                 if (known == m) throw UsageError(fmt::format("--measure {}: given twice", v));
             }
             o.sensitivity.measures.push_back(m);
         }),
         "--measure MEASURE",
         "a measure the comparison reports, or a short name --primary takes (repeatable;\ndefault duration)", {}},
        {{"--step"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) { o.sensitivity.step = parseStep(v); }), "--step X%",
         "each value is moved down and up by X% of it (default 10%), clipped by the\ncontent's rules", {}},
        {{"--precision"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) { o.sensitivity.precisions.push_back(parsePrecision(v)); }),
         "--precision [MEASURE=]X[%]",
         "no effect below X per +10% of a value, in the measure's unit or in % of its\n"
         "value on the starting content (default 0.25%); repeatable, one a measure",
         {}},
        {{"--first-fights"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) {
             o.sensitivity.firstFights = static_cast<int>(parseWhole("--first-fights", v, 2));
         }),
         "--first-fights N", "fights a point of a first look (default 100); more where an effect is undecided", {}},
        {{"--max-fights"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) { o.sensitivity.maxFights = parseWhole("--max-fights", v, 2); }),
         "--max-fights N", "the most fights it runs (default 2000000)", {}},
        {{"--independent"}, sensitivityOnly, SENSITIVITY, 0,
         [](Options& o, const OptionValues&) { o.sensitivity.independent = true; }, "--independent",
         "each step down on fights of another seed, not paired by seed (to see what\npairing is worth)", {}},
        {{"--global"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) { o.sensitivity.global.push_back(parseParameter("--global", v)); }),
         "--global FILE:POINTER=LOW..HIGH",
         "instead of a ranking, first-order and total Sobol indices of a few values over\n"
         "their ranges (repeatable; a range is clipped by the content's rules as tune's)",
         {}},
        {{"--global-rows"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) {
             o.sensitivity.globalRows = static_cast<int>(parseWhole("--global-rows", v, 8));
         }),
         "--global-rows N", "random points of each of the design's two matrices (default 128)", {}},
        {{"--global-fights"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) {
             o.sensitivity.globalFights = static_cast<int>(parseWhole("--global-fights", v, 2));
         }),
         "--global-fights N", "fights a point of the design (default 20)", {}},
        {{"--csv"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) { o.csvPath = nonEmpty("--csv", v); }), "--csv FILE",
         "write one row per value and measure", {}},
        {{"--report"}, sensitivityOnly, SENSITIVITY, 1,
         one([](Options& o, const std::string& v) { o.sensitivity.reportPath = nonEmpty("--report", v); }),
         "--report FILE.html", "write the ranking as a page with a tornado chart of each measure", {}},
    };
    return rows;
}

void checkSensitivity(Options& options) {
    SensitivityOptions& s = options.sensitivity;
    if (s.measures.empty()) s.measures.push_back(measureShortNamed("duration"));
    std::set<const Measure*> precise;
    for (const auto& p : s.precisions) {
        if (p.measure != nullptr && std::find(s.measures.begin(), s.measures.end(), p.measure) == s.measures.end()) {
            throw UsageError(fmt::format("{}: {} is not a --measure of the run", p.option, p.measure->label));
        }
        if (!precise.insert(p.measure).second) throw UsageError(fmt::format("{}: a second precision", p.option));
    }
    if (!s.global.empty()) {
        for (const auto& [given, option] : {std::pair{!s.scopes.empty(), "--scope or --together"},
                                            std::pair{!s.reportPath.empty(), "--report"},
                                            std::pair{!options.csvPath.empty(), "--csv"}}) {
            if (given) throw UsageError(fmt::format("--global prints the indices of its own values: no {}", option));
        }
    }
    if (s.maxFights < 2LL * s.firstFights) {
        throw UsageError(fmt::format("--max-fights {} is fewer than a first look's 2 x --first-fights {}", s.maxFights,
                                     s.firstFights));
    }
}

}  // namespace arena
