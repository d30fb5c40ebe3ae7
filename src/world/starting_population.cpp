#include "world/starting_population.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "app/colors.h"
#include "app/content.h"
#include "combat/body_part_graph.h"
#include "combat/driver.h"
#include "combat/vocabulary.h"
#include "names/name_gen.h"
#include "services/tweening.h"
#include "world/components.h"
#include "world/world_state.h"

namespace game {

namespace {

struct CreatureSpec {
    entt::entity* global;
    const char* id;
    const char* fixedName;  // null: a generated full name
    const char* desc;
    bool fights;
    const char* defaultAnimation;
    Vector2 emplacedAt;
    Vector2 placedAt;
    const char* shieldID;
};

const std::array<CreatureSpec, 3> startingCreatures = {{
    {&combatant1, "combatant1", nullptr, "A combatant in the game.", true, "combatant_default", {20, 20}, {22, 21},
     "buckler"},
    {&combatant2, "combatant2", nullptr, "A combatant in the game.", true, "combatant_default", {22, 21}, {22, 25},
     "buckler2"},
    {&debugJanice, "janice", "Janice", "A fine lady.", false, "noncombatant_default", {22, 21}, {22, 29}, "buckler3"},
}};

constexpr int bucklerSprite = 123;

entt::entity makeBuckler(const char* id) {
    const auto buckler = registry.create();
    registry.emplace<InfoComponent>(buckler, id, "Buckler", "A small shield.");
    auto& sprite = registry.emplace<SpriteComponentASCII>(buckler);
    sprite.spriteNumber = bucklerSprite;
    sprite.spriteFrame = spriteDrawFrames[bucklerSprite];
    sprite.fgColor = util::getColor("STEAM_LORDS_PALETTE_7c94a1_PALE_BLUE_GREY");
    return buckler;
}

void makeCreature(const CreatureSpec& spec) {
    const auto creature = registry.create();
    *spec.global = creature;

    auto& combatant = registry.emplace<CombatantComponent>(creature);
    combatant.isArmed = false;
    combatant.wounds.clear();
    if (!spec.fights) {
        combatant.canAttack = false;
        combatant.combatSkillLevel = 0;
    }

    const std::string name = spec.fixedName != nullptr ? spec.fixedName : name_gen::generateFullName();
    registry.emplace<InfoComponent>(creature, spec.id, name, spec.desc);

    registry.emplace<AnimationQueueComponent>(creature).defaultAnimation = animationsMap[spec.defaultAnimation];

    registry.emplace<LocationComponent>(creature, spec.emplacedAt.x, spec.emplacedAt.y);
    // Before the first patch, so the tween starts on the creature's tile and every later step glides.
    registry.emplace<TweenedLocationComponent>(creature);
    registry.patch<LocationComponent>(creature, [&](LocationComponent& lc) {
        lc.x = spec.placedAt.x;
        lc.y = spec.placedAt.y;
    });

    auto& inventory = registry.emplace<InventoryComponent>(creature);
    inventory.items.push_back(makeBuckler(spec.shieldID));

    registry.emplace<AssignedTaskComponent>(creature);
    registry.emplace<HPComponent>(creature);
    registry.emplace<EntityStateComponent>(creature);
}

// The body's connections, printed once so the log shows the body plan.
void logBodyPartGraph() {
    constexpr int edgeWeight = 10;
    const int nodes = static_cast<int>(magic_enum::enum_count<BodyPart>());
    BodyPartAdjacency adjacency(static_cast<std::size_t>(nodes));
    addEdge(adjacency, BodyPart::HEAD, BodyPart::NECK, edgeWeight);
    addEdge(adjacency, BodyPart::NECK, BodyPart::TORSO, edgeWeight);
    addEdge(adjacency, BodyPart::TORSO, BodyPart::LEFT_ARM, edgeWeight);
    addEdge(adjacency, BodyPart::TORSO, BodyPart::RIGHT_ARM, edgeWeight);
    addEdge(adjacency, BodyPart::TORSO, BodyPart::RIGHT_LEG, edgeWeight);
    addEdge(adjacency, BodyPart::TORSO, BodyPart::LEFT_LEG, edgeWeight);
    printGraph(adjacency, nodes);
}

void startCameraGlide() {
    constexpr int glideMilliseconds = 2000;
    tweenedCameraLocationEntity = registry.create();
    registry.emplace<LocationComponent>(tweenedCameraLocationEntity);
    registry.emplace<TweenedLocationComponent>(tweenedCameraLocationEntity);
    const auto cell = spriteDrawFrames[0];
    const auto& target = registry.get<LocationComponent>(combatant1);
    const double destX = target.x * cell.width + cell.width / 2;
    const double destY = target.y * cell.height + cell.height / 2;
    locationTweeningSystem.setTweenNewDestination(tweenedCameraLocationEntity, destX, destY, glideMilliseconds);
}

}  // namespace

void init() {
    isPaused = true;
    for (const auto& spec : startingCreatures) makeCreature(spec);
    logBodyPartGraph();
    startCameraGlide();
}

}  // namespace game
