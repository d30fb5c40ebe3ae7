#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "arena/evaluation/job.h"
#include "arena/evaluation/last_configuration.h"
#include "support/simulation_guard.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A verb that refuses, fails or works as it is told, and says how far it got.
struct TestVerb final : arena::Verb {
    std::vector<std::string> refused;
    std::function<void()> preparing = [] {};
    std::function<int()> working = [] { return 0; };
    std::vector<std::string> steps;

    std::vector<std::string> refusals() override {
        steps.emplace_back("refusals");
        return refused;
    }
    void prepare() override {
        steps.emplace_back("prepare");
        preparing();
    }
    int work() override {
        steps.emplace_back("work");
        return working();
    }
};

// Refusals, then what else is refused before a fight, then the fights: the first that stops
// the verb gives the status, and only a failure under way says how to go on.
TEST(ArenaJob, AVerbGoesFromItsRefusalsToItsReportAndStopsAtTheFirstFailure) {
    struct Case {
        const char* what;
        std::function<void(TestVerb&)> arrange;
        int status;
        std::vector<std::string> steps;
        std::string said;
    };
    const std::string advice =
        "kelvaro-arena: every fight that came back is in r.*: the same command with --resume r runs the rest\n";
    const std::vector<Case> cases = {
        {"works", [](TestVerb& v) { v.working = [] { return 3; }; }, 3, {"refusals", "prepare", "work"}, ""},
        {"refuses", [](TestVerb& v) { v.refused = {"--set a: no", "--set b: no"}; }, arena::exitUsage, {"refusals"},
         "kelvaro-arena: --set a: no\nkelvaro-arena: --set b: no\n"},
        {"fails to prepare", [](TestVerb& v) { v.preparing = [] { throw std::runtime_error("--csv x: cannot be written"); }; },
         arena::exitFailure, {"refusals", "prepare"}, "kelvaro-arena: --csv x: cannot be written\n"},
        {"fails under way", [](TestVerb& v) { v.working = []() -> int { throw std::runtime_error("a worker died"); }; },
         arena::exitFailure, {"refusals", "prepare", "work"}, "kelvaro-arena: a worker died\n" + advice},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestVerb verb;
        c.arrange(verb);
        arena::Job job(nullptr, 1);
        job.keepsRecords("r.*", "r");
        std::ostringstream err;
        EXPECT_EQ(job.run(verb, err), c.status);
        EXPECT_EQ(verb.steps, c.steps);
        EXPECT_EQ(err.str(), c.said);
    }
}

// What rank 0 tells the other ranks is the whole configuration, the fights to save included.
TEST(ArenaJob, TheOtherRanksAreToldTheWholeConfiguration) {
    arena::RunConfiguration run;
    run.seed = 9;
    run.world = {40, 50};
    run.contentHash = "00112233aabbccdd";
    run.overrides = {overrides::parse("a.json:/x=[1,2]")};
    run.saved = {{{3, "three.json"}, {12, "twelve.json"}}, "all"};
    run.comparison = arena::ComparisonSide{"candidate-1", "wounds", "a.json:/x", {"1", "2"}};
    EXPECT_EQ(arena::runOfMessage(arena::runMessage(run)), run);
    EXPECT_THROW(arena::runOfMessage("{}"), std::runtime_error);
}

TEST(ArenaJob, WithoutRecordsThereIsNoAdvice) {
    EXPECT_EQ(arena::Job(nullptr, 0).resumeAdvice(), "");
}

// A configuration's content is read once: asked for again it is what was read, and another
// configuration is read anew.
TEST(ArenaJob, TheLastConfigurationIsKeptWhileItIsAskedFor) {
    const testsupport::SimulationGuard guard;
    const auto level = spdlog::get_level();
    const fs::path copy = testsupport::uniqueTempPath("kelvaro_last_configuration");
    fs::copy("assets", copy, fs::copy_options::recursive);
    arena::RunConfiguration run;
    run.assetsDirectory = copy.string();
    run.fights = 3;
    run.world = {30, 32};
    run.timeLimitSeconds = 30;
    const arena::Job job(nullptr, 1);
    arena::LastConfiguration last(job);
    EXPECT_EQ(last.described(run).contentHash.size(), 16u);
    fs::remove_all(copy);
    arena::FightLedger ledger(run.range());
    last.run("run", run, ledger.range(), ledger, [](const arena::FightRecord&, const std::string&) {});
    EXPECT_TRUE(ledger.complete());
    arena::RunConfiguration other = run;
    other.seed = 2;
    EXPECT_THROW(last.described(other), std::runtime_error) << "another configuration is read again";
    spdlog::set_level(level);
}

}  // namespace
