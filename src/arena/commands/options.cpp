#include "arena/commands/options.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "arena/commands/effect_option.h"
#include "arena/report/measures.h"
#include "arena/transport/mpi_ranks.h"
#include "kelvaro_stats/sequential.h"

namespace arena {
namespace {

int parsePositive(const std::string& option, const std::string& text) {
    const int value = parseNumber<int>(option, text);
    if (value < 1) throw UsageError(fmt::format("{} must be at least 1, got {}", option, value));
    return value;
}

// The bounds are the replay file's, so that any fight of the run can be saved and watched.
float parseSkill(const std::string& option, const std::string& text) {
    const double value = parseNumber<double>(option, text);
    if (value < 0 || value > sim::maximumSkill) {
        throw UsageError(fmt::format("{} must be 0 to {}, got {}", option, sim::maximumSkill, text));
    }
    return static_cast<float>(value);
}

double parseTimeLimit(const std::string& text) {
    const double value = parseNumber<double>("--time-limit", text);
    if (value < sim::minimumTimeLimitSeconds || value > sim::maximumTimeLimitSeconds) {
        throw UsageError(fmt::format("--time-limit must be one step (1/{} s) to {} seconds, got {}", sim::stepsPerSecond,
                                     sim::maximumTimeLimitSeconds, text));
    }
    return value;
}

void parseWorld(Options& options, const std::string& text) {
    const auto cross = text.find('x');
    if (cross == std::string::npos) throw UsageError(fmt::format("--world expects WIDTHxHEIGHT, got \"{}\"", text));
    const int width = parseNumber<int>("--world", text.substr(0, cross));
    const int height = parseNumber<int>("--world", text.substr(cross + 1));
    if (width < minimumWorldWidth || height < minimumWorldHeight) {
        throw UsageError(fmt::format("--world must be at least {}x{} to hold the starting population, got {}",
                                     minimumWorldWidth, minimumWorldHeight, text));
    }
    if (width > sim::maximumWorldSide || height > sim::maximumWorldSide ||
        static_cast<long long>(width) * height > sim::maximumWorldTiles) {
        throw UsageError(fmt::format("--world must be at most {} tiles a side and {} tiles in all, got {}",
                                     sim::maximumWorldSide, sim::maximumWorldTiles, text));
    }
    options.run.world = {width, height};
}

void parseShard(Options& options, const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) throw UsageError(fmt::format("--shard expects K/N, got \"{}\"", text));
    const int index = parseNumber<int>("--shard", text.substr(0, slash));
    const int count = parseNumber<int>("--shard", text.substr(slash + 1));
    if (count < 1 || index < 1 || index > count) {
        throw UsageError(fmt::format("--shard K/N needs 1 <= K <= N, got {}", text));
    }
    options.run.shard = {index, count};
}

std::string nonEmpty(const std::string& option, const std::string& text) {
    if (text.empty()) throw UsageError(fmt::format("{} expects a path", option));
    return text;
}

overrides::Override parseSetting(const std::string& option, const std::string& text) {
    try {
        overrides::Override setting = overrides::parse(text);
        setting.flag = option;
        return setting;
    } catch (const std::invalid_argument& e) {
        throw UsageError(option == "--set" ? e.what() : fmt::format("{}: {}", option, e.what()));
    }
}

// The values of a sweep are split at the commas outside brackets and quotes, so a value may
// be a JSON list.
std::vector<std::string> splitValues(const std::string& text) {
    std::vector<std::string> values(1);
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '\\' && i + 1 < text.size()) {
            values.back() += text.substr(i++, 2);
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '[' || c == '{')) ++depth;
        if (!quoted && (c == ']' || c == '}')) --depth;
        if (!quoted && depth == 0 && c == ',') {
            values.emplace_back();
            continue;
        }
        values.back() += c;
    }
    return values;
}

void parseSweep(Options& options, const std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos) throw UsageError(fmt::format("--sweep expects FILE:POINTER=v1,v2,..., got \"{}\"", text));
    Sweep sweep;
    sweep.parameter = text.substr(0, equals);
    for (const std::string& value : splitValues(text.substr(equals + 1))) {
        if (value.empty()) throw UsageError(fmt::format("--sweep {}: an empty value", text));
        sweep.settings.push_back(parseSetting("--sweep", sweep.parameter + "=" + value));
        sweep.values.push_back(value);
    }
    options.compare.sweep = std::move(sweep);
}

std::string parsePrimary(const std::string& text) {
    if (measureShortNamed(text) != nullptr) return text;
    throw UsageError(fmt::format("--primary: no measure \"{}\" (one of {})", text, fmt::join(shortNames(), ", ")));
}

using ValueHandler = std::function<void(Options&, const std::string&)>;

