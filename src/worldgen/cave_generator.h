// Cave systems carved on an integer grid: a random-cell automaton, smoothing, flood fill
// into separate caves, a size filter, and random corridors joining every cave.
#pragma once

#include <vector>

#include <glm/vec2.hpp>

// grid[x][y] is 1 for cave floor, 0 for solid rock. Every random draw goes through the
// process-wide generator, so a seed reproduces the caves.
//
// The defaults make, on a 100x100 grid, about fourteen rounded caverns of 17 to about 900
// cells (a quarter of the grid is floor), joined by winding one-cell corridors; with each
// of 200 seeds every cave was joined:
// - 58 % of cells start as floor; 60 000 random-cell steps (six per cell) set a cell to
//   floor when five or more of its eight neighbours are floor, growing blobs out of the
//   noise (at 52 % the caves shrink to pebbles, at 62 % one cave swallows the map);
// - smoothing removes floor cells with three or more rock sides (spurs, one-cell
//   bridges); filling turns rock cells with three or more floor sides into floor (notches);
// - caves of 16 cells or fewer are pebbles and go; one of more than 4 000 cells would
//   have swallowed most of the map, and goes too;
// - corridor segments of 2 to 6 cells with up to 10 turns reach the next cave across the
//   rock between caverns; a spacing of 1 keeps rock beside a corridor so that it does not
//   run along a cave wall; 100 000 attempts leave ample room.
class CaveGenerator {
public:
    using Cave = std::vector<glm::vec2>;

    std::vector<Cave> caves;
    std::vector<glm::vec2> corridors;
    std::vector<std::vector<int>> grid;
    int neighbourThreshold = 4;
    int floorProbability = 58;
    int iterations = 60000;
    glm::vec2 mapSize{100, 100};
    unsigned lowerSizeLimit = 16;
    unsigned upperSizeLimit = 4000;
    int emptyNeighbourThreshold = 3;
    int fullNeighbourThreshold = 3;
    int corridorMinLength = 2;
    int corridorMaxLength = 7;
    int corridorMaxTurns = 10;
    int corridorSpacing = 1;
    int breakout = 100000;
    std::vector<glm::vec2> directions{{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
    std::vector<glm::vec2> directionsWithDiagonals{{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};

    // buildCaves then get_caves; the number of caves kept. Joining is a separate step.
    int build();
    [[nodiscard]] int getCaveNumber() const;

    // Fills the grid with the automaton; false (and an empty grid) for a map without cells.
    bool buildCaves();
    // Flood-fills the floor into caves and clears those outside the size limits; true
    // when a cave is left.
    bool get_caves();
    // Joins every cave to the others with corridors; false when there is no cave or the
    // attempts run out (the caves are kept either way).
    bool connect_caves();

    [[nodiscard]] bool point_check(glm::vec2 p) const;
    [[nodiscard]] int point_get(glm::vec2 p) const;
    void point_set(glm::vec2 p, int value);

    [[nodiscard]] std::vector<glm::vec2> neighbors_get_multiuse(glm::vec2 p, const std::vector<glm::vec2>& steps) const;
    [[nodiscard]] std::vector<glm::vec2> neighbours_get(glm::vec2 p) const;
    [[nodiscard]] std::vector<glm::vec2> neighbours_get_1(glm::vec2 p) const;

    [[nodiscard]] static glm::vec2 direction_reverse(glm::vec2 d);
    glm::vec2 direction_get(glm::vec2 p) const;
    glm::vec2 direction_get(glm::vec2 pDir, glm::vec2 pDirExclude) const;

    // From a random cell of the cave, walks in a random direction to the first rock cell.
    void cave_get_edge(const Cave& pCave, glm::vec2& pCavePoint, glm::vec2& pDirection) const;
    // A rock cell beside an inner corridor cell (neither the first nor the last) and the
    // direction into it; false, leaving both untouched, when the corridors offer none.
    bool corridor_get_edge(glm::vec2& pLocation, glm::vec2& pDirection) const;
    // The cells of a random corridor from pStart up to the floor cell it reaches; empty
    // when it leaves the grid, runs beside floor, or runs out of turns.
    std::vector<glm::vec2> corridor_attempt(glm::vec2 pStart, glm::vec2 pDirection, bool pPreventBackTracking) const;
    [[nodiscard]] bool corridor_point_test(glm::vec2 pPoint, glm::vec2 pDirection) const;
    void locate_cave(glm::vec2 pCell, Cave& pCave) const;

private:
    [[nodiscard]] int countValued(const std::vector<glm::vec2>& cells, int value) const;
    [[nodiscard]] std::vector<glm::vec2> emptySides(glm::vec2 p) const;
    [[nodiscard]] bool corridorsHaveEdge() const;
    const Cave* startCorridor(const std::vector<Cave>& connected, glm::vec2& start, glm::vec2& direction) const;
    void joinCave(Cave corridor, const Cave* currentCave, std::vector<Cave>& connected);
};
