// A small floor world with the tile hooks connected, and makers for the workers,
// fighters and items the task and combat tests place on it. Clears everything after.
#pragma once

#include <gtest/gtest.h>

#include <kelvaro_ecs/ecs.hpp>

#include "core/components.h"

namespace testsupport {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A worker: hit points, a task queue, a worker state, a position and an inventory.
    static entt::entity makeWorker(float x, float y);
    // A worker that fights: a worker with a default combatant record and a name.
    static entt::entity makeFighter(float x, float y, const std::string& name = "Fighter");
    // An item of `type` lying on tile (x, y).
    static entt::entity makeItem(ItemType type, float x, float y);
    static void moveTo(entt::entity entity, float x, float y);
    static const std::vector<entt::entity>& entitiesOn(int x, int y);
    static WorkerState stateOf(entt::entity worker);
    static AtomicTaskComponent& currentTaskOf(entt::entity worker);
    // Replaces the worker's queue with one pending task at (x, y) and sets its state.
    static AtomicTaskComponent& give(entt::entity worker, TaskID id, float x, float y,
                                     WorkerState state = WorkerState::MOVING_TO_LOCATION);

    static constexpr int width = 40;
    static constexpr int height = 40;
};

}  // namespace testsupport
