/*
 * Starts each test from an empty registry and map, sets up the ECS and lays the floor. The makers
 * create an entity, add its components and position it through moveTo. The other helpers read or
 * replace the state that the task code works on.
 */
#include "support/world_fixture.h"

#include "sim/simulation.h"
#include "world/tile_map.h"
#include "world/world_state.h"

namespace testsupport {

void WorldTest::SetUp() {
    registry.clear();
    map.clear();
    init::initECS();
    sim::makeFloorMap(width, height);
}

void WorldTest::TearDown() {
    registry.clear();
    map.clear();
    worldWidth = 0;
    worldHeight = 0;
}

entt::entity WorldTest::makeWorker(float x, float y) {
    const auto worker = registry.create();
    registry.emplace<HPComponent>(worker);
    registry.emplace<AssignedTaskComponent>(worker);
    registry.emplace<EntityStateComponent>(worker);
    registry.emplace<InventoryComponent>(worker);
    registry.emplace<LocationComponent>(worker);
    moveTo(worker, x, y);
    return worker;
}

entt::entity WorldTest::makeFighter(float x, float y, const std::string& name) {
    const auto fighter = makeWorker(x, y);
    registry.emplace<CombatantComponent>(fighter);
    registry.emplace<InfoComponent>(fighter, name, name, "");
    return fighter;
}

entt::entity WorldTest::makeItem(ItemType type, float x, float y) {
    const auto item = registry.create();
    registry.emplace<InfoComponent>(item, "item", "item", "", type);
    registry.emplace<LocationComponent>(item);
    moveTo(item, x, y);
    return item;
}

// Uses patch because it raises the update signal; writing to the component directly would change
// the position without telling the hooks. The entity must already have a LocationComponent.
void WorldTest::moveTo(entt::entity entity, float x, float y) {
    registry.patch<LocationComponent>(entity, [&](LocationComponent& lc) {
        lc.x = x;
        lc.y = y;
    });
}

// The reference is to the tile's own list, so it shows later arrivals and departures; copy it to
// keep a snapshot.
const std::vector<entt::entity>& WorldTest::entitiesOn(int x, int y) {
    return registry.get<TileComponent>(map[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]).entitiesOnTile;
}

WorkerState WorldTest::stateOf(entt::entity worker) { return registry.get<EntityStateComponent>(worker).workerState; }

// A bad index throws std::out_of_range. A negative one does too, since the cast turns it into a
// huge unsigned number.
AtomicTaskComponent& WorldTest::currentTaskOf(entt::entity worker) {
    auto& queue = registry.get<AssignedTaskComponent>(worker);
    return queue.taskQueue.at(static_cast<std::size_t>(queue.currentTaskIndex));
}

// The returned reference points into the new queue, so a test can fill in more fields, such as
// targetEntity. It dangles once the queue is replaced or grows.
AtomicTaskComponent& WorldTest::give(entt::entity worker, TaskID id, float x, float y, WorkerState state) {
    auto& queue = registry.get<AssignedTaskComponent>(worker);
    AtomicTaskComponent task;
    task.taskID = id;
    task.targetLocation = {x, y};
    queue.taskQueue = {task};
    queue.currentTaskIndex = 0;
    registry.get<EntityStateComponent>(worker).workerState = state;
    return queue.taskQueue.front();
}

}  // namespace testsupport
