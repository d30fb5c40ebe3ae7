/*
 * Carves caves out of a grid of rock and floor, then links them with corridors. The steps depend
 * on each other through the shared grid and cave list: buildCaves fills the grid, get_caves sorts
 * its floor into caves and turns unwanted ones back into rock, and connect_caves, called
 * separately, draws corridors until one cave has absorbed the rest. A corridor is first planned as
 * a list of cells without touching the grid; joinCave carves it only when it ends in a cave not
 * yet connected.
 */
#include "worldgen/cave_generator.h"

#include <algorithm>
#include <utility>

#include <spdlog/spdlog.h>

#include "services/random.h"

namespace {

// The size must be at least 1, as an empty list would ask for the range 0 to -1.
int randomIndex(std::size_t size) { return rng::uniformInt(0, static_cast<int>(size) - 1); }

}  // namespace

int CaveGenerator::build() {
    buildCaves();
    get_caves();
    return getCaveNumber();
}

int CaveGenerator::getCaveNumber() const { return static_cast<int>(caves.size()); }

bool CaveGenerator::buildCaves() {
    const int width = static_cast<int>(mapSize.x);
    const int height = static_cast<int>(mapSize.y);
    if (width <= 0 || height <= 0) {
        grid.clear();
        return false;
    }
    grid.assign(width, std::vector<int>(height, 0));
    for (auto& column : grid) {
        for (int& cell : column) {
            const int roll = rng::uniformInt(1, 100);
            // The comparison is strict: with floorProbability 58, rolls 1 to 57 give floor.
            cell = roll < floorProbability ? 1 : 0;
        }
    }
    for (int counter = 0; counter <= iterations; ++counter) {
        const int x = rng::uniformInt(0, width - 1);
        const int y = rng::uniformInt(0, height - 1);
        const glm::vec2 cell{x, y};
        // The drawn cell's own value does not count, so floor with only four floor neighbours
        // turns to rock just as rock with five turns to floor. Changes are made in place and later
        // steps see them. A corner has three neighbours, so at the default threshold of 4 it
        // becomes rock whenever it is drawn.
        point_set(cell, countValued(neighbours_get_1(cell), 1) > neighbourThreshold ? 1 : 0);
    }
    // Removal happens in place, so one pass can eat along a spur in scan order, while a spur
    // pointing the other way loses about a cell per pass; hence the repeats. Neighbours beyond the
    // border are not counted as rock.
    for (int pass = 0; pass < 5; ++pass) {
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < height; ++y) {
                const glm::vec2 cell{x, y};
                if (point_get(cell) == 1 && countValued(neighbours_get(cell), 0) >= emptyNeighbourThreshold) {
                    point_set(cell, 0);
                }
            }
        }
    }
    // Filling comes after the smoothing passes, which could otherwise remove cells added here. It
    // also works in place, so a filled cell counts as floor for the cells scanned after it.
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const glm::vec2 cell{x, y};
            if (point_get(cell) == 0 && countValued(neighbours_get(cell), 1) >= fullNeighbourThreshold) {
                point_set(cell, 1);
            }
        }
    }
    return true;
}

bool CaveGenerator::get_caves() {
    caves.clear();
    std::vector<std::vector<bool>> inCave(grid.size());
    for (std::size_t x = 0; x < grid.size(); ++x) {
        inCave[x].assign(grid[x].size(), false);
    }
    for (std::size_t x = 0; x < grid.size(); ++x) {
        for (std::size_t y = 0; y < grid[x].size(); ++y) {
            // Cells of a kept cave are marked and those of a dropped one become rock, so no region
            // is flooded twice.
            if (grid[x][y] != 1 || inCave[x][y]) {
                continue;
            }
            const glm::vec2 start{x, y};
            Cave cave;
            locate_cave(start, cave);
            // The fill only enters its start cell through a neighbour; a lone cell is
            // a cave of one, or it would stay floor outside every cave.
            if (cave.empty()) {
                cave.push_back(start);
            }
            // With the defaults, caves of 17 to 4000 cells are kept.
            if (lowerSizeLimit < cave.size() && cave.size() <= upperSizeLimit) {
                for (const glm::vec2 cell : cave) {
                    // The marks are set before the move below, which empties the local cave.
                    inCave[static_cast<int>(cell.x)][static_cast<int>(cell.y)] = true;
                }
                caves.push_back(std::move(cave));
            } else {
                for (const glm::vec2 cell : cave) {
                    // Turning dropped caves into rock keeps the grid and the cave list in
                    // agreement: floor left after this step belongs to a listed cave.
                    point_set(cell, 0);
                }
            }
        }
    }
    return !caves.empty();
}

