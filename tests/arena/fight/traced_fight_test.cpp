// Fights of the arena with the draw trace on: it sees every draw, changes no fight, names real
// content values, and lets two contents' fights of one seed be told apart at the draw that parted them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "arena/fight/fight.h"
#include "content/combat_rules.h"
#include "content/content.h"
#include "content/overrides.h"
#include "core/draw_trace.h"
#include "core/trace_parting.h"
#include "services/random.h"
#include "sim/replay.h"
#include "sim/saved_world.h"
#include "support/simulation_guard.h"

namespace {

using trace::Decision;
using trace::Parting;

constexpr std::uint32_t runSeed = 17;
// The run of the traced fights: its seed and time limit.
arena::RunConfiguration tracedRun() {
    arena::RunConfiguration run;
    run.seed = runSeed;
    run.timeLimitSeconds = 300;
    return run;
}
const arena::RunConfiguration settings = tracedRun();

struct Traced {
    arena::FightRecord record;
    std::vector<sim::ReplayLine> narration;
    trace::Trace draws;
};

class TracedFight : public ::testing::Test {
protected:
    void SetUp() override {
        level_ = spdlog::get_level();
        spdlog::set_level(spdlog::level::off);
    }
    void TearDown() override {
        init::clearContentTables();
        init::setAssetsDirectory("assets");
        spdlog::set_level(level_);
    }

    // Fight `index` of the run under the shipped content with `sets` applied, as the arena runs it.
    static Traced fight(int index, const std::vector<std::string>& sets = {}, bool recording = true) {
        std::vector<overrides::Override> list;
        for (const auto& text : sets) list.push_back(overrides::parse(text));
        const overrides::Scope scope(list);
        arena::prepareSimulation("assets", arena::WorldSize{30, 32});
        Traced traced;
        sim::NarrationCapture narration;
        trace::Recorder recorder;
        {
            std::optional<trace::Recording> on;
            if (recording) on.emplace(recorder);
            traced.record = arena::runFight(settings, index, &narration);
        }
        traced.narration = narration.lines();
        traced.draws = recorder.take();
        return traced;
    }

