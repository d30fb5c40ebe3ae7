#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "arena/commands/option_table.h"
#include "arena/commands/options.h"
#include "arena/report/measures.h"
#include "support/temp_folder.h"

namespace {

using arena::Options;
using arena::parseOptions;
using arena::UsageError;

TEST(ArenaOptions, NoArgumentsGiveTheDefaults) {
    const Options options = parseOptions({});
    EXPECT_EQ(options.run.fights, 100);
    EXPECT_EQ(options.run.seed, 1u);
    EXPECT_EQ(options.run.skillA, 0.0f);
    EXPECT_EQ(options.run.skillB, 0.0f);
    EXPECT_FALSE(options.run.worldGiven());
    EXPECT_EQ(options.run.assetsDirectory, "assets");
    EXPECT_TRUE(options.csvPath.empty());
    EXPECT_TRUE(options.histogramPath.empty());
    EXPECT_EQ(options.run.timeLimitSeconds, 600.0);
    EXPECT_EQ(options.workers, 0);
    EXPECT_FALSE(options.quiet);
    EXPECT_FALSE(options.help);
}

TEST(ArenaOptions, EveryOptionIsReadInBothSpellings) {
    const Options options =
        parseOptions({"--fights", "12", "--seed=4294967295", "--skill-a", "1.5", "--skill-b=0.25", "--world", "40x50",
                      "--assets=tuned", "--csv", "out.csv", "--histogram=d.png", "--time-limit", "90.5",
                      "--workers=3", "--quiet"});
    EXPECT_EQ(options.run.fights, 12);
    EXPECT_EQ(options.run.seed, 4294967295u);
    EXPECT_EQ(options.run.skillA, 1.5f);
    EXPECT_EQ(options.run.skillB, 0.25f);
    EXPECT_EQ(options.run.world, (arena::WorldSize{40, 50}));
    EXPECT_EQ(options.run.assetsDirectory, "tuned");
    EXPECT_EQ(options.csvPath, "out.csv");
    EXPECT_EQ(options.histogramPath, "d.png");
    EXPECT_EQ(options.run.timeLimitSeconds, 90.5);
    EXPECT_EQ(options.workers, 3);
    EXPECT_TRUE(options.quiet);
}

TEST(ArenaOptions, SavedFightsTakeANumberAndAFileAndMayRepeat) {
    const Options options = parseOptions(
        {"--fights", "50", "--save-fight", "42", "a.json", "--save-fight", "0", "b.json", "--save-fights=all"});
    // The files are keyed by fight number, so 0 comes before 42 although it was given later. Both
    // numbers lie within the 50 fights, 0 to 49; a number outside the run is refused.
    EXPECT_EQ(options.run.saved.files, (std::map<int, std::string>{{0, "b.json"}, {42, "a.json"}}));
    EXPECT_EQ(options.run.saved.directory, "all");
}

TEST(ArenaOptions, RecordsShardsAndMergeAreRead) {
    const Options sharded = parseOptions({"--shard", "2/5", "--records", "s2.records"});
    // The shard is kept as typed, counted from 1: 2/5 becomes Shard{2, 5}, not a zero-based 1.
    EXPECT_EQ(sharded.run.shard, (arena::Shard{2, 5}));
    EXPECT_EQ(sharded.recordsPath, "s2.records");
    EXPECT_FALSE(sharded.resume);
    // --resume sets the records path as well as the flag, so it needs no --records beside it.
    const Options resumed = parseOptions({"--resume=s2.records"});
    EXPECT_EQ(resumed.recordsPath, "s2.records");
    EXPECT_TRUE(resumed.resume);
    // In a merge the bare words are the records files. They may stand between options and are kept
    // in the order given.
    const Options merge = parseOptions({"merge", "a.records", "--csv", "all.csv", "b.records", "--quiet"});
    EXPECT_EQ(merge.command, arena::Command::MERGE);
    EXPECT_EQ(merge.mergedFiles, (std::vector<std::string>{"a.records", "b.records"}));
    EXPECT_EQ(merge.csvPath, "all.csv");
    EXPECT_TRUE(merge.quiet);
}

TEST(ArenaOptions, CompareReadsItsSidesAndHowToDecide) {
    const Options c = parseOptions({"compare", "--baseline", "a", "--candidate=b", "--candidate-skill-a", "2",
                                    "--candidate-seed", "9", "--until-decided", "--max-fights", "500", "--primary",
                                    "wins-a", "--effect", "0.025", "--batch=50", "--report", "p.html", "--fail-on-change",
                                    "--set", "x.json:/a=1"});
    EXPECT_EQ(c.command, arena::Command::COMPARE);
    // The baseline is described by the run's own settings, so its assets land in run; what the
    // candidate does differently is kept apart in compare.
    EXPECT_EQ(c.run.assetsDirectory, "a");
    EXPECT_EQ(c.compare.candidateAssets, "b");
    EXPECT_EQ(c.compare.candidateSkillA, 2.0F);
    // A candidate setting that was not given stays empty, so it can be told from one given as 0.
    EXPECT_FALSE(c.compare.candidateSkillB.has_value());
    EXPECT_EQ(c.compare.candidateSeed, 9u);
    EXPECT_TRUE(c.compare.untilDecided);
    EXPECT_EQ(c.run.fights, 500) << "--max-fights is the most a side runs";
    EXPECT_EQ(c.compare.primary, "wins-a");
    EXPECT_DOUBLE_EQ(c.compare.effect, 0.025) << "a share's effect is a fraction";
    EXPECT_EQ(c.compare.batch, 50);
    EXPECT_EQ(c.compare.reportPath, "p.html");
    EXPECT_TRUE(c.compare.failOnChange);
    ASSERT_EQ(c.run.overrides.size(), 1u);

    // A sweep's values are split at the commas outside lists, objects and strings.
    const Options sweep = parseOptions({"compare", "--sweep", R"(x.json:/names=["a,b","c"],[],"d,e",0.5)"});
    // Fatal, because the lines below dereference the optional.
    ASSERT_TRUE(sweep.compare.sweep.has_value());
    EXPECT_EQ(sweep.compare.sweep->parameter, "x.json:/names");
    // Of the six commas after the equals sign only three stand outside brackets and quotes, which
    // gives four values. Each keeps its JSON spelling, quotes included.
    EXPECT_EQ(sweep.compare.sweep->values, (std::vector<std::string>{R"(["a,b","c"])", "[]", R"("d,e")", "0.5"}));
    // The settings hold the parsed form in the same order: the third value is spelled with quotes,
    // but its setting is the bare string.
    EXPECT_EQ(sweep.compare.sweep->settings.at(2).value, "d,e");
    // Apart from the shard this command is complete: 90 fights is above the minimum of 20, and 2s
    // is in the unit of a duration. The shard is therefore what gets refused.
    EXPECT_THROW(parseOptions({"compare", "--until-decided", "--max-fights", "90", "--primary", "duration", "--effect",
                               "2s", "--shard", "1/2"}),
                 arena::UsageError);
}

// --primary takes every short name of the measures, and refuses any other naming the option and
// the names it takes.
TEST(ArenaOptions, PrimaryTakesEveryShortNameAndRefusesAnyOther) {
    for (const std::string& name : arena::shortNames()) {
        EXPECT_EQ(parseOptions({"compare", "--primary", name}).compare.primary, name);
    }
    for (const std::string unknown : {"bleeding", "fight duration (s)", "Duration", ""}) {
        try {
            parseOptions({"compare", "--primary", unknown});
            ADD_FAILURE() << "accepted --primary " << unknown;
        } catch (const UsageError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "--primary: no measure \"" + unknown +
                          "\" (one of attacks, counters, draws, duration, fumbles, inner-damage, turns, wins-a, wins-b, "
                          "wounds)");
        }
    }
}