// Breadth-first flood over the four side neighbours. Cells already in pCave count as visited. The
// start cell is not marked at first, so it enters the result when a neighbour leads back to it.
void CaveGenerator::locate_cave(glm::vec2 pCell, Cave& pCave) const {
    std::vector<std::vector<bool>> listed(grid.size());
    for (std::size_t x = 0; x < grid.size(); ++x) {
        listed[x].assign(grid[x].size(), false);
    }
    for (const glm::vec2 cell : pCave) {
        listed[static_cast<int>(cell.x)][static_cast<int>(cell.y)] = true;
    }
    std::vector<glm::vec2> work{pCell};
    // The loop goes by index because the list grows while it is walked, which would invalidate
    // iterators.
    for (std::size_t i = 0; i < work.size(); ++i) {
        for (const glm::vec2 next : neighbours_get(work[i])) {
            // Elements of vector<bool> are proxies, not references to bool; auto&& binds to the
            // proxy, so the assignment below still sets the stored bit.
            auto&& seen = listed[static_cast<int>(next.x)][static_cast<int>(next.y)];
            if (point_get(next) != 0 && !seen) {
                seen = true;
                pCave.push_back(next);
                work.push_back(next);
            }
        }
    }
}

bool CaveGenerator::connect_caves() {
    for (std::size_t i = 0; i < caves.size(); ++i) {
        if (caves[i].empty()) {
            SPDLOG_DEBUG("Cave #{} is empty!", i);
        }
    }
    if (caves.empty()) {
        return false;
    }
    std::vector<Cave> connected;
    const int first = randomIndex(caves.size());
    // The chosen cave seeds the connected group. It is moved out before the erase shifts the later
    // caves down.
    connected.push_back(std::move(caves[first]));
    caves.erase(caves.begin() + first);
    // Corridors of an earlier call must go, or startCorridor could branch from them.
    corridors.clear();

    glm::vec2 start{0, 0};
    glm::vec2 direction{0, 0};
    bool joined = true;
    for (int attempts = 0; !caves.empty(); ++attempts) {
        // The returned pointer refers into connected, so it holds only until joinCave appends to
        // that vector; each attempt fetches a new one.
        const Cave* currentCave = startCorridor(connected, start, direction);
        Cave corridor = corridor_attempt(start, direction, true);
        if (!corridor.empty()) {
            joinCave(std::move(corridor), currentCave, connected);
        }
        // The attempt that joined the last cave is a success, whatever the count.
        if (!caves.empty() && attempts > breakout) {
            joined = false;
            break;
        }
    }
    // A failed join still hands back the caves already connected, so the list keeps
    // describing every cave on the grid.
    for (Cave& cave : connected) {
        caves.push_back(std::move(cave));
    }
    return joined;
}

// A corridor starts from the edge of a random connected cave, or, about half the time
// once corridors exist, from the side of a corridor. Short or walled-in corridors offer no
// side to start from; then a cave edge serves instead. The cave started from, if any.
const CaveGenerator::Cave* CaveGenerator::startCorridor(const std::vector<Cave>& connected, glm::vec2& start,
                                                        glm::vec2& direction) const {
    bool fromCave = corridors.empty();
    if (!fromCave) {
        // Of the 99 possible rolls, 51 to 99 choose a cave and 1 to 50 a corridor.
        const int roll = rng::uniformInt(1, 99);
        fromCave = roll >= 51;
    }
    if (!fromCave && corridor_get_edge(start, direction)) {
        return nullptr;
    }
    const Cave& cave = connected[randomIndex(connected.size())];
    cave_get_edge(cave, start, direction);
    return &cave;
}

