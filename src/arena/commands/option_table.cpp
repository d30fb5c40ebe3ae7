#include "arena/commands/option_table.h"

#include <algorithm>

#include "arena/commands/option_values.h"

namespace arena {
namespace {

using enum Command;

const std::set<Command> run{RUN};
const std::set<Command> runAndTune{RUN, TUNE, SENSITIVITY};
const std::set<Command> allButMerge{RUN, COMPARE, TUNE, EXPLAIN, SENSITIVITY};
const std::set<Command> keepRecords{RUN, COMPARE, TUNE, SENSITIVITY};
const std::set<Command> compareOnly{COMPARE};
const std::set<Command> sides{COMPARE, EXPLAIN};
const std::set<Command> explainOnly{EXPLAIN};
const std::set<Command> tuneOnly{TUNE};

const char* const sidesWriteFiles = "--baseline and --candidate name the content, and a plain run of one side writes its files";
const char* const tunedRunWrites = "a plain run of the tuned content writes its files";
const char* const tunedRunSaves = "a plain run of the tuned content saves its fights";
const char* const explainKeepsNoRecords = "it runs each side's fights once, to find those the change moved most";
const char* const explainSaves = "--baseline and --candidate name the content, and --save DIR saves both fights";
const char* const sensitivityDecides = "the search decides how many fights each value needs (--first-fights, --max-fights)";
const char* const movedRunWrites = "a plain run with the values it names writes its files";

const std::vector<OptionRow> runRows{
    {{"--fights"}, {RUN, COMPARE, EXPLAIN}, RUN, 1,
     one([](Options& o, const std::string& v) {
         o.run.fights = parsePositive("--fights", v);
         o.compare.fightsGiven = true;
     }),
     "--fights N", "number of fights (default 100)",
     {{TUNE, "the search decides how many fights each value needs (--first-fights, --max-fights)"},
      {SENSITIVITY, sensitivityDecides}}},
    {{"--seed"}, allButMerge, RUN, 1,
     one([](Options& o, const std::string& v) { o.run.seed = parseNumber<std::uint32_t>("--seed", v); }),
     "--seed S", "random seed of the run, 0 to 4294967295 (default 1)", {}},
    {{"--skill-a"}, allButMerge, RUN, 1,
     one([](Options& o, const std::string& v) { o.run.skillA = parseSkill("--skill-a", v); }), "--skill-a X",
     "combat skill of the first fighter (default 0)", {}},
    {{"--skill-b"}, allButMerge, RUN, 1,
     one([](Options& o, const std::string& v) { o.run.skillB = parseSkill("--skill-b", v); }), "--skill-b Y",
     "combat skill of the second fighter (default 0)", {}},
    {{"--world"}, allButMerge, RUN, 1, one([](Options& o, const std::string& v) { o.run.world = parseWorld(v); }),
     "--world WxH", "world size in tiles, at least 23x30 (default: the configuration's)", {}},
    {{"--assets"}, runAndTune, RUN, 1,
     one([](Options& o, const std::string& v) { o.run.assetsDirectory = nonEmpty("--assets", v); }), "--assets DIR",
     "content directory (default assets)", {{COMPARE, sidesWriteFiles}, {EXPLAIN, explainSaves}}},
    {{"--csv"}, {RUN, MERGE}, RUN, 1, one([](Options& o, const std::string& v) { o.csvPath = nonEmpty("--csv", v); }),
     "--csv FILE", "write one row per fight to FILE",
     {{COMPARE, sidesWriteFiles}, {TUNE, tunedRunWrites}, {EXPLAIN, explainSaves}}},
    {{"--histogram"}, {RUN, MERGE}, RUN, 1,
     one([](Options& o, const std::string& v) { o.histogramPath = nonEmpty("--histogram", v); }), "--histogram FILE",
     "draw the fight durations into a PNG file",
     {{COMPARE, sidesWriteFiles}, {TUNE, tunedRunWrites}, {EXPLAIN, explainSaves}, {SENSITIVITY, movedRunWrites}}},
    {{"--time-limit"}, allButMerge, RUN, 1,
     one([](Options& o, const std::string& v) { o.run.timeLimitSeconds = parseTimeLimit(v); }),
     "--time-limit SECONDS", "simulated time after which a fight is a draw (default 600)", {}},
    {{"--workers"}, allButMerge, RUN, 1,
     one([](Options& o, const std::string& v) { o.workers = parsePositive("--workers", v); }), "--workers N",
     "worker processes, at most one per core (default: one per core)", {}},
    {{"--save-fight"}, run, RUN, 2,
     [](Options& o, const OptionValues& v) {
         const int index = parseNumber<int>("--save-fight", v[0]);
         if (index < 0) throw UsageError(fmt::format("--save-fight: fight numbers start at 0, got {}", index));
         o.run.saved.files[index] = nonEmpty("--save-fight", v[1]);
     },
     "--save-fight N FILE", "write fight N (from 0) as a replay file for `kelvaro --replay` (repeatable)",
     {{COMPARE, sidesWriteFiles}, {TUNE, tunedRunSaves}, {EXPLAIN, explainSaves}, {SENSITIVITY, movedRunWrites}},
     "--save-fight expects a fight number and a file"},
    {{"--save-fights"}, run, RUN, 1,
     one([](Options& o, const std::string& v) { o.run.saved.directory = nonEmpty("--save-fights", v); }),
     "--save-fights DIR", "write every fight as DIR/fight-N.json",
     {{COMPARE, sidesWriteFiles}, {TUNE, tunedRunSaves}, {EXPLAIN, explainSaves}, {SENSITIVITY, movedRunWrites}}},
    {{"--set"}, allButMerge, RUN, 1,
     one([](Options& o, const std::string& v) { o.run.overrides.push_back(parseSetting("--set", v)); }),
     "--set FILE:POINTER=VALUE",
     "change one value of a content file for this run (FILE under the content\n"
     "directory, POINTER a JSON Pointer, VALUE JSON); repeatable",
     {}},
    {{"--records"}, keepRecords, RUN, 1,
     one([](Options& o, const std::string& v) { o.recordsPath = nonEmpty("--records", v); }), "--records FILE",
     "write every fight's record to FILE as it ends (JSON lines)", {{EXPLAIN, explainKeepsNoRecords}}},
    {{"--resume"}, keepRecords, RUN, 1,
     one([](Options& o, const std::string& v) {
         o.recordsPath = nonEmpty("--resume", v);
         o.resume = true;
     }),
     "--resume FILE", "like --records, keeping the fights FILE already holds and running the rest",
     {{EXPLAIN, explainKeepsNoRecords}}},
    {{"--shard"}, {RUN, COMPARE}, RUN, 1, one([](Options& o, const std::string& v) { o.run.shard = parseShard(v); }),
     "--shard K/N", "run only shard K (1 to N) of N: the K-th of N equal runs of consecutive fights",
     {{TUNE, "the search looks at its fights in order"}, {EXPLAIN, "it looks among all of --fights"},
      {SENSITIVITY, "the search looks at its fights in order"}}},
    {{"--quiet"}, {RUN, COMPARE, TUNE, MERGE, EXPLAIN, SENSITIVITY}, RUN, 0, [](Options& o, const OptionValues&) { o.quiet = true; },
     "--quiet", "no progress bar", {}},
    {{"--help", "-h"}, {RUN, COMPARE, TUNE, MERGE, EXPLAIN, SENSITIVITY}, RUN, 0, [](Options& o, const OptionValues&) { o.help = true; },
     "--help", "this text", {}},
};

const std::vector<OptionRow> compareRows{
    {{"--baseline"}, sides, COMPARE, 1,
     one([](Options& o, const std::string& v) { o.run.assetsDirectory = nonEmpty("--baseline", v); }),
     "--baseline DIR", "the baseline's content (default assets)", {}},
    {{"--candidate"}, sides, COMPARE, 1,
     one([](Options& o, const std::string& v) { o.compare.candidateAssets = nonEmpty("--candidate", v); }),
     "--candidate DIR", "the candidate's content (default: the baseline's)", {}},
    {{"--candidate-skill-a"}, sides, COMPARE, 1,
     one([](Options& o, const std::string& v) { o.compare.candidateSkillA = parseSkill("--candidate-skill-a", v); }),
     "--candidate-skill-a X, --candidate-skill-b Y", "the candidate's skills (default: the baseline's)", {}},
    {{"--candidate-skill-b"}, sides, COMPARE, 1,
     one([](Options& o, const std::string& v) { o.compare.candidateSkillB = parseSkill("--candidate-skill-b", v); }),
     "", "", {}},
    {{"--candidate-seed"}, compareOnly, COMPARE, 1,
     one([](Options& o, const std::string& v) {
         o.compare.candidateSeed = parseNumber<std::uint32_t>("--candidate-seed", v);
     }),
     "--candidate-seed S", "the candidate's own run seed: independent sides instead of pairs by seed",
     {{EXPLAIN, "it sets the fight of one seed on both contents side by side"}}},
    {{"--until-decided"}, compareOnly, COMPARE, 0,
     [](Options& o, const OptionValues&) { o.compare.untilDecided = true; }, "--until-decided",
     "run batches until a sequential test on --primary decides (needs --max-fights\n"
     "and --effect; takes no --fights)",
     {}},
    {{"--max-fights"}, compareOnly, COMPARE, 1,
     one([](Options& o, const std::string& v) { o.compare.maxFights = parsePositive("--max-fights", v); }),
     "--max-fights N", "the most fights a side --until-decided runs (at least 20)", {}},
    {{"--primary"}, sides, COMPARE, 1,
     one([](Options& o, const std::string& v) { o.compare.primary = parsePrimary(v); }), "--primary MEASURE",
     "duration, wins-a, wins-b, draws, turns, attacks, wounds, inner-damage,\ncounters or fumbles", {}},
    {{"--effect"}, compareOnly, COMPARE, 1,
     one([](Options& o, const std::string& v) { o.compare.effectText = nonEmpty("--effect", v); }), "--effect X",
     "the smallest change of --primary that matters, in its unit, fixed before the\n"
     "first fight: 2s (duration), 0.05 (a share), 3/fight (counts per fight),\n"
     "0.5/100 (rates per 100 attacks); or X% of --effect-base B, B in that unit",
     {}},
    {{"--effect-base"}, compareOnly, COMPARE, 1,
     one([](Options& o, const std::string& v) { o.compare.effectBase = nonEmpty("--effect-base", v); }),
     "--effect-base B", "the base of a relative --effect", {}},
    {{"--batch"}, compareOnly, COMPARE, 1,
     one([](Options& o, const std::string& v) {
         o.compare.batch = parsePositive("--batch", v);
         o.compare.batchGiven = true;
     }),
     "--batch N", "fights a side between two looks of --until-decided (default 100)", {}},
    {{"--sweep"}, compareOnly, COMPARE, 1, one([](Options& o, const std::string& v) { o.compare.sweep = parseSweep(v); }),
     "--sweep FILE:POINTER=v1,v2,...", "run the candidate at each value and print a row per value", {}},
    {{"--report"}, compareOnly, COMPARE, 1,
     one([](Options& o, const std::string& v) { o.compare.reportPath = nonEmpty("--report", v); }),
     "--report FILE.html", "write the comparison as a page with charts", {}},
    {{"--fail-on-change"}, compareOnly, COMPARE, 0,
     [](Options& o, const OptionValues&) { o.compare.failOnChange = true; }, "--fail-on-change",
     "exit with status 3 when any measure changed (with --until-decided: when the\n"
     "sequential test says the primary changed)",
     {}},
    {{"--top"}, {COMPARE, EXPLAIN, MERGE}, COMPARE, 1,
     one([](Options& o, const std::string& v) {
         o.compare.top = static_cast<int>(parseWhole("--top", v, 0));
         o.explain.topGiven = true;
     }),
     "--top K",
     "end with the K fights the change moved most on --primary (default duration),\n"
     "each with the draw that parted it and the explain command that shows it\n"
     "(default 5; 0: none); merge of a comparison's records names them too",
     {}},
};

const std::vector<OptionRow> explainRows{
    {{"--fight"}, explainOnly, EXPLAIN, 1,
     one([](Options& o, const std::string& v) { o.explain.fight = static_cast<int>(parseWhole("--fight", v, 0)); }),
     "--fight N", "explain fight N (from 0) instead of the --top K the change moved most", {}},
    {{"--lines"}, explainOnly, EXPLAIN, 1,
     one([](Options& o, const std::string& v) { o.explain.narrationRows = static_cast<int>(parseWhole("--lines", v, 0)); }),
     "--lines N", "rows of both narrations shown from a little before the parting (default 30; 0: all)", {}},
    {{"--save"}, explainOnly, EXPLAIN, 1,
     one([](Options& o, const std::string& v) { o.explain.saveDirectory = nonEmpty("--save", v); }), "--save DIR",
     "save both sides of each fight as replay files in DIR, with where they parted,\n"
     "for kelvaro --replay A --beside B",
     {}},
};

const std::vector<OptionRow> tuneRows{
    {{"--param"}, tuneOnly, TUNE, 1,
     one([](Options& o, const std::string& v) { o.tune.parameters.push_back(parseParameter("--param", v)); }),
     "--param FILE:POINTER=LOW..HIGH", "one content value, moved within the range (repeatable)", {}},
    {{"--scale"}, tuneOnly, TUNE, 1,
     one([](Options& o, const std::string& v) { o.tune.parameters.push_back(parseParameter("--scale", v)); }),
     "--scale FILE:PATTERN=LOW..HIGH",
     "every value the pattern picks, moved together by one factor within the range;\n"
     "a segment of the pattern may hold * and end with [KEY=GLOB], as in\n"
     "/*/woundTypes/*[type=OPEN_WOUND_*]/chance (repeatable)",
     {}},
    {{"--target"}, tuneOnly, TUNE, 1,
     one([](Options& o, const std::string& v) { o.tune.targets.push_back(parseTarget(v)); }),
     "--target MEASURE=VALUE±TOLERANCE",
     "a measure the comparison reports (or a short name --primary takes), the value\n"
     "wanted and the tolerance, absolute or in % of the value; +- for ± (repeatable)",
     {}},
    {{"--method"}, tuneOnly, TUNE, 1, one([](Options& o, const std::string& v) { o.tune.method = parseMethod(v); }),
     "--method M",
     "auto (a root finder for one value and one target, else bobyqa), root, bobyqa,\nsbplx or cobyla", {}},
    {{"--first-fights"}, tuneOnly, TUNE, 1,
     one([](Options& o, const std::string& v) {
         o.tune.firstFights = static_cast<int>(parseWhole("--first-fights", v, 2));
     }),
     "--first-fights N", "fights of the first evaluations (default 100); more as the search closes in", {}},
    {{"--max-fights"}, tuneOnly, TUNE, 1,
     one([](Options& o, const std::string& v) { o.tune.maxFights = parseWhole("--max-fights", v, 2); }),
     "--max-fights N", "the most fights the search runs (default 200000)", {}},
    {{"--validation-seed"}, tuneOnly, TUNE, 1,
     one([](Options& o, const std::string& v) {
         o.tune.validationSeed = static_cast<std::uint32_t>(parseWhole("--validation-seed", v, 0));
     }),
     "--validation-seed S", "the run seed of the fresh fights the result is checked on (default: --seed + 1)", {}},
    {{"--validation-fights"}, tuneOnly, TUNE, 1,
     one([](Options& o, const std::string& v) {
         o.tune.validationFights = static_cast<int>(parseWhole("--validation-fights", v, 2));
     }),
     "--validation-fights N",
     "fresh fights of the check, and of the comparison (default: as many as the\nsearch's last evaluation)", {}},
    {{"--report"}, tuneOnly, TUNE, 1,
     one([](Options& o, const std::string& v) { o.tune.reportPath = nonEmpty("--report", v); }),
     "--report FILE.html", "write the search, the response around the result and the check as a page", {}},
    {{"--write-content"}, tuneOnly, TUNE, 1,
     one([](Options& o, const std::string& v) { o.tune.contentPath = nonEmpty("--write-content", v); }),
     "--write-content DIR", "write a copy of the content with the tuned values (DIR absent or empty)", {}},
};

}  // namespace

const std::vector<OptionRow>& optionTable() {
    static const std::vector<OptionRow> table = [] {
        std::vector<OptionRow> rows = runRows;
        for (const auto* part : {&compareRows, &tuneRows, &explainRows, &sensitivityRows()}) {
            rows.insert(rows.end(), part->begin(), part->end());
        }
        return rows;
    }();
    return table;
}

const OptionRow* optionNamed(Command verb, const std::string& name) {
    // Of the rows the verb does not take, one that says why the verb refuses it comes first.
    const OptionRow* spelled = nullptr;
    for (const OptionRow& row : optionTable()) {
        if (std::find(row.names.begin(), row.names.end(), name) == row.names.end()) continue;
        if (row.verbs.contains(verb)) return &row;
        if (spelled == nullptr || row.refusedBy.contains(verb)) spelled = &row;
    }
    return spelled;
}

const std::vector<std::string>& explainSideOptions() {
    static const std::vector<std::string> names{"--baseline", "--candidate", "--set", "--candidate-skill-a",
                                                "--candidate-skill-b", "--primary", "--top", "--fights",
                                                "--seed", "--world", "--time-limit", "--skill-a",
                                                "--skill-b", "--workers", "--quiet"};
    return names;
}

const std::vector<std::string>& tuneRunOptions() {
    static const std::vector<std::string> names{"--seed",    "--assets",  "--set",     "--world",
                                                "--time-limit", "--skill-a", "--skill-b", "--workers",
                                                "--records", "--resume",  "--quiet"};
    return names;
}

}  // namespace arena
