#include "worldgen/world_generation.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include <spdlog/spdlog.h>

#include "content/colors.h"
#include "content/content.h"
#include "content/json_numbers.h"
#include "content/world_settings.h"
#include "core/components.h"
#include "services/random.h"
#include "services/step_text.h"
#include "world/world_state.h"
#include "worldgen/cave_generator.h"
#include "worldgen/elevation_map.h"

namespace worldgen {
namespace {

using json = nlohmann::json;

// Whole numbers go through init::wholeNumber, which refuses a float outside the type's range.
template <typename T>
T read(const json& value) {
    // bool counts as integral in C++, so it is set apart here and read by get, which refuses a
    // number or a string.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        return init::wholeNumber<T>(value);
    } else if constexpr (std::is_same_v<T, std::vector<int>>) {
        // Iterating over a lone number would visit it once and pass 7 off as the list [7]; get
        // throws for anything but an array.
        if (!value.is_array()) return value.get<T>();
        std::vector<int> numbers;
        for (const auto& number : value) numbers.push_back(init::wholeNumber<int>(number));
        return numbers;
    } else {
        return value.get<T>();
    }
}

// Read-only view of one tile definition whose failed reads say which tile and key were at fault.
// It keeps references to both constructor arguments, so the id and the JSON must outlive it.
class TileDefinition {
public:
    TileDefinition(const std::string& tileID, const json& definition) : id_{tileID}, def_{definition} {}

    template <typename T>
    T required(const std::string& key) const {
        return convert<T>(def_, {key});
    }
    template <typename T>
    T nested(const std::string& outer, const std::string& key) const {
        return convert<T>(def_, {outer, key});
    }
    [[nodiscard]] bool has(const std::string& key) const { return def_.contains(key); }
    [[nodiscard]] const json& raw() const { return def_; }

    // "enabled" counts only as the boolean true.
    [[nodiscard]] bool enabled(const std::string& key) const {
        // The object check comes before value(), which throws on other types. A missing "enabled"
        // compares as null, and 1 or "true" differ from the boolean, so these read as off.
        return def_.contains(key) && def_[key].is_object() && def_[key].value("enabled", json()) == json(true);
    }

    [[noreturn]] void fail(const std::string& key, const std::string& what) const {
        throw std::runtime_error("environment.json: tile \"" + id_ + "\", key \"" + key + "\": " + what);
    }

    // Reads the value at a path of keys below `from`; any JSON error names the tile and the path.
    template <typename T>
    T convert(const json& from, std::initializer_list<std::string> path) const {
        // {"destructible", "items"} becomes "destructible/items". For an item of a list the path
        // starts at that item, so the message says just "id".
        std::string joined;
        for (const auto& key : path) joined += (joined.empty() ? "" : "/") + key;
        // Missing keys and wrong types arrive as json::exception. The library's own out_of_range
        // derives from that and not from std::out_of_range, so the standard exception needs the
        // second handler.
        try {
            const json* value = &from;
            for (const auto& key : path) value = &value->at(key);
            return read<T>(*value);
        } catch (const json::exception& e) {
            fail(joined, e.what());
        } catch (const std::out_of_range& e) {
            fail(joined, e.what());
        }
    }

private:
    const std::string& id_;
    const json& def_;
};

const json& definitionFor(const std::string& tileID, const std::map<std::string, json>& tiles) {
    const auto found = tiles.find(tileID);
    if (found == tiles.end()) throw std::runtime_error("environment.json: no tile definition with id \"" + tileID + "\"");
    for (const char* key : {"id", "name", "desc", "char_cp437", "sprite_number", "fg_color", "bg_color", "impassable"}) {
        if (!found->second.contains(key)) {
            throw std::runtime_error("environment.json: tile \"" + tileID + "\" lacks required key \"" + key + "\"");
        }
    }
    return found->second;
}

// An atlas cell missing from a table reads as all zeros.
template <typename Table>
typename Table::mapped_type cellOf(const Table& table, int number) {
    const auto found = table.find(number);
    return found == table.end() ? typename Table::mapped_type{} : found->second;
}

template <typename T>
const std::vector<T>& nonEmpty(const std::vector<T>& list, const TileDefinition& def, const std::string& key) {
    if (list.empty()) def.fail(key, "empty list to draw from");
    return list;
}

std::vector<Color> colorsOf(const std::vector<std::string>& names) {
    std::vector<Color> colors;
    colors.reserve(names.size());
    for (const auto& name : names) colors.push_back(util::getColor(name));
    return colors;
}

// Tile variation is cosmetic and deliberately differs from run to run, whatever the seed.
// Seeded once per thread: a generator per tile (random device, seeding, first refill) cost
// ten microseconds, most of a tile's time.
std::mt19937& variationEngine() {
    thread_local std::mt19937 local{std::random_device{}() ^
                                    static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count())};
    return local;
}

