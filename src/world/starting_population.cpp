#include "world/starting_population.h"

#include <array>
#include <algorithm>
#include <deque>
#include <stdexcept>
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
#include "content/world_settings.h"
#include "services/random.h"
#include "world/factories.h"
#include "world/world_state.h"

namespace game {

namespace {

// A recipe for makeCreature. The location is created at emplacedAt and then patched to placedAt,
// so listeners see a move; global, if not null, receives the new entity.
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

// init relies on the order: fighters at 0 and 1, the bystander at 2.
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

entt::entity makeCreature(const CreatureSpec& blueprint) {
    const auto creature = registry.create();
    if (blueprint.global != nullptr) *blueprint.global = creature;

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
    // The inventory reference stays valid here because makeBuckler adds no InventoryComponent.
    inventory.items.push_back(makeBuckler(blueprint.shieldID));

    registry.emplace<AssignedTaskComponent>(creature);
    registry.emplace<HPComponent>(creature);
    registry.emplace<EntityStateComponent>(creature);
    return creature;
}

// The caller checks the bounds. A map entity without a TileComponent counts as passable.
bool passable(int x, int y) {
    const auto* tile = registry.try_get<TileComponent>(map[x][y]);
    return tile == nullptr || !tile->isImpassable;
}

std::shared_ptr<const std::vector<Vector2>> offeredFloorRegion;

// Free floor cells of the largest region, drawn from one by one with the seeded generator.
class FloorSpots {
public:
    // Takes its own copy, since draw and take remove cells. Without an offered region the map is
    // searched.
    explicit FloorSpots(const std::shared_ptr<const std::vector<Vector2>>& offered)
        : free_{offered ? *offered : largestFloorRegion()} {}

    void take(Vector2 spot) { std::erase_if(free_, [&](Vector2 s) { return s.x == spot.x && s.y == spot.y; }); }