const std::map<std::string, ValueHandler>& compareValueOptions() {
    static const std::map<std::string, ValueHandler> table{
        {"--baseline", [](Options& o, const std::string& v) { o.run.assetsDirectory = nonEmpty("--baseline", v); }},
        {"--candidate", [](Options& o, const std::string& v) { o.compare.candidateAssets = nonEmpty("--candidate", v); }},
        {"--candidate-skill-a",
         [](Options& o, const std::string& v) { o.compare.candidateSkillA = parseSkill("--candidate-skill-a", v); }},
        {"--candidate-skill-b",
         [](Options& o, const std::string& v) { o.compare.candidateSkillB = parseSkill("--candidate-skill-b", v); }},
        {"--candidate-seed",
         [](Options& o, const std::string& v) { o.compare.candidateSeed = parseNumber<std::uint32_t>("--candidate-seed", v); }},
        {"--max-fights", [](Options& o, const std::string& v) { o.compare.maxFights = parsePositive("--max-fights", v); }},
        {"--primary", [](Options& o, const std::string& v) { o.compare.primary = parsePrimary(v); }},
        {"--effect", [](Options& o, const std::string& v) { o.compare.effectText = nonEmpty("--effect", v); }},
        {"--effect-base", [](Options& o, const std::string& v) { o.compare.effectBase = nonEmpty("--effect-base", v); }},
        {"--batch",
         [](Options& o, const std::string& v) {
             o.compare.batch = parsePositive("--batch", v);
             o.compare.batchGiven = true;
         }},
        {"--sweep", parseSweep},
        {"--report", [](Options& o, const std::string& v) { o.compare.reportPath = nonEmpty("--report", v); }},
    };
    return table;
}

const std::map<std::string, std::function<void(Options&)>>& compareFlagOptions() {
    static const std::map<std::string, std::function<void(Options&)>> table{
        {"--until-decided", [](Options& o) { o.compare.untilDecided = true; }},
        {"--fail-on-change", [](Options& o) { o.compare.failOnChange = true; }},
    };
    return table;
}

// A run's outputs of one side's fights, which a comparison has no use for.
const std::set<std::string>& notCompareOptions() {
    static const std::set<std::string> names{"--csv", "--histogram", "--save-fight", "--save-fights", "--assets"};
    return names;
}

void checkSequential(Options& options) {
    CompareOptions& c = options.compare;
    if (c.maxFights == 0) throw UsageError("--until-decided expects --max-fights N");
    if (c.primary.empty()) throw UsageError("--until-decided expects --primary MEASURE");
    if (c.sweep) throw UsageError("--sweep runs a fixed number of fights: not with --until-decided");
    if (options.run.shard.count > 1) {
        throw UsageError("--shard: --until-decided looks at the fights in order; a shard of it has no meaning");
    }
    if (c.fightsGiven) {
        throw UsageError("--fights: --until-decided runs batches until the sequential test decides, at most --max-fights "
                         "a side; it takes no --fights");
    }
    if (c.effectText.empty()) {
        const Measure& measure = *measureShortNamed(c.primary);
        throw UsageError(fmt::format("--until-decided expects --effect, the smallest change of {} that matters: {}",
                                     measure.label, effectExample(measure)));
    }
    const long long burnIn = stats::SequentialDesign{}.burnIn;
    if (c.maxFights < burnIn) {
        throw UsageError(fmt::format("--max-fights must be at least {}: the sequential test's first look comes after {} "
                                     "fights a side",
                                     burnIn, burnIn));
    }
    resolveEffect(c);
    options.run.fights = c.maxFights;
}

void checkCompare(Options& options) {
    CompareOptions& c = options.compare;
    if (c.untilDecided) {
        checkSequential(options);
    } else {
        for (const auto& [given, name] : {std::pair{c.maxFights > 0, "--max-fights"}, std::pair{!c.effectText.empty(), "--effect"},
                                          std::pair{!c.effectBase.empty(), "--effect-base"}, std::pair{c.batchGiven, "--batch"}}) {
            if (given) throw UsageError(fmt::format("{} goes with --until-decided", name));
        }
    }
    if (options.run.fights < 2) throw UsageError("a comparison needs at least 2 fights a side");
}