template <typename T>
const T& drawFrom(const std::vector<T>& list, std::mt19937& local) {
    return list[static_cast<std::size_t>(rng::uniformInt(local, 0, static_cast<int>(list.size()) - 1))];
}

}  // namespace

// Read in the order the keys are applied, so the first problem of a definition is the one named.
TileRecipe compileTile(const std::string& tileID, const std::map<std::string, json>& environmentTilesMap) {
    const TileDefinition def{tileID, definitionFor(tileID, environmentTilesMap)};
    TileRecipe recipe;
    const auto cp437Char = def.required<std::string>("char_cp437");
    if (cp437Char.empty()) def.fail("char_cp437", "empty string");
    recipe.spriteNumber = def.required<int>("sprite_number");
    recipe.tileID = tileID;
    recipe.impassable = def.required<bool>("impassable");
    recipe.canBeMadeIntoMulch = def.has("can_be_made_into_mulch");
    recipe.destructible = def.has("destructible");
    if (recipe.destructible) {
        for (const auto& item : def.nested<json>("destructible", "items")) {
            auto id = def.convert<std::string>(item, {"id"});
            const int low = def.convert<int>(item, {"min"});
            recipe.items.push_back({std::move(id), {low, def.convert<int>(item, {"max"})}});
        }
        recipe.replacementOnDestroy = def.nested<std::string>("destructible", "replaceWith");
    } else {
        recipe.replacementOnDestroy = "NONE";
    }
    recipe.fgColor = util::getColor(def.required<std::string>("fg_color"));
    recipe.bgColor = util::getColor(def.required<std::string>("bg_color"));
    recipe.charCP437 = cp437Char[0];
    recipe.codepoint = cellOf(spriteNumberToCP437_char_and_UTF16, recipe.spriteNumber).second;
    recipe.spriteFrame = cellOf(spriteDrawFrames, recipe.spriteNumber);
    recipe.id = def.required<std::string>("id");
    recipe.name = def.required<std::string>("name");
    recipe.desc = def.required<std::string>("desc");
    if (def.enabled("random_fg_colors")) {
        recipe.fgChoices = colorsOf(nonEmpty(def.nested<std::vector<std::string>>("random_fg_colors", "colors"), def,
                                             "random_fg_colors/colors"));
    }
    if (def.enabled("random_bg_colors")) {
        recipe.bgChoices = colorsOf(nonEmpty(def.nested<std::vector<std::string>>("random_bg_colors", "colors"), def,
                                             "random_bg_colors/colors"));
    }
    recipe.charsVary = def.enabled("random_chars");
    if (recipe.charsVary && def.raw().at("random_chars").contains("sprite_number_list")) {
        recipe.spriteChoices = nonEmpty(def.nested<std::vector<int>>("random_chars", "sprite_number_list"), def,
                                        "random_chars/sprite_number_list");
        for (const int number : recipe.spriteChoices) recipe.spriteChoiceFrames.push_back(cellOf(spriteDrawFrames, number));
    }
    return recipe;
}

