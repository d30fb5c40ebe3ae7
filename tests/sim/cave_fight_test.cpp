#include <gtest/gtest.h>

#include <set>

#include "content/content.h"
#include "core/components.h"
#include "sim/simulation.h"
#include "support/simulation_guard.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace {

constexpr float frame = 1.0f / 60.0f;

std::vector<entt::entity> fighters() {
    std::vector<entt::entity> found;
    for (const auto creature : registry.view<CombatantComponent, LocationComponent>()) {
        if (registry.get<CombatantComponent>(creature).canAttack) found.push_back(creature);
    }
    return found;
}

int deaths(const std::vector<entt::entity>& all) {
    int dead = 0;
    for (const auto f : all) dead += registry.get<CombatantComponent>(f).isDead ? 1 : 0;
    return dead;
}

bool insideAWall(entt::entity creature) {
    const auto& at = registry.get<LocationComponent>(creature);
    const auto x = static_cast<std::size_t>(at.x);
    const auto y = static_cast<std::size_t>(at.y);
    return x >= map.size() || y >= map[x].size() || registry.get<TileComponent>(map[x][y]).isImpassable;
}

// Four fighters in a small cave: they walk along paths to each other, share opponents, and the
// fighting goes on past the first death.
TEST(CaveFight, SeveralFightersShareOpponentsAndFightOnPastTheFirstDeath) {
    testsupport::SimulationGuard guard;
    sim::initSimulation("assets", 1337);
    configJSON["world_data"] = {{"width", 48}, {"height", 48}, {"generator", "caves"}};
    configJSON["population"] = {{"fighters", 4}, {"bystanders", 0}};
    sim::generateWorld();
    game::init();
    game::isPaused = false;
    const auto all = fighters();
    ASSERT_EQ(all.size(), 4u);

    std::set<entt::entity> targeted;
    std::size_t mostTargets = 0;
    float seconds = 0;
    constexpr float limit = 3600;
    while (seconds < limit && deaths(all) < 2) {
        sim::step(frame);
        seconds += frame;
        for (const auto f : all) {
            ASSERT_FALSE(insideAWall(f)) << "at " << seconds << " s";
            const auto& targets = registry.get<CombatantComponent>(f).listOfTargets;
            targeted.insert(targets.begin(), targets.end());
            mostTargets = std::max(mostTargets, targets.size());
        }
    }
    EXPECT_EQ(deaths(all), 2) << "two deaths within " << limit << " s";
    EXPECT_GE(targeted.size(), 3u) << "more than one pair fought";
    EXPECT_GE(mostTargets, 2u) << "a fighter took on a second opponent";
}

}  // namespace