// --effect is read in the primary measure's own unit, or as a share of a base given with it;
// either way it is fixed before the first fight, and printed as given.
TEST(ArenaOptions, TheEffectIsReadInTheMeasuresUnit) {
    // One accepted way to give the effect: the measure, the arguments, the number expected and the
    // text to print. The arguments are a list because a relative effect takes two options.
    struct Case {
        std::string primary;
        std::vector<std::string> effect;
        double value;
        std::string text;
    };
    // A relative effect is worked out while parsing: 5% of 76s is 0.05 * 76 = 3.8, and 10% of 0.4
    // is 0.04. An absolute one keeps its number and loses its unit, so 0.5/100 gives 0.5, not the
    // quotient 0.005.
    const Case cases[] = {
        {"duration", {"--effect", "1.5s"}, 1.5, "1.5s"},
        {"draws", {"--effect", "0.02"}, 0.02, "0.02"},
        {"turns", {"--effect", "3/fight"}, 3, "3/fight"},
        {"counters", {"--effect", "0.5/100"}, 0.5, "0.5/100"},
        {"duration", {"--effect", "5%", "--effect-base", "76s"}, 3.8, "5% of 76s"},
        {"wins-b", {"--effect=10%", "--effect-base=0.4"}, 0.04, "10% of 0.4"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"compare", "--until-decided", "--max-fights", "100", "--primary", c.primary};
        arguments.insert(arguments.end(), c.effect.begin(), c.effect.end());
        const Options o = parseOptions(arguments);
        // A percentage times a base is rounded in binary, hence the small tolerance instead of
        // equality.
        EXPECT_NEAR(o.compare.effect, c.value, 1e-12) << c.text;
        EXPECT_EQ(o.compare.effectText, c.text);
    }
}

