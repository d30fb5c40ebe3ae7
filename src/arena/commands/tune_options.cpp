#include "arena/commands/tune_options.h"

#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <set>

#include <fmt/format.h>

#include "arena/commands/tune_content.h"
#include "arena/report/tune_measures.h"
#include "content/json_checks.h"

namespace arena {
namespace {

// The whole text must be one finite number. from_chars ignores the locale and takes no leading
// space or "+", the comparison of `stop` with `end` refuses trailing text such as "5x", and
// isfinite refuses "inf" and "nan", which from_chars would accept.
double numberOf(const std::string& option, const std::string& text) {
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value)) {
        throw UsageError(fmt::format("{}: \"{}\" is not a number", option, text));
    }
    return value;
}

// Goes through a double, so "1e3" is accepted as 1000 while "2.5" is refused. The ceiling of 2e9
// keeps the result within both an int and a 32-bit unsigned seed, which is what lets the handlers
// narrow it without a check of their own.
long long wholeOf(const std::string& option, const std::string& text, long long least) {
    const double value = numberOf(option, text);
    if (value != std::floor(value) || value < static_cast<double>(least) || value > 2e9) {
        throw UsageError(fmt::format("{} expects a whole number of at least {}, got {}", option, least, text));
    }
    return static_cast<long long>(value);
}

// FILE:POINTER=LO..HI; the range is after the last "=", since a pattern's filter holds one.
TuneParameterOption parseParameter(const std::string& name, const std::string& text) {
    TuneParameterOption p;
    p.option = name + " " + text;
    p.scaled = name == "--scale";
    const auto colon = text.find(':');
    const auto equals = text.rfind('=');
    const auto dots = equals == std::string::npos ? std::string::npos : text.find("..", equals);
    if (colon == std::string::npos || colon == 0 || equals == std::string::npos || equals < colon ||
        dots == std::string::npos) {
        throw UsageError(fmt::format("{}: expects FILE:{}=LOW..HIGH", p.option, p.scaled ? "PATTERN" : "POINTER"));
    }
    p.file = text.substr(0, colon);
    p.pattern = text.substr(colon + 1, equals - colon - 1);
    // segmentsOf relies on this: it starts reading at the second character without looking at the
    // first.
    if (!p.pattern.starts_with('/')) {
        throw UsageError(fmt::format("{}: \"{}\" is not a JSON Pointer (it starts with /, as in /KEY/0/chance)",
                                     p.option, p.pattern));
    }
    p.low = numberOf(p.option, text.substr(equals + 1, dots - equals - 1));
    p.high = numberOf(p.option, text.substr(dots + 2));
    if (p.low >= p.high) {
        throw UsageError(fmt::format("{}: the range {}..{} is {}", p.option, p.low, p.high,
                                     p.low == p.high ? "empty" : "inverted"));
    }
    return p;
}

// A measure by its label, or by a short name as --primary takes.
const Measure* measureNamed(const std::string& option, const std::string& name) {
    if (const Measure* found = measureShortNamed(name)) return found;
    if (const Measure* found = measureLabelled(name)) return found;
    std::vector<std::string> known = labels();
    for (const auto& shortName : shortNames()) known.push_back(shortName);
    throw UsageError(fmt::format("{}: no measure \"{}\"{} (the measures are the comparison's, as it prints them, "
                                 "or duration, wins-a, wounds and the other short names --primary takes)",
                                 option, name, content_check::suggestion(name, known)));
}

// MEASURE=VALUE±TOLERANCE or MEASURE=VALUE+-TOLERANCE; TOLERANCE may end with %.
TuneTargetOption parseTarget(const std::string& text) {
    // For "duration=60±5%" the value is 60 and the tolerance 60 * 5 / 100 = 3, stored as an
    // absolute number; "duration=60+-3" gives the same target.
    TuneTargetOption t;
    t.option = "--target " + text;
    const auto equals = text.rfind('=');
    std::string rest = equals == std::string::npos ? "" : text.substr(equals + 1);
    // The two bytes are ± in UTF-8. "+-" is two bytes long as well, so the tolerance starts two
    // past the sign in both spellings.
    std::size_t sign = rest.find("\xC2\xB1");
    std::size_t signLength = 2;
    if (sign == std::string::npos) {
        sign = rest.find("+-");
        signLength = 2;
    }
    if (equals == std::string::npos || sign == std::string::npos) {
        throw UsageError(fmt::format("{}: expects MEASURE=VALUE±TOLERANCE (or +- for ±; a tolerance may end with %)",
                                     t.option));
    }
    t.measure = measureNamed(t.option, text.substr(0, equals));
    t.value = numberOf(t.option, rest.substr(0, sign));
    std::string tolerance = rest.substr(sign + signLength);
    const bool relative = tolerance.ends_with('%');
    if (relative) tolerance.pop_back();
    t.tolerance = numberOf(t.option, tolerance);
    // The absolute value keeps the tolerance positive for a negative target: -20±10% allows 2
    // either way. A percentage of a target of 0 comes to 0 and is refused below, so such a target
    // needs an absolute tolerance.
    if (relative) t.tolerance = std::abs(t.value) * t.tolerance / 100;
    if (!(t.tolerance > 0)) throw UsageError(fmt::format("{}: the tolerance must be above 0", t.option));
    return t;
}

