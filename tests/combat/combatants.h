// A small world for combat tests: an empty tile grid and named combatants standing on it.
// Clears the registry, the grid and the event subscriptions before and after each test.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/components.h"
#include "world/world_state.h"

namespace testsupport {

// A copy of every combat table that a look-up may grow, and of the rules' numbers, put back when it goes.
class CombatTablesSnapshot {
public:
    CombatTablesSnapshot();
    ~CombatTablesSnapshot();
    CombatTablesSnapshot(const CombatTablesSnapshot&) = delete;
    CombatTablesSnapshot& operator=(const CombatTablesSnapshot&) = delete;

private:
    struct Tables;
    std::unique_ptr<Tables> saved_;
};

class CombatWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A fresh fighter (skill 0, no wounds, every state off) at (x, y); it is not listed on a tile.
    entt::entity makeCombatant(const std::string& name, float x = 5, float y = 5);
    // Lists an entity on the tile under it, as the tile-map hooks would.
    void listOnTile(entt::entity entity);
    CombatantComponent& combatant(entt::entity entity);
    void setStates(entt::entity entity, std::initializer_list<game::CombatantState> states);

private:
    std::unique_ptr<CombatTablesSnapshot> tables_;
};

}  // namespace testsupport
