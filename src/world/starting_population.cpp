#include "world/starting_population.h"

#include <array>
#include <string>
#include <utility>
#include <vector>

#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "content/colors.h"
#include "content/content.h"
#include "core/body_part_graph.h"
#include "core/components.h"
#include "core/vocabulary.h"
#include "names/name_gen.h"
#include "services/events.h"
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

void makeCreature(const CreatureSpec& blueprint) {
    const auto creature = registry.create();
    *blueprint.global = creature;

    auto& combatant = registry.emplace<CombatantComponent>(creature);
    combatant.isArmed = false;
    combatant.wounds.clear();
    if (!blueprint.fights) {
        combatant.canAttack = false;
        combatant.combatSkillLevel = 0;
    }

    const std::string name = blueprint.fixedName != nullptr ? blueprint.fixedName : name_gen::generateFullName();
    registry.emplace<InfoComponent>(creature, blueprint.id, name, blueprint.desc);

    registry.emplace<AnimationQueueComponent>(creature).defaultAnimation = animationsMap[blueprint.defaultAnimation];

    registry.emplace<LocationComponent>(creature, blueprint.emplacedAt.x, blueprint.emplacedAt.y);
    // Before the first patch, so the tween starts on the creature's tile and every later step glides.
    registry.emplace<TweenedLocationComponent>(creature);
    registry.patch<LocationComponent>(creature, [&](LocationComponent& lc) {
        lc.x = blueprint.placedAt.x;
        lc.y = blueprint.placedAt.y;
    });

    auto& inventory = registry.emplace<InventoryComponent>(creature);
    inventory.items.push_back(makeBuckler(blueprint.shieldID));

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
    event::dispatcher.trigger(event::GlideEvent{tweenedCameraLocationEntity, destX, destY, glideMilliseconds});
}

}  // namespace

void init() {
    isPaused = true;
    for (const auto& blueprint : startingCreatures) makeCreature(blueprint);
    logBodyPartGraph();
    startCameraGlide();
}

}  // namespace game
