#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <boost/algorithm/string/case_conv.hpp>
#include <spdlog/spdlog.h>

#include "content/content.h"
#include "core/components.h"
#include "names/name_gen.h"
#include "services/events.h"
#include "services/random.h"
#include "services/time_system.h"
#include "sim/fixed_step.h"
#include "sim/replay.h"
#include "sim/replay_session.h"
#include "sim/saved_world.h"
#include "sim/simulation.h"
#include "support/message_log_guard.h"
#include "support/simulation_guard.h"
#include "ui/fight_log.h"
#include "ui/game_gui.h"
#include "ui/message_log.h"
#include "ui/next_fight.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace {

// Dead fighters keep their CombatantComponent, so the flag can still be read here after the fight
// has ended.
bool someoneDied() {
    for (const auto creature : registry.view<CombatantComponent>()) {
        if (registry.get<CombatantComponent>(creature).isDead) return true;
    }
    return false;
}

// Steps until a fighter dies, recording the narration step by step as the arena does.
std::vector<sim::ReplayLine> fightToTheEnd() {
    sim::NarrationCapture narration;
    // fightOver is asked before each step with the number of steps already taken, so a fight that
    // is already over adds no lines.
    for (int step = 0; !sim::fightOver(step, 600); ++step) {
        // Lines are numbered from 1: what is narrated during the first pass, where step is 0,
        // belongs to step 1.
        narration.setStep(step + 1);
        sim::step(sim::stepSeconds);
    }
    return narration.lines();
}

// The window's way to a world: the configuration's seed for the world and the first fight.
class NextFight : public ::testing::Test {
protected:
    void SetUp() override {
        level_ = spdlog::get_level();
        spdlog::set_level(spdlog::level::off);
        gui::fightBook = {};
        gui::isEntityStatsWindowOpen.clear();
    }
    void TearDown() override {
        next_fight::forgetPreparedWorld();
        next_fight::enableRestart(false);
        gui::fightBook = {};
        gui::isEntityStatsWindowOpen.clear();
        event::dispatcher = entt::dispatcher{};
        spdlog::set_level(level_);
    }
    static void openWindowAndPlayTheFirstFight() { playTheFirstFight(); }
    // Its narration line by line.
    static std::vector<sim::ReplayLine> playTheFirstFight() {
        sim::initSimulation("assets", 0);
        rng::seed(configJSON.at("seed").get<std::uint32_t>());
        gui::connectMessageLog();
        gui::connectFightChapters();
        sim::generateWorld();
        next_fight::keepPreparedWorld();
        game::init();
        game::isPaused = false;
        EXPECT_FALSE(next_fight::available()) << "no fight has ended yet";
        auto lines = fightToTheEnd();
        EXPECT_TRUE(someoneDied());
        return lines;
    }

    testsupport::SimulationGuard guard_;
    testsupport::MessageLogGuard messageLog_;

private:
    spdlog::level::level_enum level_ = spdlog::level::info;
};

// The seed logged for a next fight is enough for the arena to play the same fight again,
// for a next fight after a next fight too.
TEST_F(NextFight, EachNextFightIsTheArenaFightOfItsLoggedSeed) {
    openWindowAndPlayTheFirstFight();
    std::vector<std::pair<std::uint32_t, std::vector<sim::ReplayLine>>> fights;
    // The second round follows a next fight instead of the opening one, so anything that start
    // fails to reset would show up there.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(next_fight::available());
        const auto seed = next_fight::start();
        ASSERT_TRUE(seed.has_value());
        fights.emplace_back(*seed, fightToTheEnd());
        // Guards the comparison below: two empty narrations would be equal as well.
        ASSERT_GT(fights.back().second.size(), 20u);
    }
    EXPECT_NE(fights[0].first, fights[1].first);

    sim::initSimulation("assets", 0);
    sim::generateWorld();
    // The arena's world is generated once and saved before any fight. Restoring it before each
    // seed keeps the bodies and blood of one fight out of the next.
    const sim::SavedWorld arenaWorld;
    for (const auto& [seed, played] : fights) {
        arenaWorld.restore();
        sim::startFight(seed, 0, 0, 0);
        EXPECT_EQ(fightToTheEnd(), played) << "seed " << seed;
    }
}

