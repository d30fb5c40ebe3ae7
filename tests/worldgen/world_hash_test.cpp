// The generated world, tile for tile: a hash of every component of every tile of the shipped
// content, for both generators and several seeds (tiles by their place on the grid: which handle a
// tile gets depends on what the registry held before), pinned so that a change to how tiles are made
// (faster, smaller) cannot change a single tile unnoticed. After a deliberate change of the
// content or of generation, run --gtest_filter=Worlds/WorldHash.* for the new hashes and review why.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string_view>

#include "content/content.h"
#include "core/components.h"
#include "services/random.h"
#include "services/step_text.h"
#include "world/world_state.h"
#include "worldgen/world_generation.h"

namespace {

class Fnv {
public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            hash_ ^= p[i];
            hash_ *= 0x100000001b3ULL;
        }
    }
    void text(const std::string& s) {
        number(s.size());
        bytes(s.data(), s.size());
    }
    template <typename T>
    void number(T value) {
        if constexpr (std::is_floating_point_v<T>) {
            const auto bits = std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(value);
            bytes(&bits, sizeof bits);
        } else {
            const auto wide = static_cast<std::uint64_t>(value);
            bytes(&wide, sizeof wide);
        }
    }
    void colour(const Color& c) {
        for (const unsigned char channel : {c.r, c.g, c.b, c.a}) number(channel);
    }
    [[nodiscard]] std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

void hashTile(Fnv& h, entt::entity tile) {
    const auto* tc = registry.try_get<TileComponent>(tile);
    h.number(tc != nullptr);
    if (tc != nullptr) {
        h.text(tc->tileID);
        h.number(tc->isImpassable);
        h.number(tc->entitiesOnTile.size());
        for (const auto e : tc->entitiesOnTile) h.number(entt::to_entity(e));
        h.number(tc->liquidsOnTile.size());
        for (const auto e : tc->liquidsOnTile) h.number(entt::to_entity(e));
        h.text(tc->replacementOnDestroy);
        h.number(tc->isDestructible);
        h.number(tc->canBeMadeIntoMulch);
        h.number(tc->itemOnTileDrawCycleTime);
        h.number(tc->itemOnTileDrawCycleTimer);
        h.number(tc->itemDrawIndex);
        h.number(tc->liquidOnTileDrawCycleTime);
        h.number(tc->liquidOnTileDrawCycleTimer);
        h.number(tc->liquidDrawIndex);
    }
    const auto* dc = registry.try_get<DestructibleComponent>(tile);
    h.number(dc != nullptr);
    if (dc != nullptr) {
        for (const auto& [id, range] : dc->resultingItemIDsAndCount) {
            h.text(id);
            h.number(range.first);
            h.number(range.second);
        }
    }
    const auto* sprite = registry.try_get<SpriteComponentASCII>(tile);
    h.number(sprite != nullptr);
    if (sprite != nullptr) {
        for (const float f : {sprite->spriteFrame.x, sprite->spriteFrame.y, sprite->spriteFrame.width,
                              sprite->spriteFrame.height}) {
            h.number(f);
        }
        h.number(sprite->spriteNumber);
        h.number(sprite->charCP437);
        h.number(sprite->codepoint_UTF16);
        h.colour(sprite->fgColor);
        h.colour(sprite->bgColor);
        h.number(sprite->noBackgroundColor);
        h.number(sprite->noForegroundColor);
    }
    const auto* lc = registry.try_get<LocationComponent>(tile);
    h.number(lc != nullptr);
    if (lc != nullptr) {
        h.number(lc->x);
        h.number(lc->y);
        h.text(lc->regionIdentifier);
        h.number(lc->prevX);
        h.number(lc->prevY);
    }
    const auto* info = registry.try_get<InfoComponent>(tile);
    h.number(info != nullptr);
    if (info != nullptr) {
        h.text(info->id);
        h.text(info->name);
        h.text(info->desc);
        h.number(static_cast<int>(info->itemType));
    }
}

struct WorldCase {
    const char* generator;  // "floor" or "caves"
    int width;
    int height;
    std::uint32_t seed;
    std::uint64_t hash;
};

void PrintTo(const WorldCase& c, std::ostream* os) {
    *os << c.generator << " " << c.width << "x" << c.height << " seed " << c.seed;
}

std::uint64_t generateAndHash(const WorldCase& c) {
    map.clear();
    registry.clear();
    init::clearContentTables();
    init::setAssetsDirectory("assets");
    init::loadJSONData();
    configJSON["world_data"] = {{"width", c.width}, {"height", c.height}};
    if (std::string_view(c.generator) == "caves") configJSON["world_data"]["generator"] = "caves";
    rng::seed(c.seed);
    worldgen::seedTileVariation(c.seed);
    StepText step;
    init::initWorld(step);
    Fnv h;
    h.number(map.size());
    for (const auto& column : map) {
        h.number(column.size());
        for (const auto tile : column) hashTile(h, tile);
    }
    map.clear();
    registry.clear();
    init::clearContentTables();
    return h.value();
}

class WorldHash : public ::testing::TestWithParam<WorldCase> {};

TEST_P(WorldHash, EveryTileIsTheOneGeneratedBefore) {
    const auto& c = GetParam();
    const auto hash = generateAndHash(c);
    EXPECT_EQ(hash, c.hash) << std::hex << "now 0x" << hash;
}

INSTANTIATE_TEST_SUITE_P(Worlds, WorldHash,
                         ::testing::Values(WorldCase{"floor", 30, 20, 1, 0x3a2134791f148129},
                                           WorldCase{"floor", 30, 20, 2, 0x448df41133857259},
                                           WorldCase{"floor", 100, 100, 7, 0x9f9f4bfe13948c85},
                                           WorldCase{"caves", 64, 48, 1, 0x37296076c2384580},
                                           WorldCase{"caves", 64, 48, 5, 0x499119fc22c17eb6},
                                           WorldCase{"caves", 80, 64, 9, 0x242095af667ea842}),
                         [](const auto& info) {
                             return std::string(info.param.generator) + "_" + std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height) + "_seed" + std::to_string(info.param.seed);
                         });

}  // namespace
