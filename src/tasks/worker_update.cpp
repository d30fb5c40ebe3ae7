#include "tasks/worker_update.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "app/colors.h"
#include "app/content.h"
#include "combat/action_selection.h"
#include "combat/vocabulary_tables.h"
#include "combat/tile_movement.h"
#include "combat/turn.h"
#include "services/events.h"
#include "tasks/item_markers.h"
#include "tasks/task_queue.h"
#include "world/components.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace task_system {
namespace {

AtomicTaskComponent& currentTask(entt::entity worker) {
    auto& queue = registry.get<AssignedTaskComponent>(worker);
    return queue.taskQueue.at(static_cast<std::size_t>(queue.currentTaskIndex));
}

bool standsOn(entt::entity worker, Vector2 target) {
    const auto& location = registry.get<LocationComponent>(worker);
    return static_cast<int>(location.x) == static_cast<int>(target.x) &&
           static_cast<int>(location.y) == static_cast<int>(target.y);
}

// A worker whose body has died stops wherever it is.
bool isDead(entt::entity worker) {
    if (registry.get<EntityStateComponent>(worker).isDead) return true;
    const auto* combatant = registry.try_get<CombatantComponent>(worker);
    return combatant != nullptr && combatant->isDead;
}

void setState(entt::entity worker, WorkerState state) { registry.get<EntityStateComponent>(worker).workerState = state; }

void updateIdle(entt::entity worker, float dt) {
    const auto& task = currentTask(worker);
    auto& state = registry.get<EntityStateComponent>(worker);
    if (!task.isCompleted && task.taskID != TaskID::NONE) {
        state.workerState = WorkerState::MOVING_TO_LOCATION;
        SPDLOG_DEBUG("Entity {} has been assigned a new task {}. Setting state to MOVING_TO_LOCATION", worker,
                     magic_enum::enum_name(task.taskID));
        return;
    }
    state.idleActivityTimer += dt;
    if (state.idleActivityTimer >= state.idleActivityTickLength) state.idleActivityTimer = 0;
}

int stepTowards(float from, float to) {
    const int cell = static_cast<int>(from);
    if (from < to) return cell + 1;
    if (from > to) return cell - 1;
    return cell;
}

// One tile per move tick, straight (diagonal when both coordinates differ), no path search.
void updateMoving(entt::entity worker, float dt) {
    auto& state = registry.get<EntityStateComponent>(worker);
    state.moveTimer += dt;
    if (state.moveTimer < state.moveTickLength) return;
    state.moveTimer = 0;
    const auto target = currentTask(worker).targetLocation;
    if (standsOn(worker, target)) {
        state.workerState = WorkerState::WORKING;
        SPDLOG_DEBUG("Entity {} has arrived at location {}, {}. Setting state to WORKING", worker, target.x, target.y);
        return;
    }
    const auto& location = registry.get<LocationComponent>(worker);
    const int newX = stepTowards(location.x, target.x);
    const int newY = stepTowards(location.y, target.y);
    registry.patch<LocationComponent>(worker, [&](LocationComponent& lc) {
        lc.x = static_cast<float>(newX);
        lc.y = static_cast<float>(newY);
    });
}

std::string_view itemTypeName(entt::entity item) {
    return magic_enum::enum_name(registry.get<InfoComponent>(item).itemType);
}

void pickUp(entt::entity worker, entt::entity item, std::vector<entt::entity>& tileEntities,
            std::vector<entt::entity>& itemsToFetch) {
    SPDLOG_DEBUG("Entity {} has fetched item {} ({})", worker, item, itemTypeName(item));
    registry.get<InventoryComponent>(worker).items.push_back(item);
    game::tryUnmarkItemForHauling(item);
    if (!game::tryMarkItemForUse(item)) {
        SPDLOG_ERROR("Entity {} has tried to fetch item {}, but it is already marked for use", worker, item);
    }
    game::tryMarkItemAsInsideInventory(item, worker);
    tileEntities.erase(std::remove(tileEntities.begin(), tileEntities.end(), item), tileEntities.end());
    const auto previousCount = itemsToFetch.size();
    itemsToFetch.erase(std::remove(itemsToFetch.begin(), itemsToFetch.end(), item), itemsToFetch.end());
    SPDLOG_DEBUG("Entity {} has {} items left to fetch (previous count: {})", worker, itemsToFetch.size(),
                 previousCount);
}

// Picks up every listed item lying on the target tile, then walks on to the next one.
void fetchItems(entt::entity worker) {
    auto& task = currentTask(worker);
    const Vector2 cell{std::trunc(task.targetLocation.x), std::trunc(task.targetLocation.y)};
    if (util::isTileWithinBounds(cell)) {
        auto& tileEntities =
            registry.get<TileComponent>(map[static_cast<std::size_t>(cell.x)][static_cast<std::size_t>(cell.y)])
                .entitiesOnTile;
        const auto itemsAtStart = task.itemsToFetch;
        for (const auto item : itemsAtStart) {
            if (std::find(tileEntities.begin(), tileEntities.end(), item) == tileEntities.end()) continue;
            pickUp(worker, item, tileEntities, task.itemsToFetch);
        }
    }
    if (task.itemsToFetch.empty()) {
        moveOnToNextTaskOrResetQueue(worker);
        return;
    }
    const auto next = task.itemsToFetch.front();
    const auto& nextLocation = registry.get<LocationComponent>(next);
    task.targetLocation = {nextLocation.x, nextLocation.y};
    SPDLOG_DEBUG("Entity {} is now continuing to fetch {} at location {}, {}. Setting state to MOVING_TO_LOCATION",
                 worker, itemTypeName(next), task.targetLocation.x, task.targetLocation.y);
    setState(worker, WorkerState::MOVING_TO_LOCATION);
}

void seekOutCombat(entt::entity worker) {
    const auto& task = currentTask(worker);
    const auto target = task.targetLocation;
    if (!standsOn(worker, target)) {
        SPDLOG_DEBUG("Entity {} is moving to location {}, {} to seek out combat", worker, target.x, target.y);
        setState(worker, WorkerState::MOVING_TO_LOCATION);
        return;
    }
    SPDLOG_DEBUG("Entity {} is now starting combat at location {}, {}", worker, target.x, target.y);
    const auto opponent = task.targetEntity;
    moveOnToNextTaskOrResetQueue(worker);
    event::dispatcher.trigger(event::TriggerStateChangeEvent{worker, opponent, WorkerState::FIGHTING});
    setState(worker, WorkerState::FIGHTING);
}

void placeFurniture(const std::string& name, ItemType itemType, int spriteNumber, Vector2 at) {
    const auto furniture = registry.create();
    auto& sprite = registry.emplace<SpriteComponentASCII>(furniture);
    sprite.spriteNumber = spriteNumber;
    sprite.spriteFrame = spriteDrawFrames[spriteNumber];
    sprite.fgColor = util::getColor("STEAM_LORDS_PALETTE_603b3a");
    sprite.bgColor = util::getColor("STEAM_LORDS_PALETTE_775c4f");
    registry.emplace<LocationComponent>(furniture);
    registry.emplace<InfoComponent>(furniture, name, name, name, itemType);
    registry.patch<LocationComponent>(furniture, [&](LocationComponent& lc) {
        lc.x = at.x;
        lc.y = at.y;
    });
}

void createTable(entt::entity worker) {
    const auto task = currentTask(worker);
    if (!standsOn(worker, task.targetLocation)) {
        SPDLOG_DEBUG("Entity {} is moving to location {}, {} to create a table", worker, task.targetLocation.x,
                     task.targetLocation.y);
        setState(worker, WorkerState::MOVING_TO_LOCATION);
        return;
    }
    placeFurniture("table", ItemType::ITEM_TABLE, 225, task.targetLocation);
    consumeItemsNeededForTaskFromInventory(worker, task);
    game::clearAllMarkedItemsForCurrentTask(worker);
    moveOnToNextTaskOrResetQueue(worker);
}

void createTrophy(entt::entity worker) {
    const auto task = currentTask(worker);
    placeFurniture("trophy", ItemType::ITEM_NONE, 244, task.targetLocation);
    consumeItemsNeededForTaskFromInventory(worker, task);
    SPDLOG_DEBUG("Entity {} has created a trophy at location {}, {}.", worker, task.targetLocation.x,
                 task.targetLocation.y);
    game::clearAllMarkedItemsForCurrentTask(worker);
    moveOnToNextTaskOrResetQueue(worker);
}

void doWork(entt::entity worker) {
    static const std::map<TaskID, void (*)(entt::entity)> work = {
        {TaskID::FETCH_ITEM, fetchItems},
        {TaskID::SEEK_OUT_COMBAT, seekOutCombat},
        {TaskID::CREATE_TABLE, createTable},
        {TaskID::CREATE_TROPHY, createTrophy},
    };
    const auto taskID = currentTask(worker).taskID;
    SPDLOG_DEBUG("Entity {} is working on task {}", worker, magic_enum::enum_name(taskID));
    if (const auto handler = work.find(taskID); handler != work.end()) handler->second(worker);
}

bool isLiveTarget(entt::entity target) {
    if (target == entt::null || !registry.valid(target)) return false;
    const auto* combatant = registry.try_get<CombatantComponent>(target);
    return combatant != nullptr && !combatant->isDead;
}

// Drops dead and vanished targets; returns the adjacent target if there is one, else the closest.
entt::entity pickOpponent(entt::entity worker, std::vector<entt::entity>& targets) {
    const auto& here = registry.get<LocationComponent>(worker);
    float closestDistance = std::numeric_limits<float>::max();
    entt::entity closest = entt::null;
    std::vector<entt::entity> gone;
    for (const auto target : targets) {
        if (!isLiveTarget(target)) {
            SPDLOG_DEBUG("Entity {} has a null/invalid target in its list of targets. Removing.", worker);
            gone.push_back(target);
            continue;
        }
        const auto& there = registry.get<LocationComponent>(target);
        const float dx = there.x - here.x;
        const float dy = there.y - here.y;
        const float distance = dx * dx + dy * dy;
        if (distance < closestDistance) {
            closestDistance = distance;
            closest = target;
        }
        if (std::abs(dx) <= 1 && std::abs(dy) <= 1) {
            closest = target;
            break;
        }
    }
    for (const auto target : gone) targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
    return closest;
}

bool isAdjacent(entt::entity a, entt::entity b) {
    const auto& la = registry.get<LocationComponent>(a);
    const auto& lb = registry.get<LocationComponent>(b);
    return std::abs(lb.x - la.x) <= 1 && std::abs(lb.y - la.y) <= 1;
}

void takeTurn(entt::entity worker, entt::entity opponent) {
    const auto action = game::decideNextAction(worker);
    const auto name = magic_enum::enum_name(action);
    if (game::isActionDefensive(action)) {
        SPDLOG_ERROR("Entity {} has decided to do a defensive action {}. This should not happen. Skipping turn.",
                     worker, name);
    } else if (game::isActionEvasive(action)) {
        SPDLOG_DEBUG("Entity {} has decided to do an evasive action {}.", worker, name);
        game::handleTileMovementForAction(action, worker, opponent);
    } else {
        SPDLOG_DEBUG("Entity {} has decided to do action {}", worker, name);
        game::handleOneTurnCombatForTwoEntities(action, worker, opponent);
    }
}

// Walks to the tile east of the opponent; arriving there starts the fight again.
void chase(entt::entity worker, entt::entity opponent, std::vector<entt::entity>& targets) {
    SPDLOG_DEBUG("Entity {} has a list of targets. Setting the closest target as the first valid opponent", worker);
    resetTaskQueue(worker);
    const auto& there = registry.get<LocationComponent>(opponent);
    AtomicTaskComponent seek;
    seek.taskID = TaskID::SEEK_OUT_COMBAT;
    seek.targetLocation = {there.x + 1, there.y};
    seek.targetEntity = opponent;
    targets.push_back(opponent);
    registry.get<AssignedTaskComponent>(worker).taskQueue.push_back(seek);
    validateTaskQueue(worker);
    printCurrentTaskQueue(worker);
}

// A fighter earns action ticks each second and spends a turn's worth on the nearest target.
void updateFighting(entt::entity worker, float dt) {
    auto& fighter = registry.get<CombatantComponent>(worker);
    fighter.actionTicksStored += dt * fighter.ACTION_TICKS_PER_SECOND;
    if (fighter.actionTicksStored < fighter.ACTION_TICKS_CONSUMED_FOR_TURN) return;
    fighter.actionTicksStored -= fighter.ACTION_TICKS_CONSUMED_FOR_TURN;

    const auto opponent = pickOpponent(worker, fighter.listOfTargets);
    if (fighter.listOfTargets.empty()) {
        SPDLOG_DEBUG("Entity {} has no valid opponents to fight. Setting state to IDLE", worker);
        resetTaskQueue(worker);
        return;
    }
    if (isAdjacent(worker, opponent)) {
        takeTurn(worker, opponent);
    } else {
        chase(worker, opponent, fighter.listOfTargets);
    }
}

}  // namespace

void update(float dt) {
    for (const auto worker : registry.view<HPComponent, AssignedTaskComponent>()) {
        if (isDead(worker)) {
            resetTaskQueue(worker);
            continue;
        }
        switch (registry.get<EntityStateComponent>(worker).workerState) {
            case WorkerState::IDLE:
                updateIdle(worker, dt);
                break;
            case WorkerState::MOVING_TO_LOCATION:
                updateMoving(worker, dt);
                break;
            case WorkerState::WORKING:
                doWork(worker);
                break;
            case WorkerState::FIGHTING:
                updateFighting(worker, dt);
                break;
        }
    }
}

}  // namespace task_system