    // The override that sets a consulted content value, "FILE:POINTER" being its source.
    static std::string setting(const std::string& source, double value) { return source + "=" + json(value).dump(); }

private:
    testsupport::SimulationGuard guard_;
    spdlog::level::level_enum level_ = spdlog::level::info;
};

// The draws of each kind as the rules take them, to replay them from the generator.
double drawAgain(std::mt19937& engine, const trace::Draw& draw) {
    switch (draw.decision) {
        case Decision::SKILL_FUMBLE:
        case Decision::SLIP:
        case Decision::PAIN_FUMBLE:
        case Decision::RECOVERY: return rng::trial(engine, 0.5).drawn;
        case Decision::WOUND:
        case Decision::COUNTER:
        case Decision::COUNTER_FUMBLE:
        case Decision::INNER_INJURY:
        case Decision::STATE_CHANGE: return rng::uniformFloat(engine);
        default: return rng::uniformInt(engine, 0, std::max(static_cast<int>(draw.bands.size()) - 1, 0));
    }
}

// Every draw the fight takes is in the trace, in order, with the value drawn: the generator,
// replayed draw by draw from where the fight began, ends where the fight left it.
TEST_F(TracedFight, EveryDrawOfTheFightIsRecordedInOrderWithItsValue) {
    arena::prepareSimulation("assets", arena::WorldSize{30, 32});
    const sim::SavedWorld prepared;
    for (const int index : {0, 1, 2}) {
        SCOPED_TRACE("fight " + std::to_string(index));
        prepared.restore();
        sim::startFight(runSeed, index, 0, 0);
        std::mt19937 engine = rng::generator();  // as the fight starts, the fighters placed and named
        prepared.restore();
        trace::Recorder recorder;
        {
            const trace::Recording on(recorder);
            arena::runFight(settings, index);
        }
        const auto& draws = recorder.draws();
        ASSERT_GT(draws.size(), 20u);
        for (const auto& draw : draws) {
            ASSERT_EQ(drawAgain(engine, draw), draw.drawn) << "draw " << draw.index << " " << trace::decisionName(draw.decision);
        }
        EXPECT_TRUE(engine == rng::generator()) << "a draw the trace did not see";
        EXPECT_GT(draws.back().turn, 2);
        EXPECT_GT(draws.back().step, draws.front().step);
        EXPECT_FALSE(draws.front().actor.empty());
    }
}

// The fight is the same with the trace on: its record and every line of its narration.
TEST_F(TracedFight, RecordingChangesNoFight) {
    for (const int index : {0, 3}) {
        const auto on = fight(index);
        const auto off = fight(index, {}, false);
        EXPECT_EQ(on.record, off.record);
        EXPECT_EQ(on.narration, off.narration);
        EXPECT_TRUE(off.draws.empty());
    }
}

// Each content value a draw names is there, under that file and pointer, with the value the draw read.
TEST_F(TracedFight, EveryValueNamedIsTheContentValueAtItsPointer) {
    const auto traced = fight(0, {"raws/en/combat_rules.json:/baseCounterChance=0.3"});
    std::map<std::string, const json*> documents;
    for (const auto& file : init::contentFiles("assets", "en")) documents[overrides::relativeTo("assets", file.path)] = file.document;
    int named = 0;
    std::set<Decision> kinds;
    for (const auto& draw : traced.draws) {
        for (const auto& value : draw.consulted) {
            if (value.source.empty()) continue;
            const auto colon = value.source.find(':');
            const auto document = documents.find(value.source.substr(0, colon));
            ASSERT_NE(document, documents.end()) << value.source;
            const json& read = document->second->at(json::json_pointer(value.source.substr(colon + 1)));
            const double expected = read.is_string() ? value.value : static_cast<double>(read.get<float>());
            EXPECT_EQ(value.value, expected) << value.source;
            ++named;
            kinds.insert(draw.decision);
        }
    }
    EXPECT_GT(named, 50);
    for (const auto kind : {Decision::WOUND, Decision::COUNTER, Decision::INNER_INJURY, Decision::STATE_CHANGE}) {
        EXPECT_TRUE(kinds.contains(kind)) << trace::decisionName(kind);
    }
    EXPECT_EQ(combatRulesJSON.at("baseCounterChance"), 0.3) << "the rules file is absent: --set moved the built-in rules";
}

// The first wound roll of a fight is the first draw to read its entries, so moving the chance of
// the band it fell in parts the two fights exactly there, and names exactly that value.
TEST_F(TracedFight, APlantedChangeIsNamedAtTheDrawItParts) {
    for (const int index : {0, 1, 2, 3}) {
        SCOPED_TRACE("fight " + std::to_string(index));
        const auto baseline = fight(index);
        const auto wound = std::find_if(baseline.draws.begin(), baseline.draws.end(), [](const trace::Draw& d) {
            return d.decision == Decision::WOUND && d.fell < d.bands.size() && d.bands[d.fell].label == d.outcome;
        });
        ASSERT_NE(wound, baseline.draws.end());
        const auto& entry = wound->consulted[wound->fell + 1];  // after the body part aimed at
        ASSERT_EQ(entry.band, wound->fell);
        const auto candidate = fight(index, {setting(entry.source, 0)});
        const auto parting = trace::firstParting(baseline.draws, candidate.draws);
        EXPECT_EQ(parting.kind, Parting::Kind::VALUE_MOVED) << trace::describe(parting);
        EXPECT_EQ(parting.index, wound->index) << trace::describe(parting);
        ASSERT_EQ(parting.moved.size(), 1u) << trace::describe(parting);
        EXPECT_EQ(parting.moved[0].source, entry.source);
        EXPECT_EQ(parting.moved[0].baseline, entry.value);
        EXPECT_EQ(parting.moved[0].candidate, 0);
    }
}

// A rule's own number, moved by --set on the absent rules file, is named the same way: the
// first counter roll is the first draw to read the base counter chance.
TEST_F(TracedFight, APlantedRuleChangeIsNamedByItsPointerInTheRulesFile) {
    const std::string base = "raws/en/combat_rules.json:/baseCounterChance";
    const auto baseline = fight(0);
    const auto counter = std::find_if(baseline.draws.begin(), baseline.draws.end(), [&](const trace::Draw& d) {
        return d.decision == Decision::COUNTER &&
               std::any_of(d.consulted.begin(), d.consulted.end(), [&](const trace::Consulted& c) { return c.source == base; });
    });
    ASSERT_NE(counter, baseline.draws.end());
    const bool countered = counter->outcome == "yes";
    const double moved = countered ? counter->drawn / 2 : (counter->drawn + 1) / 2;
    const auto candidate = fight(0, {setting(base, moved)});
    const auto parting = trace::firstParting(baseline.draws, candidate.draws);
    EXPECT_EQ(parting.kind, Parting::Kind::VALUE_MOVED) << trace::describe(parting);
    EXPECT_EQ(parting.index, counter->index);
    ASSERT_EQ(parting.moved.size(), 1u) << trace::describe(parting);
    EXPECT_EQ(parting.moved[0].source, base);
    EXPECT_FLOAT_EQ(static_cast<float>(parting.moved[0].candidate), static_cast<float>(moved));
}

// A value no draw of the fight reads parts nothing; one that no draw reads but that changes the
// fight (the blood loss that kills) parts it with no value to name.
TEST_F(TracedFight, AChangeNoDrawReadsPartsNothingOrOnlyMovesTheSequence) {
    const auto baseline = fight(0);
    std::set<std::string> read;
    for (const auto& draw : baseline.draws) {
        for (const auto& value : draw.consulted) read.insert(value.source);
    }
    std::string unread;
    const json rules = init::builtInCombatRules();
    for (const auto& [part, wounds] : rules.at("innerInjuryChance").items()) {
        for (const auto& [wound, chances] : wounds.items()) {
            for (const auto& [inner, chance] : chances.items()) {
                const auto source = "raws/en/combat_rules.json:/innerInjuryChance/" + part + "/" + wound + "/" + inner;
                if (unread.empty() && !read.contains(source)) unread = source;
            }
        }
    }
    ASSERT_FALSE(unread.empty());
    const auto untouched = trace::firstParting(baseline.draws, fight(0, {setting(unread, 0.9)}).draws);
    EXPECT_EQ(untouched.kind, Parting::Kind::IDENTICAL) << unread << ": " << trace::describe(untouched);

    ASSERT_NE(baseline.record.outcome, arena::Outcome::DRAW) << "fight 0 ends in a death";
    const auto sooner = trace::firstParting(baseline.draws, fight(0, {"raws/en/combat_rules.json:/maxBloodLoss=6"}).draws);
    EXPECT_EQ(sooner.kind, Parting::Kind::SEQUENCE_MOVED) << trace::describe(sooner);
    EXPECT_TRUE(sooner.moved.empty());
    EXPECT_NE(trace::describe(sooner).find("none: the draw only moved in the sequence"), std::string::npos);
}

}  // namespace