const std::map<std::string, ValueHandler>& valueOptions() {
    static const std::map<std::string, ValueHandler> table{
        {"--fights", [](Options& o, const std::string& v) { o.run.fights = parsePositive("--fights", v); }},
        {"--seed", [](Options& o, const std::string& v) { o.run.seed = parseNumber<std::uint32_t>("--seed", v); }},
        {"--skill-a", [](Options& o, const std::string& v) { o.run.skillA = parseSkill("--skill-a", v); }},
        {"--skill-b", [](Options& o, const std::string& v) { o.run.skillB = parseSkill("--skill-b", v); }},
        {"--world", parseWorld},
        {"--assets", [](Options& o, const std::string& v) { o.run.assetsDirectory = nonEmpty("--assets", v); }},
        {"--csv", [](Options& o, const std::string& v) { o.csvPath = nonEmpty("--csv", v); }},
        {"--histogram", [](Options& o, const std::string& v) { o.histogramPath = nonEmpty("--histogram", v); }},
        {"--time-limit", [](Options& o, const std::string& v) { o.run.timeLimitSeconds = parseTimeLimit(v); }},
        {"--workers", [](Options& o, const std::string& v) { o.workers = parsePositive("--workers", v); }},
        {"--set",
         [](Options& o, const std::string& v) { o.run.overrides.push_back(parseSetting("--set", v)); }},
        {"--save-fights",
         [](Options& o, const std::string& v) { o.run.saved.directory = nonEmpty("--save-fights", v); }},
        {"--records", [](Options& o, const std::string& v) { o.recordsPath = nonEmpty("--records", v); }},
        {"--resume",
         [](Options& o, const std::string& v) {
             o.recordsPath = nonEmpty("--resume", v);
             o.resume = true;
         }},
        {"--shard", parseShard},
    };
    return table;
}

const std::map<std::string, std::function<void(Options&)>>& flagOptions() {
    static const std::map<std::string, std::function<void(Options&)>> table{
        {"--quiet", [](Options& o) { o.quiet = true; }},
        {"--help", [](Options& o) { o.help = true; }},
        {"-h", [](Options& o) { o.help = true; }},
    };
    return table;
}

// What `merge` takes besides its files: the run's own options come from the records' headers.
const std::set<std::string>& mergeOptions() {
    static const std::set<std::string> names{"--csv", "--histogram", "--quiet", "--help", "-h"};
    return names;
}

}  // namespace

Options parseOptions(const std::vector<std::string>& arguments) {
    Options options;
    const bool merging = !arguments.empty() && arguments.front() == "merge";
    const bool comparing = !arguments.empty() && arguments.front() == "compare";
    if (merging) options.command = Command::MERGE;
    if (comparing) options.command = Command::COMPARE;
    for (std::size_t i = merging || comparing ? 1 : 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (comparing) {
            const std::string name = argument.substr(0, argument.find('='));
            if (name == "--fights") options.compare.fightsGiven = true;
            if (notCompareOptions().contains(name)) {
                throw UsageError(fmt::format("compare takes no {}: --baseline and --candidate name the content, and "
                                             "a plain run of one side writes its files",
                                             name));
            }
            if (const auto flag = compareFlagOptions().find(argument); flag != compareFlagOptions().end()) {
                flag->second(options);
                continue;
            }
            if (const auto option = compareValueOptions().find(name); option != compareValueOptions().end()) {
                if (name.size() < argument.size()) {
                    option->second(options, argument.substr(name.size() + 1));
                } else if (i + 1 < arguments.size()) {
                    option->second(options, arguments[++i]);
                } else {
                    throw UsageError(name + " expects a value");
                }
                continue;
            }
        }
        if (merging && !argument.starts_with("-")) {
            options.mergedFiles.push_back(argument);
            continue;
        }
        if (merging && !mergeOptions().contains(argument.substr(0, argument.find('=')))) {
            throw UsageError(fmt::format("merge takes records files, --csv, --histogram and --quiet, not \"{}\": "
                                         "the run's options come from the files",
                                         argument));
        }
        const auto equals = argument.find('=');
        const std::string name = argument.substr(0, equals);
        if (const auto flag = flagOptions().find(name); flag != flagOptions().end()) {
            if (equals != std::string::npos) throw UsageError(name + " takes no value");
            flag->second(options);
            continue;
        }
        if (argument == "--save-fight") {
            if (i + 2 >= arguments.size()) throw UsageError("--save-fight expects a fight number and a file");
            const int index = parseNumber<int>("--save-fight", arguments[i + 1]);
            if (index < 0) throw UsageError(fmt::format("--save-fight: fight numbers start at 0, got {}", index));
            options.run.saved.files[index] = nonEmpty("--save-fight", arguments[i + 2]);
            i += 2;
            continue;
        }
        const auto option = valueOptions().find(name);
        if (option == valueOptions().end()) throw UsageError(fmt::format("unknown option \"{}\"", argument));
        if (equals != std::string::npos) {
            option->second(options, argument.substr(equals + 1));
        } else if (i + 1 < arguments.size()) {
            option->second(options, arguments[++i]);
        } else {
            throw UsageError(name + " expects a value");
        }
    }
    if (merging && options.mergedFiles.empty() && !options.help) throw UsageError("merge expects records files");
    if (options.resume && options.recordsPath.empty()) throw UsageError("--resume expects a records file");
    if (comparing && !options.help) checkCompare(options);
    for (const auto& [index, path] : options.run.saved.files) {
        if (index >= options.run.fights) {
            throw UsageError(fmt::format("--save-fight {}: the run has fights 0 to {}", index, options.run.fights - 1));
        }
    }
    return options;
}