// Names must match exactly, in lower case. A method added here also has to be added to the error
// text and to the usage text, which list the names by hand.
tuning::Method parseMethod(const std::string& text) {
    static const std::map<std::string, tuning::Method> methods{{"auto", tuning::Method::AUTO},
                                                               {"root", tuning::Method::ROOT},
                                                               {"bobyqa", tuning::Method::BOBYQA},
                                                               {"sbplx", tuning::Method::SBPLX},
                                                               {"cobyla", tuning::Method::COBYLA}};
    const auto found = methods.find(text);
    if (found == methods.end()) {
        throw UsageError(fmt::format("--method: no method \"{}\" (auto, root, bobyqa, sbplx or cobyla)", text));
    }
    return found->second;
}

// An empty path can come from "--report=", and stored as it is it would look the same as the
// option not being given.
std::string pathOf(const std::string& option, const std::string& text) {
    if (text.empty()) throw UsageError(option + " expects a path");
    return text;
}

using Handler = std::function<void(TuneOptions&, const std::string&)>;

// The tuning's own options, each of which takes a value. Handlers for the repeatable ones append,
// so parameters and targets keep the order of the command line; the others assign, so the last one
// given wins. The option's name is repeated inside each handler because the parsers put it in
// their messages.
const std::map<std::string, Handler>& tuneValueOptions() {
    static const std::map<std::string, Handler> table{
        {"--param", [](TuneOptions& o, const std::string& v) { o.parameters.push_back(parseParameter("--param", v)); }},
        {"--scale", [](TuneOptions& o, const std::string& v) { o.parameters.push_back(parseParameter("--scale", v)); }},
        {"--target", [](TuneOptions& o, const std::string& v) { o.targets.push_back(parseTarget(v)); }},
        {"--method", [](TuneOptions& o, const std::string& v) { o.method = parseMethod(v); }},
        {"--first-fights",
         [](TuneOptions& o, const std::string& v) { o.firstFights = static_cast<int>(wholeOf("--first-fights", v, 2)); }},
        {"--max-fights", [](TuneOptions& o, const std::string& v) { o.maxFights = wholeOf("--max-fights", v, 2); }},
        {"--validation-seed",
         [](TuneOptions& o, const std::string& v) {
             o.validationSeed = static_cast<std::uint32_t>(wholeOf("--validation-seed", v, 0));
         }},
        {"--validation-fights",
         [](TuneOptions& o, const std::string& v) {
             o.validationFights = static_cast<int>(wholeOf("--validation-fights", v, 2));
         }},
        {"--report", [](TuneOptions& o, const std::string& v) { o.reportPath = pathOf("--report", v); }},
        {"--write-content", [](TuneOptions& o, const std::string& v) { o.contentPath = pathOf("--write-content", v); }},
    };
    return table;
}

// A run's options that a tuning decides itself, or that belong to a run of one configuration.
const std::map<std::string, std::string>& refused() {
    // The text completes the message "tune takes no --fights: ...", so each entry gives a reason
    // or says where to get the same result.
    static const std::map<std::string, std::string> table{
        {"--fights", "the search decides how many fights each value needs (--first-fights, --max-fights)"},
        {"--shard", "the search looks at its fights in order"},
        {"--csv", "a plain run of the tuned content writes its files"},
        {"--histogram", "a plain run of the tuned content writes its files"},
        {"--save-fight", "a plain run of the tuned content saves its fights"},
        {"--save-fights", "a plain run of the tuned content saves its fights"},
    };
    return table;
}

