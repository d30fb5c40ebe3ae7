#include "combat/cave_opponents.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "core/components.h"
#include "world/world_state.h"

namespace combat {

bool seekOpponentsByPath = false;

namespace {

struct Candidate {
    entt::entity entity;
    int x;
    int y;
    bool engaged;

    bool operator==(const Candidate&) const = default;
};

bool isLiveCombatant(entt::entity e) {
    if (e == entt::null || !registry.valid(e)) return false;
    const auto* combatant = registry.try_get<CombatantComponent>(e);
    return combatant != nullptr && !combatant->isDead;
}

entt::entity firstLiveTarget(const CombatantComponent& combatant) {
    for (const auto target : combatant.listOfTargets) {
        if (isLiveCombatant(target)) return target;
    }
    return entt::null;
}

// Everyone with a living target other than `fighter`, and those targets.
std::vector<entt::entity> engagedBesides(entt::entity fighter) {
    std::vector<entt::entity> engaged;
    for (const auto other : registry.view<CombatantComponent>()) {
        const auto& combatant = registry.get<CombatantComponent>(other);
        if (other == fighter || combatant.isDead) continue;
        for (const auto target : combatant.listOfTargets) {
            if (target == fighter || !isLiveCombatant(target)) continue;
            engaged.push_back(other);
            engaged.push_back(target);
        }
    }
    return engaged;
}

std::vector<Candidate> candidatesFor(entt::entity fighter) {
    const auto engaged = engagedBesides(fighter);
    std::vector<Candidate> candidates;
    for (const auto other : registry.view<LocationComponent, CombatantComponent>()) {
        const auto& combatant = registry.get<CombatantComponent>(other);
        if (other == fighter || !combatant.canAttack || combatant.isDead) continue;
        const auto& at = registry.get<LocationComponent>(other);
        const bool busy = std::find(engaged.begin(), engaged.end(), other) != engaged.end();
        candidates.push_back({other, static_cast<int>(at.x), static_cast<int>(at.y), busy});
    }
    return candidates;
}

constexpr std::array<std::array<int, 2>, 8> steps = {
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

// Which cells can be walked, and the walkable areas. A fighter looks for an opponent many
// times in a fight and the rock stays where it is, while the tiles' lists of what lies on them
// change with every step: the tiles are looked at again only when some tile changed, and the
// areas worked out again only when the rock did.
class Grid {
public:
    static const Grid& current() {
        static Grid grid;
        if (grid.tileChanges_ != std::as_const(registry).changes<TileComponent>() || !util::sameGrid(grid.map_, map)) {
            grid.read();
        }
        return grid;
    }

    // Moves on each time the rock is found changed.
    [[nodiscard]] std::uint64_t reading() const { return reading_; }
    [[nodiscard]] int cells() const { return width_ * height_; }
    [[nodiscard]] bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    [[nodiscard]] int index(int x, int y) const { return x * height_ + y; }
    [[nodiscard]] int x(int index) const { return index / height_; }
    [[nodiscard]] int y(int index) const { return index % height_; }
    [[nodiscard]] bool passable(int x, int y) const { return inside(x, y) && open_[static_cast<std::size_t>(index(x, y))]; }
    // Both cells passable and a walk leads from one to the other.
    [[nodiscard]] bool connected(int x0, int y0, int x1, int y1) const {
        return passable(x0, y0) && passable(x1, y1) &&
               area_[static_cast<std::size_t>(index(x0, y0))] == area_[static_cast<std::size_t>(index(x1, y1))];
    }

private:
    void read() {
        if (!util::sameGrid(map_, map)) {
            map_ = map;
            placeCells();
        }
        tileChanges_ = std::as_const(registry).changes<TileComponent>();
        if (!mapMoved_ && sameRock()) return;
        // A cell of the map without a tile is open; one past a short column is not.
        std::vector<char> open(static_cast<std::size_t>(cells()), 0);
        for (int cell = 0; cell < cells(); ++cell) open[static_cast<std::size_t>(cell)] = cellTile_[static_cast<std::size_t>(cell)].placed;
        // The tiles' pool is read straight through: a walk of the map would look each tile up.
        registry.view<const TileComponent>().each([&](entt::entity tile, const TileComponent& component) {
            const auto index = static_cast<std::size_t>(entt::to_entity(tile));
            if (index >= firstCellOf_.size()) return;
            for (int cell = firstCellOf_[index]; cell >= 0; cell = cellTile_[static_cast<std::size_t>(cell)].next) {
                if (cellTile_[static_cast<std::size_t>(cell)].tile == tile) {
                    open[static_cast<std::size_t>(cell)] = static_cast<char>(!component.isImpassable);
                }
            }
        });
        noteRock();
        if (open == open_ && reading_ > 0 && !mapMoved_) return;
        mapMoved_ = false;
        open_ = std::move(open);
        markAreas();
        ++reading_;
    }

    // The tiles' pool in the order a view walks it: while no tile has come or gone since the last
    // reading, the same positions hold the same tiles, and when none of them has turned passable
    // or impassable the cells are as they were. What changes a tile in a fight is mostly what
    // stands on it, so this one pass over the flags spares the reading of every cell.
    [[nodiscard]] bool sameRock() const {
        const auto& pool = registry.storage_for<TileComponent>();
        if (reading_ == 0 || pool.extent() != rockExtent_ || pool.erasures() != rockErasures_ || pool.size() != rock_.size()) {
            return false;
        }
        // Only loads in the pass, into locals: a store of a byte could alias what the walk reads.
        const char* noted = rock_.data();
        bool differs = false;
        registry.view<const TileComponent>().each(
            [&noted, &differs](const TileComponent& tile) { differs |= *noted++ != static_cast<char>(tile.isImpassable); });
        return !differs;
    }
    void noteRock() {
        const auto& pool = registry.storage_for<TileComponent>();
        rockExtent_ = pool.extent();
        rockErasures_ = pool.erasures();
        rock_.clear();
        registry.view<const TileComponent>().each([&](const TileComponent& tile) { rock_.push_back(static_cast<char>(tile.isImpassable)); });
    }

    // Where each entity of the map stands, as lists by entity index (an index may stand in
    // several cells, and the map may hold an entity of an older version than the tile's).
    void placeCells() {
        width_ = static_cast<int>(map.size());
        height_ = map.empty() ? 0 : static_cast<int>(map[0].size());
        cellTile_.assign(static_cast<std::size_t>(cells()), CellTile{});
        firstCellOf_.clear();
        for (int x = 0; x < width_; ++x) {
            const auto& column = map[static_cast<std::size_t>(x)];
            const auto rows = std::min(column.size(), static_cast<std::size_t>(height_));
            for (std::size_t y = 0; y < rows; ++y) {
                const int cell = index(x, static_cast<int>(y));
                auto& here = cellTile_[static_cast<std::size_t>(cell)];
                here.placed = 1;
                here.tile = column[y];
                if (column[y] == entt::null) continue;
                const auto entityIndex = static_cast<std::size_t>(entt::to_entity(column[y]));
                if (entityIndex >= firstCellOf_.size()) firstCellOf_.resize(entityIndex + 1, -1);
                here.next = firstCellOf_[entityIndex];
                firstCellOf_[entityIndex] = cell;
            }
        }
        mapMoved_ = true;
    }

    // Numbers each walkable area: a flood fill with the walkers' own eight steps.
    void markAreas() {
        area_.assign(static_cast<std::size_t>(cells()), -1);
        std::vector<int> open;
        int areas = 0;
        for (int start = 0; start < cells(); ++start) {
            if (!open_[static_cast<std::size_t>(start)] || area_[static_cast<std::size_t>(start)] >= 0) continue;
            area_[static_cast<std::size_t>(start)] = areas;
            open.assign(1, start);
            while (!open.empty()) {
                const int cell = open.back();
                open.pop_back();
                for (const auto& [dx, dy] : steps) {
                    const int nx = x(cell) + dx;
                    const int ny = y(cell) + dy;
                    if (!passable(nx, ny) || area_[static_cast<std::size_t>(index(nx, ny))] >= 0) continue;
                    area_[static_cast<std::size_t>(index(nx, ny))] = areas;
                    open.push_back(index(nx, ny));
                }
            }
            ++areas;
        }
    }

    struct CellTile {
        entt::entity tile = entt::null;
        int next = -1;    // the next cell whose entity has the same index
        char placed = 0;  // the map has an entry here
    };

    std::uint64_t tileChanges_ = 0;
    std::uint64_t reading_ = 0;
    std::vector<std::vector<entt::entity>> map_;
    bool mapMoved_ = false;
    std::vector<CellTile> cellTile_;
    std::vector<int> firstCellOf_;
    int width_ = 0;
    int height_ = 0;
    std::vector<char> open_;
    std::vector<int> area_;
    std::vector<char> rock_;  // each tile's impassability, in the view's order, at the last reading
    std::size_t rockExtent_ = 0;
    std::uint32_t rockErasures_ = 0;
};

// A breadth-first walk outwards from (x, y), one ring of equal path length at a time.
entt::entity nearestReachable(const Grid& grid, int startX, int startY, const std::vector<Candidate>& candidates) {
    if (!grid.passable(startX, startY)) return entt::null;
    std::vector<int> distance(static_cast<std::size_t>(grid.cells()), -1);
    // The cells in the order reached; the ring of the current length runs from ringStart to ringEnd.
    std::vector<int> reached{grid.index(startX, startY)};
    reached.reserve(static_cast<std::size_t>(grid.cells()));
    distance[static_cast<std::size_t>(reached.front())] = 0;
    std::vector<bool> found(candidates.size(), false);
    std::size_t left = candidates.size();
    // With nobody free, the first one reached is the answer.
    const bool anyFree = std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return !c.engaged; });
    entt::entity nearestEngaged = entt::null;
    std::size_t ringStart = 0;
    for (int length = 0; ringStart < reached.size() && left > 0; ++length) {
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const auto& candidate = candidates[k];
            if (found[k] || !grid.inside(candidate.x, candidate.y)) continue;
            if (distance[static_cast<std::size_t>(grid.index(candidate.x, candidate.y))] != length) continue;
            found[k] = true;
            --left;
            if (!candidate.engaged || !anyFree) return candidate.entity;
            if (nearestEngaged == entt::null) nearestEngaged = candidate.entity;
        }
        const std::size_t ringEnd = reached.size();
        for (std::size_t at = ringStart; at < ringEnd; ++at) {
            const int cell = reached[at];
            for (const auto& [dx, dy] : steps) {
                const int nx = grid.x(cell) + dx;
                const int ny = grid.y(cell) + dy;
                if (!grid.passable(nx, ny)) continue;
                auto& seen = distance[static_cast<std::size_t>(grid.index(nx, ny))];
                if (seen >= 0) continue;
                seen = length + 1;
                reached.push_back(grid.index(nx, ny));
            }
        }
        ringStart = ringEnd;
    }
    return nearestEngaged;
}