    // Picks without replacement: the last cell moves into the chosen slot and the list shrinks by
    // one. With five cells and index 1, the cell at index 4 moves to slot 1 and four remain, so no
    // cell is handed out twice.
    Vector2 draw() {
        if (free_.empty()) {
            throw std::runtime_error("config.json: \"population\": more creatures than floor cells in the largest cave");
        }
        const auto index = static_cast<std::size_t>(rng::uniformInt(0, static_cast<int>(free_.size()) - 1));
        const Vector2 spot = free_[index];
        free_[index] = free_.back();
        free_.pop_back();
        return spot;
    }

private:
    std::vector<Vector2> free_;
};

// Beyond the fixed starting spots: one creature of a kind, named by its kind and number.
struct ExtraCreature {
    std::string id;
    std::string shieldID;
    bool fights;
    entt::entity* global;  // the first fighters and bystander of a world without fixed spots
};

// The spec borrows the strings of extra through c_str, so extra must outlive the call. Passing the
// same point twice puts the creature straight on its cell.
void makeExtraCreature(const ExtraCreature& extra, Vector2 at) {
    const CreatureSpec blueprint{extra.global,
                                 extra.id.c_str(),
                                 nullptr,
                                 extra.fights ? "A combatant in the game." : "A bystander.",
                                 extra.fights,
                                 extra.fights ? "combatant_default" : "noncombatant_default",
                                 at,
                                 at,
                                 extra.shieldID.c_str()};
    makeCreature(blueprint);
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
    tweenedCameraLocationEntity = registry.create();
    registry.emplace<LocationComponent>(tweenedCameraLocationEntity);
    registry.emplace<TweenedLocationComponent>(tweenedCameraLocationEntity);
    const auto& target = registry.get<LocationComponent>(combatant1);
    glideCameraToTile(target.x, target.y);
}

}  // namespace

void glideCameraToTile(float x, float y) {
    constexpr int glideMilliseconds = 2000;
    const auto cell = spriteDrawFrames[0];
    const double destX = x * cell.width + cell.width / 2;
    const double destY = y * cell.height + cell.height / 2;
    event::dispatcher.trigger(event::GlideEvent{tweenedCameraLocationEntity, destX, destY, glideMilliseconds});
}

// Flood-fills from each unvisited passable cell through its four side neighbours and keeps the
// biggest region; diagonal contact does not join two regions. The columns must have equal height,
// since one column's height bounds the neighbours too. An empty map, or one with no passable cell,
// gives an empty list.
std::vector<Vector2> largestFloorRegion() {
    std::vector<Vector2> best;
    std::vector<std::vector<bool>> seen(map.size(), std::vector<bool>(map.empty() ? 0 : map[0].size(), false));
    const int width = static_cast<int>(map.size());
    for (int x = 0; x < width; ++x) {
        const int height = static_cast<int>(map[x].size());
        for (int y = 0; y < height; ++y) {
            if (seen[x][y] || !passable(x, y)) continue;
            std::vector<Vector2> region;
            std::deque<std::pair<int, int>> open{{x, y}};
            // Marked when queued, not when taken out, so a cell reached from two sides is queued
            // once.
            seen[x][y] = true;
            while (!open.empty()) {
                const auto [cx, cy] = open.front();
                open.pop_front();
                region.push_back({static_cast<float>(cx), static_cast<float>(cy)});
                for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = cx + dx;
                    const int ny = cy + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height || seen[nx][ny] || !passable(nx, ny)) continue;
                    seen[nx][ny] = true;
                    open.emplace_back(nx, ny);
                }
            }
            // On a tie the region found first, scanning x and then y, stays.
            if (region.size() > best.size()) best = std::move(region);
        }
    }
    // FloorSpots picks by index, so this order decides which cell a random number means; an
    // offered region needs the same order to give the same world.
    std::sort(best.begin(), best.end(), [](Vector2 a, Vector2 b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    return best;
}

void offerFloorRegion(std::shared_ptr<const std::vector<Vector2>> region) { offeredFloorRegion = std::move(region); }

void init() {
    // Taken out before the settings are read, so a region offered for one world is not used for
    // the next even if reading throws.
    const auto offered = std::move(offeredFloorRegion);
    offeredFloorRegion = nullptr;
    isPaused = true;
    const auto settings = init::readWorldSettings(configJSON);
    const bool fixedSpots = settings.generator == init::WorldGenerator::CAVERN_FLOOR;
    // Clears the ids of an earlier world; a global whose creature is not made stays null.
    combatant1 = combatant2 = debugJanice = entt::null;
    // The default world keeps its three fixed spots; everyone else is drawn from the floor.
    std::vector<ExtraCreature> extras;
    int fixedFighters = 0;
    int fixedBystanders = 0;
    if (fixedSpots) {
        // With five fighters in the default world, two take fixed spots and combatant3 to
        // combatant5 become extras.
        fixedFighters = std::min(settings.fighters, 2);
        fixedBystanders = std::min(settings.bystanders, 1);
        for (int i = 0; i < fixedFighters; ++i) makeCreature(startingCreatures[static_cast<std::size_t>(i)]);
        if (fixedBystanders > 0) makeCreature(startingCreatures[2]);
    }
    const std::array<entt::entity*, 2> fighterGlobals{&combatant1, &combatant2};
    for (int i = fixedFighters; i < settings.fighters; ++i) {
        // i is below 2 here only in a world without fixed spots, whose first two fighters then
        // fill the combatant globals.
        extras.push_back({"combatant" + std::to_string(i + 1), "buckler_f" + std::to_string(i + 1), true,
                          i < 2 ? fighterGlobals[static_cast<std::size_t>(i)] : nullptr});
    }
    for (int i = fixedBystanders; i < settings.bystanders; ++i) {
        extras.push_back({"bystander" + std::to_string(i + 1), "buckler_b" + std::to_string(i + 1), false,
                          i == 0 ? &debugJanice : nullptr});
    }
    if (!extras.empty() || settings.bears > 0) {
        FloorSpots spots(offered);
        // Reserves the fixed spots, so no extra or bear is placed on them.
        for (int i = 0; i < fixedFighters; ++i) spots.take(startingCreatures[static_cast<std::size_t>(i)].placedAt);
        if (fixedBystanders > 0) spots.take(startingCreatures[2].placedAt);
        for (const auto& extra : extras) makeExtraCreature(extra, spots.draw());
        for (int i = 0; i < settings.bears; ++i) {
            const Vector2 at = spots.draw();
            factories::makeBear(static_cast<int>(at.x), static_cast<int>(at.y));
        }
    }
    logBodyPartGraph();
    startCameraGlide();
}

}  // namespace game