// What --until-decided cannot honour is refused naming the option, before any fight.
TEST(ArenaOptions, ASequentialComparisonRefusesWhatItCannotHonour) {
    // Each case's arguments are appended to this list. Where a case repeats an option the later
    // one counts: --primary wins-a replaces duration, and --max-fights 12 replaces 100. The case
    // with no extra arguments shows what this list lacks on its own.
    const std::vector<std::string> decided{"compare", "--until-decided", "--max-fights", "100", "--primary", "duration"};
    // The unit is checked against the measure: a bare 5 is refused for a duration, and so is
    // 2/fight, which is the form for a count. A base needs its unit too, so 76 fails where 76s is
    // taken. A share must stay below 1, so 5 is refused and not read as 5%.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--effect", "5"}, "--effect 5: give a change of fight duration (s) in its unit: seconds, as in 2s"},
        {{"--effect", "5%"}, "--effect 5%: a relative effect needs its base fixed before the first fight"},
        {{"--effect", "2/fight"}, "--effect 2/fight: give a change of fight duration (s) in its unit"},
        {{"--effect", "0s"}, "--effect 0s: must be above 0"},
        {{"--effect", "2s", "--effect-base", "76s"}, "--effect-base goes with a relative --effect"},
        {{"--effect", "5%", "--effect-base", "76"}, "--effect-base 76: give a change of fight duration (s) in its unit"},
        {{}, "--until-decided expects --effect, the smallest change of fight duration (s) that matters: seconds"},
        {{"--effect", "2s", "--fights", "50"}, "--fights: --until-decided runs batches until the sequential test decides"},
        {{"--effect", "2s", "--max-fights", "12"}, "--max-fights must be at least 20"},
        {{"--primary", "wins-a", "--effect", "5"}, "--effect 5: must be above 0 and below 1 for a share"},
        {{"--primary", "wins-a", "--effect", "0.05s"}, "give a change of side A wins (share) in its unit: a fraction"},
        {{"--primary", "wounds", "--effect", "3"}, "a count per fight, as in 3/fight"},
    };
    for (const auto& [extra, message] : cases) {
        std::vector<std::string> arguments = decided;
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        try {
            parseOptions(arguments);
            // Reached only when nothing was thrown. The failure is not fatal, so the remaining
            // cases still run.
            ADD_FAILURE() << "accepted: " << message;
        } catch (const arena::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
    // These options are refused in a plain comparison instead of being ignored. The same 5 serves
    // for each, because the missing flag is reported even for an effect that lacks its unit.
    for (const auto& option : {"--effect", "--effect-base", "--batch"}) {
        try {
            parseOptions({"compare", option, "5"});
            ADD_FAILURE() << option << " accepted without --until-decided";
        } catch (const arena::UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(std::string(option) + " goes with --until-decided"), std::string::npos)
                << e.what();
        }
    }
}

TEST(ArenaOptions, HelpIsAFlag) {
    // Asking for help is no error: parsing returns normally with the flag set, and printing is
    // left to the caller.
    EXPECT_TRUE(parseOptions({"--help"}).help);
    EXPECT_TRUE(parseOptions({"-h"}).help);
}