std::string usageText() {
    return "usage: kelvaro-arena [options]\n"
           "       kelvaro-arena merge RECORDS... [--csv FILE] [--histogram FILE] [--quiet]\n"
           "       kelvaro-arena compare [--baseline DIR] [--candidate DIR] [--set ...] [options]\n"
           "       kelvaro-arena tune --param ... --target ... [options]  (kelvaro-arena tune --help)\n"
           "Runs fights between the starting population's two fighters, headless, and prints statistics.\n"
           "\n"
           "  --fights N           number of fights (default 100)\n"
           "  --seed S             random seed of the run, 0 to 4294967295 (default 1)\n"
           "  --skill-a X          combat skill of the first fighter (default 0)\n"
           "  --skill-b Y          combat skill of the second fighter (default 0)\n"
           "  --world WxH          world size in tiles, at least 23x30 (default: the configuration's)\n"
           "  --assets DIR         content directory (default assets)\n"
           "  --csv FILE           write one row per fight to FILE\n"
           "  --histogram FILE     draw the fight durations into a PNG file\n"
           "  --time-limit SECONDS simulated time after which a fight is a draw (default 600)\n"
           "  --workers N          worker processes, at most one per core (default: one per core)\n"
           "  --save-fight N FILE  write fight N (from 0) as a replay file for `kelvaro --replay` (repeatable)\n"
           "  --save-fights DIR    write every fight as DIR/fight-N.json\n"
           "  --set FILE:POINTER=VALUE\n"
           "                       change one value of a content file for this run (FILE under the content\n"
           "                       directory, POINTER a JSON Pointer, VALUE JSON); repeatable\n"
           "  --records FILE       write every fight's record to FILE as it ends (JSON lines)\n"
           "  --resume FILE        like --records, keeping the fights FILE already holds and running the rest\n"
           "  --shard K/N          run only shard K (1 to N) of N: the K-th of N equal runs of consecutive fights\n"
           "  --quiet              no progress bar\n"
           "  --help               this text\n"
           "\n"
           "\n"
           "compare runs the baseline and the candidate and prints every measure's difference with its 95%\n"
           "interval, Holm's correction within families of measures that share the level 0.05, and the smallest\n"
           "change the fights could have detected; --set, --world, --time-limit, --skill-a/-b, --seed, --fights\n"
           "apply to both sides unless a candidate option says otherwise (--set changes the candidate only):\n"
           "  --baseline DIR       the baseline's content (default assets)\n"
           "  --candidate DIR      the candidate's content (default: the baseline's)\n"
           "  --candidate-skill-a X, --candidate-skill-b Y\n"
           "                       the candidate's skills (default: the baseline's)\n"
           "  --candidate-seed S   the candidate's own run seed: independent sides instead of pairs by seed\n"
           "  --until-decided      run batches until a sequential test on --primary decides (needs --max-fights\n"
           "                       and --effect; takes no --fights)\n"
           "  --max-fights N       the most fights a side --until-decided runs (at least 20)\n"
           "  --primary MEASURE    duration, wins-a, wins-b, draws, turns, attacks, wounds, inner-damage,\n"
           "                       counters or fumbles\n"
           "  --effect X           the smallest change of --primary that matters, in its unit, fixed before the\n"
           "                       first fight: 2s (duration), 0.05 (a share), 3/fight (counts per fight),\n"
           "                       0.5/100 (rates per 100 attacks); or X% of --effect-base B, B in that unit\n"
           "  --effect-base B      the base of a relative --effect\n"
           "  --batch N            fights a side between two looks of --until-decided (default 100)\n"
           "  --sweep FILE:POINTER=v1,v2,...\n"
           "                       run the candidate at each value and print a row per value\n"
           "  --report FILE.html   write the comparison as a page with charts\n"
           "  --fail-on-change     exit with status 3 when any measure changed (with --until-decided: when the\n"
           "                       sequential test says the primary changed)\n"
           "\n"
           "merge reads the records files of a run's shards and prints the run's report, as one process would.\n"
           "Under mpirun or srun, the ranks share the fights and rank 0 prints the report.\n" +
           mpiStatus() + "\n";
}

}  // namespace arena
