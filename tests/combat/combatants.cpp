#include "combat/combatants.h"

#include "combat/rule_tables.h"
#include "core/combat_rules.h"
#include "core/vocabulary_tables.h"
#include "services/events.h"
#include "world/world_state.h"

namespace testsupport {
namespace {

void resetWorld() {
    registry.clear();
    map.clear();
    worldWidth = 0;
    worldHeight = 0;
    event::dispatcher = entt::dispatcher{};
}

}  // namespace

struct CombatTablesSnapshot::Tables {
    decltype(game::actionEventCatalogue) actionEventCatalogue = game::actionEventCatalogue;
    decltype(game::woundTypeToCategoryMap) woundTypeToCategoryMap = game::woundTypeToCategoryMap;
    decltype(game::woundTypeToPainLevelMap) woundTypeToPainLevelMap = game::woundTypeToPainLevelMap;
    decltype(game::possibleBodyPartsForActionEventMap) possibleBodyParts = game::possibleBodyPartsForActionEventMap;
    decltype(game::needsSpecificBodyPartForActionMap) needsSpecificBodyPart = game::needsSpecificBodyPartForActionMap;
    decltype(game::invalidActionEventsForStateMap) invalidActionEvents = game::invalidActionEventsForStateMap;
    decltype(game::actionEventToBodyPartTargetMap) bodyPartTargets = game::actionEventToBodyPartTargetMap;
    decltype(game::possibleWoundsForBodyPartMap) possibleWounds = game::possibleWoundsForBodyPartMap;
    decltype(game::bodyPartToBreakableBodyPartMap) breakableParts = game::bodyPartToBreakableBodyPartMap;
    decltype(game::woundTypeToBreakableBodyPartInjuryChanceMap) injuryChances =
        game::woundTypeToBreakableBodyPartInjuryChanceMap;
    decltype(game::validStateTransitionsMap) validTransitions = game::validStateTransitionsMap;
    decltype(game::possibleCountersForActionEventMap) counters = game::possibleCountersForActionEventMap;
    game::CombatRules rules = game::combatRules;
};

CombatTablesSnapshot::CombatTablesSnapshot() : saved_{std::make_unique<Tables>()} {}

CombatTablesSnapshot::~CombatTablesSnapshot() {
    game::actionEventCatalogue = saved_->actionEventCatalogue;
    game::woundTypeToCategoryMap = saved_->woundTypeToCategoryMap;
    game::woundTypeToPainLevelMap = saved_->woundTypeToPainLevelMap;
    game::possibleBodyPartsForActionEventMap = saved_->possibleBodyParts;
    game::needsSpecificBodyPartForActionMap = saved_->needsSpecificBodyPart;
    game::invalidActionEventsForStateMap = saved_->invalidActionEvents;
    game::actionEventToBodyPartTargetMap = saved_->bodyPartTargets;
    game::possibleWoundsForBodyPartMap = saved_->possibleWounds;
    game::bodyPartToBreakableBodyPartMap = saved_->breakableParts;
    game::woundTypeToBreakableBodyPartInjuryChanceMap = saved_->injuryChances;
    game::validStateTransitionsMap = saved_->validTransitions;
    game::possibleCountersForActionEventMap = saved_->counters;
    game::combatRules = saved_->rules;
}

void CombatWorld::SetUp() {
    tables_ = std::make_unique<CombatTablesSnapshot>();
    resetWorld();
    worldWidth = 10;
    worldHeight = 10;
    // The outer index is x and the inner one y, here and in listOnTile.
    map.assign(worldWidth, std::vector<entt::entity>(worldHeight, entt::null));
    for (int x = 0; x < worldWidth; ++x) {
        for (int y = 0; y < worldHeight; ++y) {
            const auto tile = registry.create();
            registry.emplace<TileComponent>(tile);
            registry.emplace<LocationComponent>(tile, LocationComponent{.x = static_cast<float>(x), .y = static_cast<float>(y), .regionIdentifier = {}});
            map[x][y] = tile;
        }
    }
}

void CombatWorld::TearDown() {
    resetWorld();
    tables_.reset();
}

// The position is not checked against the grid; listOnTile needs both coordinates to be at least 0
// and below 10.
entt::entity CombatWorld::makeCombatant(const std::string& name, float x, float y) {
    const auto entity = registry.create();
    registry.emplace<CombatantComponent>(entity);
    registry.emplace<InfoComponent>(entity, InfoComponent{"human", name, "a fighter"});
    registry.emplace<LocationComponent>(entity, LocationComponent{.x = x, .y = y, .regionIdentifier = {}});
    registry.emplace<AnimationQueueComponent>(entity);
    return entity;
}

// Fractions are cut off, so x = 5.9 means column 5. Blood goes in a list of its own, so a
// BloodComponent has to be in place before the call.
void CombatWorld::listOnTile(entt::entity entity) {
    const auto& location = registry.get<LocationComponent>(entity);
    auto& tile = registry.get<TileComponent>(map[static_cast<int>(location.x)][static_cast<int>(location.y)]);
    if (registry.any_of<BloodComponent>(entity)) {
        tile.liquidsOnTile.push_back(entity);
    } else {
        tile.entitiesOnTile.push_back(entity);
    }
}

CombatantComponent& CombatWorld::combatant(entt::entity entity) { return registry.get<CombatantComponent>(entity); }

// Only switches states on: those set earlier stay on, and no duration is changed.
void CombatWorld::setStates(entt::entity entity, std::initializer_list<game::CombatantState> states) {
    for (const auto state : states) combatant(entity).applicableStates[state] = true;
}

}  // namespace testsupport