void applyTile(const TileRecipe& recipe, entt::entity tile, int x, int y, entt::registry& reg) {
    auto& tc = reg.get_or_emplace<TileComponent>(tile);
    tc.tileID = recipe.tileID;
    tc.isImpassable = recipe.impassable;
    tc.canBeMadeIntoMulch = recipe.canBeMadeIntoMulch;
    if (recipe.destructible) {
        auto& dc = reg.get_or_emplace<DestructibleComponent>(tile);
        for (const auto& [id, range] : recipe.items) dc.resultingItemIDsAndCount[id] = range;
    } else {
        reg.remove<DestructibleComponent>(tile);
    }
    tc.replacementOnDestroy = recipe.replacementOnDestroy;
    tc.isDestructible = recipe.destructible;

    auto& sprite = reg.get_or_emplace<SpriteComponentASCII>(tile);
    sprite.fgColor = recipe.fgColor;
    sprite.bgColor = recipe.bgColor;
    sprite.charCP437 = recipe.charCP437;
    sprite.codepoint_UTF16 = recipe.codepoint;
    sprite.spriteFrame = recipe.spriteFrame;
    sprite.spriteNumber = recipe.spriteNumber;

    auto& lc = reg.get_or_emplace<LocationComponent>(tile);
    lc.x = static_cast<float>(x);
    lc.y = static_cast<float>(y);

    auto& info = reg.get_or_emplace<InfoComponent>(tile);
    info.id = recipe.id;
    info.name = recipe.name;
    info.desc = recipe.desc;

    // The draws in this order, each only for a variation that is enabled.
    auto& local = variationEngine();
    if (!recipe.fgChoices.empty()) sprite.fgColor = drawFrom(recipe.fgChoices, local);
    if (!recipe.bgChoices.empty()) sprite.bgColor = drawFrom(recipe.bgChoices, local);
    if (recipe.charsVary) {
        if (!recipe.spriteChoices.empty()) {
            const auto index =
                static_cast<std::size_t>(rng::uniformInt(local, 0, static_cast<int>(recipe.spriteChoices.size()) - 1));
            sprite.spriteNumber = recipe.spriteChoices[index];
            sprite.spriteFrame = recipe.spriteChoiceFrames[index];
        } else {
            SPDLOG_DEBUG("No char_cp437_list or sprite_number_list found for tile {}", recipe.id);
        }
    }
}

void emplaceTile(const std::string& tileID, int x, int y, std::map<std::string, json>& environmentTilesMap,
                 entt::registry& reg) {
    applyTile(compileTile(tileID, environmentTilesMap), map[x][y], x, y, reg);
}

void seedTileVariation(std::uint32_t seed) { variationEngine().seed(seed); }

// Replaces the whole map with fresh entities; those of an earlier grid are not destroyed here.
// Neither size may be negative, as the casts would turn it into a huge one.
void createTileGrid(int width, int height) {
    map.assign(static_cast<std::size_t>(width), {});
    for (auto& column : map) {
        column.reserve(static_cast<std::size_t>(height));
        for (int j = 0; j < height; ++j) column.push_back(registry.create());
    }
}

std::vector<std::vector<int>> caveGrid(const init::CaveSettings& settings, int width, int height) {
    CaveGenerator generator;
    generator.mapSize = {static_cast<float>(width), static_cast<float>(height)};
    // Widening one factor first makes the product 64-bit, so large worlds do not overflow int
    // before the clamp below.
    const auto cells = static_cast<long long>(width) * height;
    generator.floorProbability = settings.floorPercent;
    generator.iterations = static_cast<int>(std::min<long long>(cells * settings.iterationsPerCell, std::numeric_limits<int>::max()));
    generator.neighbourThreshold = settings.neighbourThreshold;
    generator.emptyNeighbourThreshold = settings.emptyNeighbourThreshold;
    generator.fullNeighbourThreshold = settings.fullNeighbourThreshold;
    generator.lowerSizeLimit = static_cast<unsigned>(settings.minCaveSize);
    // Multiplying before dividing keeps the precision: 80 x 60 cells at 60 percent give 4800 * 60
    // / 100 = 2880. A tiny grid can round down to 0, which is raised to 1.
    generator.upperSizeLimit = static_cast<unsigned>(std::max<long long>(1, cells * settings.maxCavePercent / 100));
    generator.corridorMinLength = settings.corridorMinLength;
    generator.corridorMaxLength = settings.corridorMaxLength;
    generator.corridorMaxTurns = settings.corridorMaxTurns;
    generator.corridorSpacing = settings.corridorSpacing;
    generator.breakout = settings.corridorAttempts;
    const int caves = generator.build();
    // With no cave or a single one there is nothing to join, so connect_caves is skipped. A failed
    // join only warns, and the grid is returned as it stands.
    if (caves > 1 && !generator.connect_caves()) {
        SPDLOG_WARN("Cave generation: the corridors did not join all {} caves; creatures start in the largest", caves);
    }
    // grid is a member, not a local variable, so a plain return would copy it.
    return std::move(generator.grid);
}

// Both limits are strict, so 0.38 and 0.62 themselves give plain floor. At elevation 0.3 a roll of
// 44 gives fungus and 45 floor; at 0.7 a roll of 19 gives rubble and 20 floor.
const char* caveTileFor(int cell, double elevation, int roll) {
    constexpr double damp = 0.38;
    constexpr double high = 0.62;
    constexpr int fungusPercent = 45;
    constexpr int rubblePercent = 20;
    if (cell == 0) return "CAVERN_WALL";
    if (elevation < damp && roll < fungusPercent) return "CAVE_FUNGUS";
    if (elevation > high && roll < rubblePercent) return "LOOSE_RUBBLE";
    return "CAVERN_FLOOR";
}