TEST(ArenaOptions, BadArgumentsAreUsageErrorsThatSayWhatWasWrong) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"--fights"}, "--fights expects a value"},
        {{"--fights", "0"}, "--fights must be at least 1"},
        {{"--fights", "-3"}, "--fights must be at least 1"},
        {{"--fights", "ten"}, "--fights expects a number, got \"ten\""},
        {{"--fights", "10x"}, "--fights expects a number"},
        {{"--seed", "-1"}, "--seed expects a number"},
        {{"--seed", "4294967296"}, "--seed expects a number"},
        {{"--skill-a", "-0.5"}, "--skill-a must be 0 to 1000"},
        {{"--skill-a", "5000"}, "--skill-a must be 0 to 1000, got 5000"},
        {{"--skill-b", "nan"}, "--skill-b expects a finite number"},
        {{"--world", "40"}, "--world expects WIDTHxHEIGHT"},
        {{"--world", "22x30"}, "--world must be at least 23x30"},
        {{"--world", "40x29"}, "--world must be at least 23x30"},
        {{"--world", "axb"}, "--world expects a number"},
        {{"--time-limit", "0"}, "--time-limit must be one step (1/60 s) to 86400 seconds"},
        {{"--time-limit", "100000"}, "--time-limit must be one step (1/60 s) to 86400 seconds, got 100000"},
        {{"--world", "5000x30"}, "--world must be at most 4096 tiles a side and 1000000 tiles in all, got 5000x30"},
        {{"--world", "1001x1000"}, "--world must be at most 4096 tiles a side and 1000000 tiles in all"},
        {{"--world", "100000x100000"}, "--world must be at most 4096 tiles a side"},
        {{"--shard", "3"}, "--shard expects K/N"},
        {{"--shard", "0/3"}, "--shard K/N needs 1 <= K <= N, got 0/3"},
        {{"--shard", "4/3"}, "--shard K/N needs 1 <= K <= N, got 4/3"},
        {{"--records="}, "--records expects a path"},
        {{"merge"}, "merge expects records files"},
        {{"merge", "a.records", "--seed", "3"}, "merge takes records files, --csv, --histogram, --quiet and --top, not \"--seed\""},
        {{"--workers", "0"}, "--workers must be at least 1"},
        {{"--csv="}, "--csv expects a path"},
        {{"--quiet=yes"}, "--quiet takes no value"},
        {{"--fight", "3"}, "unknown option \"--fight\""},
        {{"fights"}, "unknown option \"fights\""},
        {{"--save-fight", "3"}, "--save-fight expects a fight number and a file"},
        {{"--save-fight", "x", "f.json"}, "--save-fight expects a number"},
        {{"--save-fight", "-1", "f.json"}, "fight numbers start at 0"},
        {{"--fights", "5", "--save-fight", "5", "f.json"}, "--save-fight 5: the run has fights 0 to 4"},
        {{"--save-fights="}, "--save-fights expects a path"},
    };
    for (const auto& [arguments, message] : cases) {
        try {
            parseOptions(arguments);
            ADD_FAILURE() << "accepted " << arguments.front();
        } catch (const UsageError& error) {
            EXPECT_NE(std::string(error.what()).find(message), std::string::npos)
                << "got \"" << error.what() << "\", wanted \"" << message << "\"";
        }
    }
}

// A tune's options, read as the arena reads the arguments after "tune".
Options parseTune(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "tune");
    return parseOptions(arguments);
}

const std::string open = "raws/en/combat_attack_wounds_map.json:/*/woundTypes/*[type=OPEN_WOUND_*]/chance";

TEST(ArenaTuneOptions, ReadsParametersTargetsAndTheRunsOwnOptions) {
    const auto o = parseTune({"--scale", open + "=0.5..2", "--param=raws/en/x.json:/A/chance=0..0.5",
                                     "--target", "duration=66±1%", "--target", "states entered per fight: BLEEDING=0.4+-0.02",
                                     "--method", "sbplx", "--first-fights", "50", "--max-fights", "9000",
                                     "--validation-seed", "9", "--validation-fights", "300", "--report", "t.html",
                                     "--write-content", "tuned", "--seed", "5", "--world", "30x32", "--workers", "2",
                                     "--set", "raws/en/x.json:/B=1", "--quiet"});
    ASSERT_EQ(o.tune.parameters.size(), 2U);
    EXPECT_TRUE(o.tune.parameters[0].scaled);
    EXPECT_EQ(o.tune.parameters[0].file, "raws/en/combat_attack_wounds_map.json");
    EXPECT_EQ(o.tune.parameters[0].pattern, "/*/woundTypes/*[type=OPEN_WOUND_*]/chance") << "the range is after the last =";
    EXPECT_EQ(o.tune.parameters[0].low, 0.5);
    EXPECT_EQ(o.tune.parameters[0].high, 2);
    EXPECT_FALSE(o.tune.parameters[1].scaled);
    ASSERT_EQ(o.tune.targets.size(), 2U);
    EXPECT_EQ(o.tune.targets[0].measure->label, "fight duration (s)") << "a short name stands for the comparison's";
    EXPECT_DOUBLE_EQ(o.tune.targets[0].tolerance, 0.66);
    EXPECT_EQ(o.tune.targets[1].measure->label, "states entered per fight: BLEEDING");
    EXPECT_DOUBLE_EQ(o.tune.targets[1].tolerance, 0.02);
    EXPECT_EQ(o.tune.method, tuning::Method::SBPLX);
    EXPECT_EQ(o.tune.firstFights, 50);
    EXPECT_EQ(o.tune.maxFights, 9000);
    EXPECT_EQ(o.tune.validationSeed, 9U);
    EXPECT_EQ(o.tune.validationFights, 300);
    EXPECT_EQ(o.tune.reportPath, "t.html");
    EXPECT_EQ(o.tune.contentPath, "tuned");
    EXPECT_EQ(o.run.seed, 5U);
    EXPECT_EQ(o.run.world.width, 30);
    EXPECT_EQ(o.workers, 2);
    EXPECT_EQ(o.run.overrides.size(), 1U);
    EXPECT_TRUE(o.quiet);
}

