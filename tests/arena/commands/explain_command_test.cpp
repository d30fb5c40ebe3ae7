// `kelvaro-arena explain` through the tool, in this process: a planted one-value change is named
// at the draw it parts, a value no draw reads parts nothing, the saved replay files are the fights
// a plain run saves with where they parted, --top takes the fights moved most, compare's last
// lines agree with explain, and bad input is refused before any fight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "arena/evaluation/job.h"
#include "arena/fight/traced_fight.h"
#include "arena/report/explanation.h"
#include "content/content.h"
#include "content/overrides.h"
#include "sim/replay.h"
#include "sim/replay_beside.h"
#include "sim/saved_world.h"
#include "support/arena_runner.h"
#include "support/simulation_guard.h"
#include "support/temp_folder.h"

namespace {

using testsupport::runTool;

const std::vector<std::string> smallRun{"--seed", "17", "--world", "30x32", "--time-limit", "300", "--quiet"};

std::vector<std::string> explain(std::vector<std::string> extra) {
    std::vector<std::string> arguments{"explain"};
    arguments.insert(arguments.end(), smallRun.begin(), smallRun.end());
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

class ExplainRun : public ::testing::Test {
protected:
    void SetUp() override { level_ = spdlog::get_level(); }
    void TearDown() override {
        init::clearContentTables();
        init::setAssetsDirectory("assets");
        spdlog::set_level(level_);
    }

    // Fight `index` of the small run traced here on the shipped content with `sets`, as explain runs it.
    static arena::TracedFight traced(int index, const std::vector<std::string>& sets = {}) {
        std::vector<overrides::Override> list;
        for (const auto& text : sets) list.push_back(overrides::parse(text));
        const overrides::Scope scope(list);
        spdlog::set_level(spdlog::level::off);
        arena::prepareSimulation("assets", arena::WorldSize{30, 32});
        arena::RunConfiguration run;
        run.seed = 17;
        run.timeLimitSeconds = 300;
        run.world = {30, 32};
        return arena::runTracedFight(run, index);
    }

private:
    spdlog::level::level_enum level_ = spdlog::level::info;
    testsupport::SimulationGuard guard_;
};

// The first wound roll of a fight is the first draw to read its table, so emptying the band it
// fell in parts the two fights exactly there: explain names that draw, and that file and pointer.
TEST_F(ExplainRun, APlantedChangeIsNamedAtTheDrawItParts) {
    for (const int index : {0, 2}) {
        SCOPED_TRACE("fight " + std::to_string(index));
        const auto baseline = traced(index);
        const auto wound = std::find_if(baseline.draws.begin(), baseline.draws.end(), [](const trace::Draw& d) {
            return d.decision == trace::Decision::WOUND && d.fell < d.bands.size() && d.bands[d.fell].label == d.outcome;
        });
        ASSERT_NE(wound, baseline.draws.end());
        const auto& entry = wound->consulted[wound->fell + 1];  // after the body part aimed at
        ASSERT_EQ(entry.band, wound->fell);
        std::string out;
        std::string err;
        ASSERT_EQ(runTool(explain({"--set", entry.source + "=0", "--fight", std::to_string(index)}), out, err), 0) << err;
        const auto parted = fmt::format("  Parted at {}, turn {}, {}'s {} wound roll: {} fell in ", sim::stepTime(wound->step),
                                        wound->turn, wound->actor, wound->about, arena::exactNumber(wound->drawn));
        EXPECT_NE(out.find(parted), std::string::npos) << parted << "\n" << out;
        const auto named = fmt::format("  The value that parted them: {} {} → 0\n", entry.source, arena::exactNumber(entry.value));
        EXPECT_NE(out.find(named), std::string::npos) << named << "\n" << out;
        EXPECT_NE(out.find(fmt::format("in {} under the baseline", wound->outcome)), std::string::npos) << out;
        EXPECT_NE(out.find("\n  parted "), std::string::npos) << "no narration row marked as parted:\n" << out;
    }
}

// A wound chance of an action the fight never strikes with is read by no draw: the change parts
// nothing, and the fight is the same on both sides.
TEST_F(ExplainRun, AValueNoDrawReadsPartsNothing) {
    const auto baseline = traced(0);
    std::set<std::string> read;
    for (const auto& draw : baseline.draws) {
        for (const auto& value : draw.consulted) read.insert(value.source);
    }
    std::string unread;
    for (const auto& [action, entry] : combatAttackWoundsJSON.items()) {
        const auto source = "raws/en/combat_attack_wounds_map.json:/" + action + "/woundTypes/0/chance";
        if (unread.empty() && !entry.at("woundTypes").empty() && !read.contains(source)) unread = source;
    }
    ASSERT_FALSE(unread.empty()) << "fight 0 strikes with every action";
    std::string out;
    std::string err;
    ASSERT_EQ(runTool(explain({"--set", unread + "=0", "--fight", "0"}), out, err), 0) << err;
    EXPECT_NE(out.find("  identical: every draw alike (" + std::to_string(baseline.draws.size()) +
                       " of them): the change parts nothing in this fight\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("  What moved, A → B\n    nothing the fight records counts\n"), std::string::npos) << out;
}

// --save writes both sides as the replay files a plain run saves, each with where they parted,
// and the two belong together as --beside takes them.
TEST_F(ExplainRun, SavedFightsAreThePlainRunsFightsWithWhereTheyParted) {
    const std::string set = "raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance=0.4";
    const auto folder = testsupport::uniqueTempPath("explain-save");
    std::string out;
    std::string err;
    ASSERT_EQ(runTool(explain({"--set", set, "--fight", "3", "--save", folder.string()}), out, err), 0) << err;
    const auto a = (folder / "fight-3-baseline.json").string();
    const auto b = (folder / "fight-3-candidate.json").string();
    const auto baseline = sim::readReplay(a);
    const auto candidate = sim::readReplay(b);
    ASSERT_TRUE(baseline.parting);
    EXPECT_EQ(baseline.parting, candidate.parting);
    EXPECT_NE(out.find("    kelvaro --replay " + a + " --beside " + b + "\n"), std::string::npos) << out;
    EXPECT_NO_THROW(sim::checkBelongTogether(baseline, a, candidate, b));

    const auto plain = (folder / "plain.json").string();
    std::vector<std::string> run{"--fights", "4", "--save-fight", "3", plain, "--set", set};
    run.insert(run.end(), smallRun.begin(), smallRun.end());
    ASSERT_EQ(runTool(run, out, err), 0) << err;
    auto saved = sim::readReplay(plain);
    saved.parting = candidate.parting;
    EXPECT_EQ(saved, candidate);
    std::filesystem::remove_all(folder);
}

// A change that moves most fights: every counter roll reads the base chance.
const std::string counterChance = "raws/en/combat_rules.json:/baseCounterChance=0.3";

// --top K takes the K fights whose durations the change moved most, the largest first.
TEST_F(ExplainRun, TopTakesTheFightsTheChangeMovedMost) {
    const std::string& set = counterChance;
    std::vector<std::pair<int, int>> moved;  // frames moved, fight
    for (int index = 0; index < 8; ++index) {
        const int before = traced(index).record.frames;
        const int after = traced(index, {set}).record.frames;
        if (before != after) moved.emplace_back(-std::abs(after - before), index);
    }
    std::stable_sort(moved.begin(), moved.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    ASSERT_GE(moved.size(), 2u) << "the change moves too few of these fights";
    std::string out;
    std::string err;
    ASSERT_EQ(runTool(explain({"--set", set, "--fights", "8", "--top", "2"}), out, err), 0) << err;
    const std::regex header("\nFight ([0-9]+) \\(");
    std::vector<int> shown;
    for (auto it = std::sregex_iterator(out.begin(), out.end(), header); it != std::sregex_iterator(); ++it) {
        shown.push_back(std::stoi((*it)[1]));
    }
    EXPECT_EQ(shown, (std::vector<int>{moved[0].second, moved[1].second})) << out;
    EXPECT_NE(out.find("Of fights 0-7, the 2 the change moved most on fight duration (s)"), std::string::npos) << out;
}

// Compare ends with the fights moved most; each one's line is explain's parting, and the command
// it gives runs that explain. --top 0 leaves the report as it was, and so do independent sides.
TEST_F(ExplainRun, CompareNamesTheFightsAndTheCommandsThatExplainThem) {
    const std::string& set = counterChance;
    std::vector<std::string> compare{"compare", "--fights", "8", "--set", set, "--top", "2"};
    compare.insert(compare.end(), smallRun.begin(), smallRun.end());
    std::string out;
    std::string err;
    ASSERT_EQ(runTool(compare, out, err), 0) << err;
    const auto section = out.find("\nOf fights 0-7, the 2 the change moved most on fight duration (s)");
    ASSERT_NE(section, std::string::npos) << out;
    const std::regex named("\n  fight ([0-9]+): [^\n]*\n    ([^\n]*)\n    kelvaro-arena (explain [^\n]*)");
    int found = 0;
    for (auto it = std::sregex_iterator(out.begin() + static_cast<long>(section), out.end(), named);
         it != std::sregex_iterator(); ++it, ++found) {
        const std::string parting = (*it)[2];
        std::istringstream words((*it)[3]);
        std::vector<std::string> arguments{std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
        arguments.emplace_back("--quiet");
        std::string explained;
        ASSERT_EQ(runTool(arguments, explained, err), 0) << err;
        EXPECT_NE(explained.find("\nFight " + std::string((*it)[1]) + " ("), std::string::npos) << explained;
        const auto colon = parting.rfind(": raws/");
        ASSERT_NE(colon, std::string::npos) << parting;
        EXPECT_NE(explained.find("  Parted " + parting.substr(0, colon) + "\n"), std::string::npos) << parting << "\n" << explained;
        EXPECT_NE(explained.find("  The value that parted them: " + parting.substr(colon + 2) + "\n"), std::string::npos)
            << explained;
    }
    EXPECT_EQ(found, 2) << out;

    compare[compare.size() - smallRun.size() - 1] = "0";
    std::string without;
    ASSERT_EQ(runTool(compare, without, err), 0) << err;
    EXPECT_EQ(without, out.substr(0, section));

    // Sides of other seeds are other fights, with no parting to name.
    compare[compare.size() - smallRun.size() - 1] = "2";
    compare.insert(compare.end(), {"--candidate-seed", "18"});
    ASSERT_EQ(runTool(compare, out, err), 0) << err;
    EXPECT_EQ(out.find("the change moved most"), std::string::npos) << out;
}

struct Refusal {
    std::vector<std::string> arguments;
    std::string says;
};

// Bad input exits with 2 naming the option, before any fight.
TEST_F(ExplainRun, BadInputIsRefusedNamingTheOption) {
    const std::string set = "raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance";
    const std::vector<Refusal> refusals{
        {{"--fight", "3", "--top", "2"}, "--fight N explains that fight, --top K the K the change moved most"},
        {{"--fight", "3", "--fights", "9"}, "--fights: with --fight 3 explain runs that fight alone"},
        {{"--top", "0"}, "--top: explain expects at least 1 fight to explain"},
        {{"--fight", "-1"}, "--fight expects a whole number of at least 0, got -1"},
        {{"--lines", "many"}, "--lines: \"many\" is not a number"},
        {{"--candidate-seed", "4"}, "explain takes no --candidate-seed: it sets the fight of one seed on both contents"},
        {{"--records", "r.jsonl"}, "explain takes no --records"},
        {{"--csv", "f.csv"}, "explain takes no --csv"},
        {{"--save-fight", "1", "a.json"}, "explain takes no --save-fight"},
        {{"--shard", "1/2"}, "explain takes no --shard: it looks among all of --fights"},
        {{"--until-decided"}, "unknown option \"--until-decided\""},
        {{"--primary", "bleeding"}, "--primary"},
        {{"--set", set + "=1.5"}, "--set " + set},
        {{"--set", "raws/en/combat_attack_wounds_map.json:/NO_SUCH_ACTION=1"}, "NO_SUCH_ACTION"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.says);
        std::string out;
        std::string err;
        EXPECT_EQ(runTool(explain(r.arguments), out, err), arena::exitUsage) << out;
        EXPECT_NE(err.find(r.says), std::string::npos) << err;
        EXPECT_EQ(out, "");
    }
}

}  // namespace