// A corridor that ended in an unconnected cave joins it: its cells become floor, the
// cave's own cell at its end excepted.
void CaveGenerator::joinCave(Cave corridor, const Cave* currentCave, std::vector<Cave>& connected) {
    // The last cell is the floor that stopped the corridor. If it belongs to a connected cave or
    // an older corridor, no entry of caves matches and the plan is dropped with the grid
    // unchanged.
    const glm::vec2 end = corridor.back();
    for (std::size_t i = 0; i < caves.size(); ++i) {
        if (&caves[i] == currentCave || std::find(caves[i].begin(), caves[i].end(), end) == caves[i].end()) {
            continue;
        }
        // The end cell is already floor and listed in its cave, so it must not be listed as
        // corridor too.
        corridor.pop_back();
        for (const glm::vec2 cell : corridor) {
            point_set(cell, 1);
        }
        corridors.insert(corridors.end(), corridor.begin(), corridor.end());
        connected.push_back(std::move(caves[i]));
        caves.erase(caves.begin() + static_cast<long>(i));
        // The erase has shifted the indexes, and a corridor ends in one cave at most, so the
        // search stops here.
        return;
    }
}

// Tests against mapSize, not the grid itself, so mapSize must stay as it was when buildCaves sized
// the grid. point_get and point_set index without any check.
bool CaveGenerator::point_check(glm::vec2 p) const {
    const int x = static_cast<int>(p.x);
    const int y = static_cast<int>(p.y);
    return x >= 0 && x < static_cast<int>(mapSize.x) && y >= 0 && y < static_cast<int>(mapSize.y);
}

int CaveGenerator::point_get(glm::vec2 p) const { return grid[static_cast<int>(p.x)][static_cast<int>(p.y)]; }

void CaveGenerator::point_set(glm::vec2 p, int value) { grid[static_cast<int>(p.x)][static_cast<int>(p.y)] = value; }

// Steps that leave the grid are left out, so a corner yields two side neighbours, or three with
// diagonals.
std::vector<glm::vec2> CaveGenerator::neighbors_get_multiuse(glm::vec2 p, const std::vector<glm::vec2>& steps) const {
    std::vector<glm::vec2> result;
    for (const glm::vec2 step : steps) {
        if (point_check(p + step)) {
            result.push_back(p + step);
        }
    }
    return result;
}

std::vector<glm::vec2> CaveGenerator::neighbours_get(glm::vec2 p) const { return neighbors_get_multiuse(p, directions); }

std::vector<glm::vec2> CaveGenerator::neighbours_get_1(glm::vec2 p) const {
    return neighbors_get_multiuse(p, directionsWithDiagonals);
}

glm::vec2 CaveGenerator::direction_reverse(glm::vec2 d) { return {-d.x, -d.y}; }

glm::vec2 CaveGenerator::direction_get(glm::vec2 p) const {
    glm::vec2 drawn;
    do {
        drawn = directions[randomIndex(directions.size())];
    } while (drawn.x != -p.x && drawn.y != -p.y);
    return drawn;
}

// Refuses a turn straight back against either given direction. Heading {1, 0} with an excluded {0,
// 1} rules out {-1, 0} and {0, -1}, leaving two to draw from. At most two of the four default
// directions are refused, so the loop can end.
glm::vec2 CaveGenerator::direction_get(glm::vec2 pDir, glm::vec2 pDirExclude) const {
    glm::vec2 drawn;
    do {
        drawn = directions[randomIndex(directions.size())];
    } while (direction_reverse(drawn) == pDir || direction_reverse(drawn) == pDirExclude);
    return drawn;
}

void CaveGenerator::cave_get_edge(const Cave& pCave, glm::vec2& pCavePoint, glm::vec2& pDirection) const {
    while (true) {
        pCavePoint = pCave[randomIndex(pCave.size())];
        pDirection = direction_get(pDirection);
        while (true) {
            pCavePoint += pDirection;
            // The walk met floor all the way to the border, so another cell and heading are drawn.
            // Walking along {1, 0} from {5, 5} over floor up to {7, 5} would instead stop at the
            // rock cell {8, 5}.
            if (!point_check(pCavePoint)) {
                break;
            }
            if (point_get(pCavePoint) == 0) {
                return;
            }
        }
    }
}