// --target takes a measure by its short name or by its label, and refuses any other name naming
// the option.
TEST(ArenaTuneOptions, ATargetTakesEveryShortNameAndEveryLabel) {
    const auto target = [](const std::string& name) {
        return parseTune({"--scale", open + "=0.5..2", "--target", name + "=0.5±0.1"}).tune.targets.at(0).measure;
    };
    for (const std::string& name : arena::shortNames()) EXPECT_EQ(target(name), arena::measureShortNamed(name)) << name;
    for (const arena::Measure& m : arena::measures()) EXPECT_EQ(target(m.label), &m) << m.label;
    try {
        target("turns a fight");
        ADD_FAILURE() << "accepted an unknown measure";
    } catch (const UsageError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("--target turns a fight=0.5±0.1: no measure \"turns a fight\"", 0), 0u)
            << e.what();
    }
}

// Each names its option, before any content is read.
TEST(ArenaTuneOptions, RefusesBadInputNamingTheOption) {
    const std::vector<std::string> good{"--scale", open + "=0.5..2", "--target", "wounds=30±1"};
    struct Case {
        std::vector<std::string> change;
        std::string said;
    };
    const std::vector<Case> cases{
        {{"--target", "bleeding=0.4±0.02"}, "--target bleeding=0.4±0.02: no measure \"bleeding\""},
        {{"--target", "draws=1.5±0.1"}, "draws (share) is 0 to 1, so 1.5 cannot be reached"},
        {{"--target", "duration=700±10"}, "fight duration (s) is 0 to 600"},
        {{"--target", "turns=-1±1"}, "cannot be reached"},
        {{"--target", "turns=3±0"}, "--target turns=3±0: the tolerance must be above 0"},
        {{"--target", "turns=3±-1"}, "the tolerance must be above 0"},
        {{"--target", "turns=0±5%"}, "the tolerance must be above 0"},
        {{"--target", "turns=3"}, "expects MEASURE=VALUE±TOLERANCE"},
        {{"--target", "wounds=20±1"}, "a second target of wounds per fight"},
        {{"--param", "raws/en/x.json:/A=0.5..0.5"}, "--param raws/en/x.json:/A=0.5..0.5: the range 0.5..0.5 is empty"},
        {{"--scale", "raws/en/x.json:/*=2..1"}, "the range 2..1 is inverted"},
        {{"--param", "raws/en/x.json:/A=0.5"}, "expects FILE:POINTER=LOW..HIGH"},
        {{"--param", "raws/en/x.json:A=0..1"}, "is not a JSON Pointer"},
        {{"--param", "raws/en/x.json:/A=zero..1"}, "\"zero\" is not a number"},
        {{"--method", "newton"}, "--method: no method \"newton\""},
        {{"--first-fights", "1"}, "--first-fights expects a whole number of at least 2"},
        {{"--max-fights", "50"}, "--max-fights 50 is fewer than --first-fights 100"},
        {{"--validation-seed", "1"}, "--validation-seed 1 is the search's --seed"},
        {{"--fights", "10"}, "tune takes no --fights"},
        {{"--shard", "1/2"}, "tune takes no --shard"},
        {{"--csv", "x.csv"}, "tune takes no --csv"},
        {{"--bogus"}, "unknown option \"--bogus\""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> arguments = good;
        arguments.insert(arguments.end(), c.change.begin(), c.change.end());
        try {
            parseTune(arguments);
            ADD_FAILURE() << c.said << ": accepted";
        } catch (const UsageError& e) {
            EXPECT_NE(std::string(e.what()).find(c.said), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(parseTune({"--target", "duration=66±1%"}), UsageError) << "no parameter";
    EXPECT_THROW(parseTune({"--scale", open + "=0.5..2"}), UsageError) << "no target";
}

// The folder for the tuned content is bad input when something is in it already: refused with
// the options, before any content is read; an empty or missing folder is taken.
TEST(ArenaTuneOptions, AWriteContentFolderHoldingSomethingIsBadInput) {
    const auto folder = testsupport::uniqueTempPath("kelvaro-tune-content");
    std::filesystem::create_directories(folder);
    const std::vector<std::string> tune{"--scale", open + "=0.5..2", "--target", "wounds=30±1", "--write-content",
                                        folder.string()};
    EXPECT_EQ(parseTune(tune).tune.contentPath, folder.string()) << "an empty folder";
    std::ofstream(folder / "config.json") << "{}";
    try {
        parseTune(tune);
        ADD_FAILURE() << "a folder holding a file was accepted";
    } catch (const UsageError& e) {
        EXPECT_NE(std::string(e.what()).find("there is something there already"), std::string::npos) << e.what();
    }
    std::filesystem::remove_all(folder);
    EXPECT_EQ(parseTune(tune).tune.contentPath, folder.string()) << "a folder yet to be made";
}

// The table gives the usage: each option stands in its verb's usage, and tune's options "as for
// a run" are exactly the run's options it takes.
TEST(ArenaOptionTable, EveryOptionIsInItsVerbsUsage) {
    using arena::Command;
    std::set<std::string> runOptionsOfTune;
    for (const arena::OptionRow& row : arena::optionTable()) {
        const std::string usage = arena::usageText(row.section);
        if (!row.usage.empty()) {
            EXPECT_NE(usage.find("  " + row.usage), std::string::npos) << row.usage;
        }
        if (row.section == Command::RUN && row.verbs.contains(Command::TUNE) && row.names.front() != "--help") {
            runOptionsOfTune.insert(row.names.front());
        }
    }
    const auto& listed = arena::tuneRunOptions();
    EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), runOptionsOfTune);
    EXPECT_NE(arena::usageText(Command::TUNE).find("--resume, --quiet    as for a run\n"), std::string::npos);
}

// A verb refuses every option it does not take, with its own word where it has one.
TEST(ArenaOptionTable, EachVerbRefusesTheOptionsItDoesNotTake) {
    using arena::Command;
    const std::map<Command, std::vector<std::string>> verbs{
        {Command::RUN, {}},           {Command::COMPARE, {"compare"}},   {Command::TUNE, {"tune"}},
        {Command::MERGE, {"merge", "f"}}, {Command::EXPLAIN, {"explain"}}};
    for (const auto& [verb, words] : verbs) {
        for (const arena::OptionRow& row : arena::optionTable()) {
            if (row.verbs.contains(verb) || arena::optionNamed(verb, row.names.front()) != &row) continue;
            std::vector<std::string> arguments = words;
            arguments.push_back(row.names.front());
            arguments.insert(arguments.end(), static_cast<std::size_t>(row.values), "1");
            SCOPED_TRACE(testing::Message() << (words.empty() ? "run" : words.front()) << " " << row.names.front());
            try {
                parseOptions(arguments);
                ADD_FAILURE() << "accepted";
            } catch (const UsageError& e) {
                const std::string said = e.what();
                if (row.refusedBy.contains(verb)) {
                    EXPECT_NE(said.find("takes no " + row.names.front() + ": " + row.refusedBy.at(verb)), std::string::npos)
                        << said;
                } else if (verb == Command::MERGE) {
                    EXPECT_EQ(said.rfind("merge takes records files, --csv, --histogram, --quiet and --top, not", 0), 0u) << said;
                } else {
                    EXPECT_EQ(said, "unknown option \"" + row.names.front() + "\"");
                }
            }
        }
    }
}

TEST(ArenaOptions, UsageNamesEveryOption) {
    const std::string usage = arena::usageText();
    for (const char* option : {"--fights", "--seed", "--skill-a", "--skill-b", "--world", "--assets", "--csv",
                               "--histogram", "--time-limit", "--workers", "--save-fight", "--save-fights", "--quiet",
                               "--help", "--records", "--resume", "--shard", "merge", "MPI", "explain", "--top",
                               "--fight", "--lines", "--save"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

}  // namespace