void checkTargets(const TuneOptions& options) {
    if (options.parameters.empty()) throw UsageError("tune expects at least one --param or --scale");
    if (options.targets.empty()) throw UsageError("tune expects at least one --target");
    std::set<std::string> seen;
    for (const auto& t : options.targets) {
        if (!seen.insert(t.measure->label).second) {
            throw UsageError(fmt::format("{}: a second target of {}", t.option, t.measure->label));
        }
        const MeasureRange range = rangeOf(*t.measure, options.run.run.timeLimitSeconds);
        if (t.value < range.low || t.value > range.high) {
            throw UsageError(fmt::format("{}: {} is {} to {}, so {} cannot be reached", t.option, t.measure->label, range.low,
                                         std::isinf(range.high) ? "any number above" : fmt::format("{}", range.high),
                                         t.value));
        }
    }
    if (options.validationSeed == options.run.run.seed) {
        throw UsageError(fmt::format("--validation-seed {} is the search's --seed: the check needs fights the search "
                                     "never ran",
                                     *options.validationSeed));
    }
    if (options.maxFights < options.firstFights) {
        throw UsageError(fmt::format("--max-fights {} is fewer than --first-fights {}", options.maxFights,
                                     options.firstFights));
    }
    // A folder already holding something is bad input: refused before any content is read.
    if (options.contentPath.empty()) return;
    if (const auto taken = contentFolderTaken(options.contentPath)) throw UsageError(*taken);
}

}  // namespace

// Accepts both "--option value" and "--option=value". Arguments it does not know go on in their
// original order, so an option of the plain run and its separate value stay next to each other for
// parseOptions, which also judges unknown ones.
TuneOptions parseTuneOptions(const std::vector<std::string>& arguments) {
    TuneOptions options;
    std::vector<std::string> rest;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Only the first "=" separates name and value; later ones belong to the value.
        // "--target=duration=60±5" splits into "--target" and "duration=60±5".
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        // Looked up by name alone, so "--fights 500" and "--fights=500" are both refused here,
        // before they could reach the plain run's parser.
        if (const auto reason = refused().find(name); reason != refused().end()) {
            throw UsageError(fmt::format("tune takes no {}: {}", name, reason->second));
        }
        const auto option = tuneValueOptions().find(name);
        if (option == tuneValueOptions().end()) {
            rest.push_back(argument);
            continue;
        }
        if (equals != std::string::npos) {
            option->second(options, argument.substr(equals + 1));
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value whatever it looks like, and the increment
            // keeps the loop from reading it again as an option.
            option->second(options, arguments[++i]);
        } else {
            throw UsageError(name + " expects a value");
        }
    }
    options.run = parseOptions(rest);
    options.help = options.run.help;
    // With help asked for, missing parameters or targets are no error, so "tune --help" works
    // alone. Values that were given have been parsed by then and can still fail.
    if (!options.help) checkTargets(options);
    return options;
}

// The defaults are written out by hand: 100 and 200000 repeat the initial values of `firstFights`
// and `maxFights` in TuneOptions and must change with them.
std::string tuneUsageText() {
    return "usage: kelvaro-arena tune --param FILE:POINTER=LOW..HIGH | --scale FILE:PATTERN=LOW..HIGH ...\n"
           "                          --target MEASURE=VALUE±TOLERANCE ... [options]\n"
           "Finds the content values at which the fights meet the targets, checks them on fresh fights, and\n"
           "compares the tuned content with the starting one.\n"
           "\n"
           "  --param FILE:POINTER=LOW..HIGH\n"
           "                       one content value, moved within the range (repeatable)\n"
           "  --scale FILE:PATTERN=LOW..HIGH\n"
           "                       every value the pattern picks, moved together by one factor within the range;\n"
           "                       a segment of the pattern may hold * and end with [KEY=GLOB], as in\n"
           "                       /*/woundTypes/*[type=OPEN_WOUND_*]/chance (repeatable)\n"
           "  --target MEASURE=VALUE±TOLERANCE\n"
           "                       a measure the comparison reports (or a short name --primary takes), the value\n"
           "                       wanted and the tolerance, absolute or in % of the value; +- for ± (repeatable)\n"
           "  --method M           auto (a root finder for one value and one target, else bobyqa), root, bobyqa,\n"
           "                       sbplx or cobyla\n"
           "  --first-fights N     fights of the first evaluations (default 100); more as the search closes in\n"
           "  --max-fights N       the most fights the search runs (default 200000)\n"
           "  --validation-seed S  the run seed of the fresh fights the result is checked on (default: --seed + 1)\n"
           "  --validation-fights N\n"
           "                       fresh fights of the check, and of the comparison (default: as many as the\n"
           "                       search's last evaluation)\n"
           "  --report FILE.html   write the search, the response around the result and the check as a page\n"
           "  --write-content DIR  write a copy of the content with the tuned values (DIR absent or empty)\n"
           "  --seed, --assets, --set, --world, --time-limit, --skill-a, --skill-b, --workers, --records,\n"
           "  --resume, --quiet    as for a run\n"
           "Exits with 0 when every target is met on the fresh fights, 3 when one is not, 2 on bad input.\n";
}

}  // namespace arena