bool CaveGenerator::corridor_get_edge(glm::vec2& pLocation, glm::vec2& pDirection) const {
    if (!corridorsHaveEdge()) {
        return false;
    }
    std::vector<glm::vec2> valid;
    glm::vec2 location;
    while (valid.empty()) {
        // The list holds all corridors end to end, so only its very first and last cells are left
        // out; with three cells the draw is always index 1.
        location = corridors[rng::uniformInt(1, static_cast<int>(corridors.size()) - 2)];
        valid = emptySides(location);
    }
    pDirection = valid[randomIndex(valid.size())];
    pLocation = location + pDirection;
    return true;
}

// Without this check the draw above would have no range (fewer than three cells) or
// would never end (no inner cell beside rock).
bool CaveGenerator::corridorsHaveEdge() const {
    if (corridors.size() < 3) {
        return false;
    }
    return std::any_of(corridors.begin() + 1, corridors.end() - 1,
                       [this](glm::vec2 cell) { return !emptySides(cell).empty(); });
}

std::vector<glm::vec2> CaveGenerator::emptySides(glm::vec2 p) const {
    std::vector<glm::vec2> sides;
    for (const glm::vec2 step : directions) {
        if (point_check(p + step) && point_get(p + step) == 0) {
            sides.push_back(step);
        }
    }
    return sides;
}

bool CaveGenerator::corridor_point_test(glm::vec2 pPoint, glm::vec2 pDirection) const {
    // The scan runs across the heading: moving along y, it varies x. With a spacing of 1 it covers
    // offsets -1 to 3, the cell itself included. Cells outside the grid do not block.
    for (int r = -corridorSpacing; r <= 2 * corridorSpacing + 1; ++r) {
        glm::vec2 tested = pPoint;
        if (pDirection.x == 0) {
            tested.x += static_cast<float>(r);
        } else if (pDirection.y == 0) {
            tested.y += static_cast<float>(r);
        }
        if (point_check(tested) && point_get(tested) != 0) {
            return false;
        }
    }
    return true;
}

std::vector<glm::vec2> CaveGenerator::corridor_attempt(glm::vec2 pStart, glm::vec2 pDirection,
                                                       bool pPreventBackTracking) const {
    std::vector<glm::vec2> corridor{pStart};
    const glm::vec2 startDirection = pDirection;
    // With corridorMaxTurns 10 the loop lays at most eleven segments; the heading is redrawn after
    // the first eight, and the last ones run straight on.
    for (int turnsLeft = corridorMaxTurns; turnsLeft >= 0;) {
        --turnsLeft;
        // The upper limit is exclusive: the defaults 2 and 7 give 2 to 6 cells.
        const int length = rng::uniformInt(corridorMinLength, corridorMaxLength - 1);
        for (int step = 0; step < length; ++step) {
            pStart += pDirection;
            // Arrival is tested before the spacing, because corridor_point_test also looks at the
            // cell itself and would refuse the very floor the corridor is meant to reach.
            if (point_check(pStart) && point_get(pStart) == 1) {
                corridor.push_back(pStart);
                return corridor;
            }
            if (!point_check(pStart) || !corridor_point_test(pStart, pDirection)) {
                // One bad cell abandons the whole attempt. Nothing needs undoing, since no cell
                // has been carved yet.
                return {};
            }
            corridor.push_back(pStart);
        }
        if (turnsLeft > 1) {
            pDirection = pPreventBackTracking ? direction_get(pDirection, startDirection) : direction_get(pDirection);
        }
    }
    return {};
}

// Cells must lie on the grid; the neighbour functions have already dropped those that do not.
int CaveGenerator::countValued(const std::vector<glm::vec2>& cells, int value) const {
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [&](glm::vec2 c) { return point_get(c) == value; }));
}