void placeCaveTiles(const std::vector<std::vector<int>>& grid, const std::function<void(float)>& progress) {
    // Octaves of 6, 12 and 24 waves across the world: patches a few tiles wide, with ragged edges.
    const nlohmann::json noise = {{"frequencies",
                                   {{{"amplitude", 4}, {"frequency", 6}},
                                    {{"amplitude", 2}, {"frequency", 12}},
                                    {{"amplitude", 1}, {"frequency", 24}}}},
                                  {"valley_constant", 1.0}};
    constexpr int seedOffsetRange = 10000;
    const auto width = static_cast<int>(grid.size());
    const int height = grid.empty() ? 0 : static_cast<int>(grid[0].size());
    std::vector<std::vector<double>> elevation;
    util::generatePerlinNoiseElevationMap(elevation, width, height, noise, 3.7, 0.0,
                                          rng::uniformInt(0, seedOffsetRange));
    // Rubble blocks the way: it stays only on a cell ringed by floor with no rubble beside it,
    // so it never closes a corridor or splits a cave.
    std::vector<std::vector<bool>> rubble(grid.size(), std::vector<bool>(static_cast<std::size_t>(height), false));
    const auto openRing = [&](int x, int y) {
        for (int dx = -1; dx <= 1; ++dx) {
            for (int dy = -1; dy <= 1; ++dy) {
                const int nx = x + dx;
                const int ny = y + dy;
                if (dx == 0 && dy == 0) continue;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || grid[nx][ny] == 0 || rubble[nx][ny]) return false;
            }
        }
        return true;
    };
    // Each kind of tile read once, when first placed (a kind never placed is never read).
    std::map<std::string, TileRecipe, std::less<>> recipes;
    const auto recipeFor = [&](const std::string& id) -> const TileRecipe& {
        auto found = recipes.find(id);
        if (found == recipes.end()) found = recipes.emplace(id, compileTile(id, environmentTilesMap)).first;
        return found->second;
    };
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            std::string tile = caveTileFor(grid[x][y], elevation[x][y], rng::uniformInt(0, 99));
            if (tile == "LOOSE_RUBBLE" && !openRing(x, y)) tile = "CAVERN_FLOOR";
            rubble[x][y] = tile == "LOOSE_RUBBLE";
            applyTile(recipeFor(tile), map[x][y], x, y, registry);
        }
        if (progress) progress(static_cast<float>(x + 1) / static_cast<float>(width));
    }
}

}  // namespace worldgen

namespace init {

void initWorld(StepText& stepDescription) {
    // Start-up checked the size already; here the settings only choose the world.
    const auto settings = readWorldSettings(configJSON);
    worldWidth = settings.width;
    worldHeight = settings.height;
    SPDLOG_DEBUG("Creating world with dimensions {} x {}", worldWidth, worldHeight);
    SPDLOG_DEBUG("World gen steps: {}", worldGenJSON.size());
    // The bar: creating the grid is the first tenth; carving the caves, when there are any, the next third.
    stepDescription.setProgress(0);
    worldgen::createTileGrid(worldWidth, worldHeight);
    stepDescription.setProgress(0.1f);
    float placedFrom = 0.1f;
    if (settings.generator == WorldGenerator::CAVES) {
        stepDescription.set("Carving caves");
        const auto grid = worldgen::caveGrid(settings.cave, worldWidth, worldHeight);
        placedFrom = 0.43f;
        stepDescription.setProgress(placedFrom);
        stepDescription.set("Placing cave tiles");
        worldgen::placeCaveTiles(grid, [&](float done) { stepDescription.setProgress(placedFrom + done * (1 - placedFrom)); });
        return;
    }
    const auto floor = map.empty() ? worldgen::TileRecipe{} : worldgen::compileTile("CAVERN_FLOOR", environmentTilesMap);
    for (int i = 0; i < static_cast<int>(map.size()); ++i) {
        for (int j = 0; j < static_cast<int>(map[i].size()); ++j) worldgen::applyTile(floor, map[i][j], i, j, registry);
        stepDescription.setProgress(placedFrom + static_cast<float>(i + 1) / static_cast<float>(map.size()) * (1 - placedFrom));
    }
    SPDLOG_DEBUG("Created map with dimensions {} x {}", map.size(), map.empty() ? 0 : map[0].size());
}

}  // namespace init
