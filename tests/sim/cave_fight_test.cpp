/*
 * Runs the whole simulation headless in generated caves and watches how the fighters choose and
 * fight their opponents. Each test loads the assets, overrides the world and population settings,
 * generates the world, starts the game and then steps it frame by frame. After every step it reads
 * the combat and location components from the global registry and gathers sets or maxima, because
 * target lists change as the fight goes on. The expectations are about these totals at the end,
 * not about single moments.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "content/content.h"
#include "core/components.h"
#include "sim/simulation.h"
#include "support/simulation_guard.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace {

// Simulated seconds handed to each step; the one-hour limit below thus allows about 216000 steps.
constexpr float frame = 1.0f / 60.0f;

// Collects the creatures that can attack, which leaves out bystanders. The tests take this list
// once, before the first step, and keep using it, so it goes on naming fighters who have died.
std::vector<entt::entity> fighters() {
    std::vector<entt::entity> found;
    for (const auto creature : registry.view<CombatantComponent, LocationComponent>()) {
        if (registry.get<CombatantComponent>(creature).canAttack) found.push_back(creature);
    }
    return found;
}

// Reads the component of every listed fighter, so the dead must stay in the registry together with
// their CombatantComponent.
int deaths(const std::vector<entt::entity>& all) {
    int dead = 0;
    for (const auto f : all) dead += registry.get<CombatantComponent>(f).isDead ? 1 : 0;
    return dead;
}

// The position is cut to whole tiles, so (12.7, 3.2) is looked up as map[12][3]. A place beyond
// the map counts as a wall too, and those bounds are tested first because the tile lookup would
// otherwise read past the vectors.
bool insideAWall(entt::entity creature) {
    const auto& at = registry.get<LocationComponent>(creature);
    const auto x = static_cast<std::size_t>(at.x);
    const auto y = static_cast<std::size_t>(at.y);
    return x >= map.size() || y >= map[x].size() || registry.get<TileComponent>(map[x][y]).isImpassable;
}

// Four fighters in a small cave: they walk along paths to each other, more than one pair
// fights, and the fighting goes on past the first death, its survivor taking on someone else.
TEST(CaveFight, SeveralFightersShareOpponentsAndFightOnPastTheFirstDeath) {
    // Declared first so that it is destroyed last, after everything else in the test has finished
    // with the globals.
    testsupport::SimulationGuard guard;
    sim::initSimulation("assets", 1337);
    // The settings are overridden after initSimulation and before generateWorld, so that the small
    // cave and the four fighters are what the world is built from.
    configJSON["world_data"] = {{"width", 48}, {"height", 48}, {"generator", "caves"}};
    configJSON["population"] = {{"fighters", 4}, {"bystanders", 0}};
    sim::generateWorld();
    game::init();
    game::isPaused = false;
    const auto all = fighters();
    ASSERT_EQ(all.size(), 4u);

    std::set<entt::entity> targeted;
    std::map<entt::entity, std::set<entt::entity>> opponents;
    float seconds = 0;
    constexpr float limit = 3600;
    // The second death is what shows that fighting went on after the first; the time limit keeps a
    // fight that stalls from running forever.
    while (seconds < limit && deaths(all) < 2) {
        sim::step(frame);
        seconds += frame;
        for (const auto f : all) {
            ASSERT_FALSE(insideAWall(f)) << "at " << seconds << " s";
            const auto& targets = registry.get<CombatantComponent>(f).listOfTargets;
            // Targets are added up over the whole run. A single pair could contribute only two
            // names, so three or more mean that others were drawn in.
            targeted.insert(targets.begin(), targets.end());
            opponents[f].insert(targets.begin(), targets.end());
        }
    }
    EXPECT_EQ(deaths(all), 2) << "two deaths within " << limit << " s";
    EXPECT_GE(targeted.size(), 3u) << "more than one pair fought";
    std::size_t mostOpponents = 0;
    for (const auto& [fighter, met] : opponents) mostOpponents = std::max(mostOpponents, met.size());
    EXPECT_GE(mostOpponents, 2u) << "a fighter took on a second opponent";
}

// Fighters standing next to each other and each fighting the other: a duel under way.
std::vector<std::pair<entt::entity, entt::entity>> duelsUnderWay(const std::vector<entt::entity>& all) {
    std::vector<std::pair<entt::entity, entt::entity>> duels;
    for (const auto a : all) {
        for (const auto b : all) {
            // Takes each pair once, lower id first, and also skips a fighter paired with itself.
            if (entt::to_integral(a) >= entt::to_integral(b)) continue;
            const auto& ca = registry.get<CombatantComponent>(a);
            const auto& cb = registry.get<CombatantComponent>(b);
            if (ca.isDead || cb.isDead) continue;
            const auto& la = registry.get<LocationComponent>(a);
            const auto& lb = registry.get<LocationComponent>(b);
            // Up to one tile apart on both axes, so diagonal neighbours count as adjacent.
            const bool adjacent = std::abs(la.x - lb.x) <= 1 && std::abs(la.y - lb.y) <= 1;
            const auto fights = [](const CombatantComponent& c, entt::entity other) {
                return std::find(c.listOfTargets.begin(), c.listOfTargets.end(), other) != c.listOfTargets.end();
            };
            // Both must list each other; a fighter who attacks someone busy with another opponent
            // is not in a duel.
            if (adjacent && fights(ca, b) && fights(cb, a)) duels.emplace_back(a, b);
        }
    }
    return duels;
}

// Six fighters: each seeks the nearest free opponent, so the cave holds several duels at once
// instead of five fighters queueing at one.
TEST(CaveFight, SixFightersPairOffIntoDuelsFoughtAtTheSameTime) {
    testsupport::SimulationGuard guard;
    sim::initSimulation("assets", 1337);
    configJSON["world_data"] = {{"width", 64}, {"height", 64}, {"generator", "caves"}};
    configJSON["population"] = {{"fighters", 6}, {"bystanders", 0}};
    sim::generateWorld();
    game::init();
    game::isPaused = false;
    const auto all = fighters();
    ASSERT_EQ(all.size(), 6u);

    std::size_t mostDuels = 0;
    std::size_t mostAttackersOnOne = 0;
    float seconds = 0;
    // Stops at the first death, since five fighters can no longer pair off evenly and a queue
    // would then be legitimate.
    while (seconds < 1800 && deaths(all) < 1) {
        sim::step(frame);
        seconds += frame;
        const auto duels = duelsUnderWay(all);
        std::set<entt::entity> inDuels;
        for (const auto& [a, b] : duels) inDuels.insert({a, b});
        // Counts the moment only if no fighter belongs to two pairs. The pairs (1, 2) and (2, 3)
        // name 3 different fighters instead of 4, so they are not taken as two separate duels.
        if (inDuels.size() == 2 * duels.size()) mostDuels = std::max(mostDuels, duels.size());
        for (const auto f : all) {
            std::size_t attackers = 0;
            for (const auto g : all) {
                const auto& targets = registry.get<CombatantComponent>(g).listOfTargets;
                // An attacker counts once, however often the target is in its list.
                attackers += std::count(targets.begin(), targets.end(), f) > 0 ? 1 : 0;
            }
            mostAttackersOnOne = std::max(mostAttackersOnOne, attackers);
        }
    }
    EXPECT_EQ(deaths(all), 1) << "a death within 30 minutes";
    EXPECT_GE(mostDuels, 2u) << "two separate pairs fighting at the same time";
    EXPECT_LE(mostAttackersOnOne, 2u) << "while everyone had a free opponent, nobody was set upon by a queue";
}

}  // namespace