TEST_F(NextFight, TheCreaturesLeaveTheBloodGoesAndNewFightersArriveOnTheStartingTiles) {
    openWindowAndPlayTheFirstFight();
    std::vector<std::string> before;
    // The names are copied now, because start replaces these creatures and their components.
    for (const auto e : registry.view<CombatantComponent, InfoComponent>()) before.push_back(registry.get<InfoComponent>(e).name);
    const auto bloodBefore = registry.size<BloodComponent>();
    ASSERT_GT(bloodBefore, 0u) << "the first fight spilt blood";
    // One window belongs to a fighter who is about to leave and one to the bystander who stays, so
    // a start that closed every window would fail below.
    gui::isEntityStatsWindowOpen[game::combatant1] = true;
    gui::isEntityStatsWindowOpen[game::debugJanice] = true;
    const double clock = timeSystem.totalElapsedSeconds;
    // The helper unpaused the game, so the pause is set here to show that start leaves it alone.
    game::isPaused = true;
    const auto logSize = gui::textLog.size();

    const auto seed = next_fight::start();
    ASSERT_TRUE(seed.has_value());
    EXPECT_EQ(registry.size<BloodComponent>(), 0u);
    EXPECT_EQ(registry.size<CombatantComponent>(), 3u) << "two fighters and the bystander, no bodies";
    for (const auto fighter : {game::combatant1, game::combatant2}) {
        const auto& body = registry.get<CombatantComponent>(fighter);
        EXPECT_FALSE(body.isDead);
        EXPECT_TRUE(body.listOfTargets.empty());
        const auto& name = registry.get<InfoComponent>(fighter).name;
        EXPECT_EQ(std::count(before.begin(), before.end(), name), 0) << name << " is new";
    }
    const auto& one = registry.get<LocationComponent>(game::combatant1);
    const auto& two = registry.get<LocationComponent>(game::combatant2);
    // The extra parentheses are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ((std::pair{one.x, one.y}), (std::pair{22.0f, 21.0f}));
    EXPECT_EQ((std::pair{two.x, two.y}), (std::pair{22.0f, 25.0f}));
    EXPECT_FALSE(gui::isEntityStatsWindowOpen[game::combatant1]) << "the window of one who left closes";
    EXPECT_TRUE(gui::isEntityStatsWindowOpen[game::debugJanice]) << "the bystander stays";
    EXPECT_GE(timeSystem.totalElapsedSeconds, clock) << "the calendar goes on";
    EXPECT_TRUE(game::isPaused) << "the pause stays as it was";
    // Exactly one entry is added, so the log of the earlier fight is kept and not cleared.
    ASSERT_EQ(gui::textLog.size(), logSize + 1);
    EXPECT_EQ(gui::textLog.back().text, "Next fight: seed " + std::to_string(*seed) + " (" +
                                            next_fight::arenaCommand(*seed) + ")");
    EXPECT_FALSE(next_fight::available()) << "until this fight has ended";
    // With the new fight still running, a second start gives no seed.
    EXPECT_EQ(next_fight::start(), std::nullopt);
}

TEST_F(NextFight, InTheCaveNBringsANextRoundPlacedOnTheLargestCaveAsTheFirst) {
    sim::initSimulation("assets", 1337);
    // The configuration has to be changed before generateWorld and game::init, which build the
    // cave and its four fighters from it.
    configJSON["world_data"] = {{"width", 48}, {"height", 48}, {"generator", "caves"}};
    configJSON["population"] = {{"fighters", 4}};
    gui::connectMessageLog();
    gui::connectFightChapters();
    sim::generateWorld();
    next_fight::keepPreparedWorld();
    game::init();
    EXPECT_EQ(next_fight::offer(), "N starts the next round once a fighter has died");
    EXPECT_FALSE(next_fight::available());
    game::isPaused = false;
    // The limit of 60 * 600 = 36000 steps turns a fight without a death into a failed assertion
    // instead of an endless loop.
    for (int step = 0; !someoneDied() && step < 60 * 600; ++step) sim::step(sim::stepSeconds);
    ASSERT_TRUE(someoneDied());
    ASSERT_TRUE(next_fight::available());
    std::vector<std::string> before;
    for (const auto e : registry.view<CombatantComponent, InfoComponent>()) before.push_back(registry.get<InfoComponent>(e).name);

    const auto seed = next_fight::start();
    ASSERT_TRUE(seed.has_value());
    EXPECT_EQ(gui::textLog.back().text,
              "Next round: seed " + std::to_string(*seed) + "; new fighters on the floor of the largest cave");
    EXPECT_EQ(registry.size<BloodComponent>(), 0u);
    // Computed after start, so the positions are checked against the map the new fighters stand
    // on.
    const auto floor = game::largestFloorRegion();
    int fighters = 0;
    for (const auto e : registry.view<CombatantComponent, InfoComponent>()) {
        const auto& body = registry.get<CombatantComponent>(e);
        EXPECT_FALSE(body.isDead);
        const auto& name = registry.get<InfoComponent>(e).name;
        EXPECT_EQ(std::count(before.begin(), before.end(), name), 0) << name << " is new";
        const auto& at = registry.get<LocationComponent>(e);
        const bool onFloor = std::any_of(floor.begin(), floor.end(), [&](Vector2 t) { return t.x == at.x && t.y == at.y; });
        EXPECT_TRUE(onFloor) << name << " at " << at.x << "," << at.y;
        // Bystanders carry a CombatantComponent too but cannot attack, so counting canAttack
        // leaves just the fighters.
        fighters += body.canAttack ? 1 : 0;
    }
    EXPECT_EQ(fighters, 4);
}