// The last search and its answer: between two steps in which nothing moved, a fighter asks again.
struct Search {
    entt::entity fighter = entt::null;
    int x = 0;
    int y = 0;
    std::vector<Candidate> candidates;
    std::uint64_t gridReading = 0;
    entt::entity answer = entt::null;

    bool operator==(const Search&) const = default;
};

}  // namespace

bool hasOpponentByPath(entt::entity fighter) {
    const auto& combatant = registry.get<CombatantComponent>(fighter);
    if (registry.get<EntityStateComponent>(fighter).workerState != WorkerState::IDLE &&
        firstLiveTarget(combatant) != entt::null) {
        return true;
    }
    const auto& here = registry.get<LocationComponent>(fighter);
    const Grid& grid = Grid::current();
    const auto candidates = candidatesFor(fighter);
    return std::any_of(candidates.begin(), candidates.end(), [&](const Candidate& c) {
        return grid.connected(static_cast<int>(here.x), static_cast<int>(here.y), c.x, c.y);
    });
}

entt::entity nearestOpponentByPath(entt::entity fighter) {
    const auto& combatant = registry.get<CombatantComponent>(fighter);
    if (registry.get<EntityStateComponent>(fighter).workerState != WorkerState::IDLE) {
        if (const auto current = firstLiveTarget(combatant); current != entt::null) return current;
    }
    const auto candidates = candidatesFor(fighter);
    if (candidates.empty()) return entt::null;
    const auto& here = registry.get<LocationComponent>(fighter);
    const Grid& grid = Grid::current();
    static Search last;
    Search search{fighter, static_cast<int>(here.x), static_cast<int>(here.y), candidates, grid.reading(), entt::null};
    search.answer = last.answer;
    if (search == last) return last.answer;
    search.answer = nearestReachable(grid, search.x, search.y, search.candidates);
    last = std::move(search);
    return last.answer;
}

}  // namespace combat
