// Task records: one step of a worker's queue, the queue itself, and a task offer.
#pragma once

#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "core/raylib_types.h"

// Work is held at two levels: a TaskComponent pairs one task with an entity and its estimates,
// while an AssignedTaskComponent holds atomic steps and an index into them.
enum class TaskID : unsigned int { NONE = 0, CREATE_TABLE = 1, FETCH_ITEM = 2, CREATE_TROPHY = 3, SEEK_OUT_COMBAT = 4 };

struct AtomicTaskComponent {
    entt::entity parent = entt::null;
    TaskID taskID = TaskID::NONE;
    bool isCompleted = false;
    Vector2 targetLocation = {0, 0};
    std::vector<entt::entity> itemsToFetch;
    std::vector<entt::entity> itemsToConsumeFromInventory;
    std::vector<entt::entity> itemsClaimedForTask;
    entt::entity targetEntity = entt::null;
};

struct AssignedTaskComponent {
    // Index into taskQueue; 0 is valid from construction because the queue starts with its
    // placeholder.
    int currentTaskIndex = 0;
    std::vector<AtomicTaskComponent> taskQueue{AtomicTaskComponent{}};  // never empty: a NONE placeholder
};

struct TaskComponent {
    entt::entity entityToDoTask = entt::null;
    TaskID taskID = TaskID::NONE;
    double cost = 0.0;
    // Starts at -1 where cost starts at 0, so an unset estimate differs from a zero one.
    double travelTime = -1.0;
    double workTime = -1.0;
    double retryRisk = -1.0;
    double priority = -1.0;
    entt::entity targetEntity = entt::null;
    bool isCompleted = false;
};