TEST_F(NextFight, DuringAReplayNIsNotOfferedAndThePauseTextSaysWhy) {
    openWindowAndPlayTheFirstFight();
    sim::activeReplay() = std::make_unique<sim::ReplaySession>(sim::Replay{}, sim::ContentIdentity{});
    EXPECT_FALSE(next_fight::available());
    EXPECT_EQ(next_fight::offer(), "N (the next fight) is off while a replay plays its one recorded fight");
    next_fight::enableRestart(true);
    EXPECT_EQ(next_fight::restartOffer(), "R (this fight again) is off while a replay plays");
    EXPECT_FALSE(next_fight::restart());
    sim::activeReplay().reset();
}

// R, while the content is watched: the fight now on begins again from its seed, the first one as
// the next ones, and plays as it played.
TEST_F(NextFight, RPlaysTheCurrentFightAgainFromItsSeedLineForLineKeepingThePause) {
    next_fight::enableRestart(true);
    const auto first = playTheFirstFight();
    EXPECT_EQ(next_fight::restartOffer(), "R starts this fight again from its seed");
    game::isPaused = true;
    const double clock = timeSystem.totalElapsedSeconds;
    ASSERT_TRUE(next_fight::restart());
    EXPECT_TRUE(game::isPaused) << "the pause stays as it was";
    EXPECT_GE(timeSystem.totalElapsedSeconds, clock) << "the calendar goes on";
    EXPECT_EQ(gui::textLog.back().text, "Fight again: seed 1337 of config.json, on the content as it is now");
    game::isPaused = false;
    EXPECT_EQ(fightToTheEnd(), first) << "the first fight again";

    const auto seed = next_fight::start();
    ASSERT_TRUE(seed.has_value());
    const auto next = fightToTheEnd();
    game::isPaused = false;
    ASSERT_TRUE(next_fight::restart());
    EXPECT_FALSE(game::isPaused);
    EXPECT_EQ(gui::textLog.back().text, "Fight again: seed " + std::to_string(*seed) + ", on the content as it is now");
    EXPECT_EQ(fightToTheEnd(), next) << "the next fight again, not a new one";
}

// The same fight under changed content: name syllables written in capitals, as many as before,
// so every draw is the one it was and only the fighters' names differ.
TEST_F(NextFight, RUnderChangedContentIsTheSameFightToldWithTheNewContent) {
    next_fight::enableRestart(true);
    const auto first = playTheFirstFight();
    for (auto& [list, syllables] : namegenJSON.items()) {
        for (auto& syllable : syllables) syllable = boost::to_upper_copy(syllable.get<std::string>());
    }
    name_gen::clearSyllables();  // loaded twice over, as start-up and a swap of content load them
    name_gen::init();
    name_gen::init();
    ASSERT_TRUE(next_fight::restart());
    game::isPaused = false;
    const auto again = fightToTheEnd();
    ASSERT_EQ(again.size(), first.size());
    int told = 0;
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(boost::to_lower_copy(again[i].text), boost::to_lower_copy(first[i].text)) << "line " << i + 1;
        told += again[i].text != first[i].text ? 1 : 0;
    }
    EXPECT_GT(told, 0) << "the new names are in the narration";
}

// The Workbench's fight: one of the arena's run, not its first, played in place of the fight on;
// R then plays that one again. The arena's cave is its own, so a cave plays none.
TEST_F(NextFight, AnArenaFightOfARunIsPlayedAsTheArenaPlaysItAndRPlaysItAgain) {
    next_fight::enableRestart(true);
    playTheFirstFight();
    game::isPaused = true;
    ASSERT_TRUE(next_fight::playArenaFight(1337, 37, "the fight the change moved most"));
    EXPECT_TRUE(game::isPaused) << "the pause stays as it was";
    EXPECT_EQ(gui::textLog.back().text,
              "Fight 37 of seed 1337: the fight the change moved most, on the content as it is now");
    game::isPaused = false;
    const auto played = fightToTheEnd();
    ASSERT_TRUE(next_fight::restart());
    EXPECT_EQ(gui::textLog.back().text, "Fight again: fight 37 of seed 1337, on the content as it is now");
    game::isPaused = false;
    EXPECT_EQ(fightToTheEnd(), played) << "R plays the same arena fight again";

    sim::initSimulation("assets", 0);
    sim::generateWorld();
    const sim::SavedWorld arenaWorld;
    arenaWorld.restore();
    sim::startFight(1337, 37, 0, 0);
    EXPECT_EQ(fightToTheEnd(), played) << "fight 37 of the arena's run of seed 1337";
    arenaWorld.restore();
    sim::startFight(1337, 0, 0, 0);
    EXPECT_NE(fightToTheEnd(), played) << "not its first fight";
}

TEST_F(NextFight, RIsOffUnlessTheContentIsWatched) {
    openWindowAndPlayTheFirstFight();
    EXPECT_FALSE(next_fight::restartEnabled());
    EXPECT_EQ(next_fight::restartOffer(), "");
}

}  // namespace
