/*
 * Checks the jump point search against a plain grid search and against answers worked out by hand.
 * Both maps are built from the same text grid and go through the same fudge::astar_search with the
 * same heuristic, so only the map type differs. The jump map also needs its goal_ set before the
 * search starts. Paths come back goal first, without the start cell, and an empty path stands both
 * for "no route" and for "already there". The later tests keep the map object after the search to
 * read its node states and counters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fudge/astar_search.h>
#include <fudge/jump_point_map.h>

#include "pathfinding/grid_fixture.h"

namespace {

using fudge::Coord;
using Grid = fudge::GridMap<double>;
using JumpPoints = fudge::JumpPointMap<double>;

// The goal is given twice: once to the map, whose scans need to know where to stop, and once to
// the search itself. The map dies with this call, so tests that inspect it afterwards build their
// own.
std::vector<Coord> jumpSearch(const testsupport::TextGrid& grid, Coord start, Coord goal) {
    JumpPoints map(grid.width, grid.height, grid.weights);
    map.goal_ = goal;
    return fudge::astar_search(map, start, goal, Grid::diagonal_distance);
}

std::vector<Coord> gridSearch(const testsupport::TextGrid& grid, Coord start, Coord goal) {
    Grid map(grid.width, grid.height, grid.weights, true);
    return fudge::astar_search(map, start, goal, Grid::diagonal_distance);
}

struct KnownAnswer {
    std::string name;
    std::vector<std::string> rows;
    Coord start;
    Coord goal;
    // Zero also expects an empty path, because a start equal to the goal has no steps to report.
    double cost;  // negative: no path
};

// Costs count 1 for a straight step and 1.4143 for a diagonal one. The hook, for example, is 4
// steps east to (4, 2), diagonals to (5, 1) and (6, 2), 1 step down to (6, 3), a diagonal to (5,
// 4) and 5 steps west: 10 + 3 * 1.4143. The squeeze case fixes the rule that a diagonal step may
// pass between two walls that touch at a corner.
const std::vector<KnownAnswer> kKnownAnswers = {
    {"open square", {"...", "...", "..."}, {0, 0}, {2, 2}, 2.8286},
    {"gap below a wall", {".#...", ".#.#.", "...#."}, {0, 0}, {4, 0}, 2 + 3 * 1.4143},
    {"squeeze between diagonal walls", {".#", "#."}, {0, 0}, {1, 1}, 1.4143},
    {"around a block",
     {"..........", "..........", "...####...", "...#......", "...#......", ".........."},
     {1, 4},
     {8, 1},
     6 + 2 * 1.4143},
    {"long way round a hook", {".......", ".......", ".....#.", "######.", "......."}, {0, 2}, {0, 4}, 10 + 3 * 1.4143},
    {"walled-in goal", {"...#.", "...#.", "...##", "....."}, {0, 3}, {4, 0}, -1},
    {"goal on a wall", {"...", ".#.", "..."}, {0, 0}, {1, 1}, -1},
    {"start equals goal", {"...", "...", "..."}, {1, 1}, {1, 1}, 0},
};

TEST(JumpPointMap, AgreesWithThePlainGridOnKnownAnswers) {
    for (const auto& known : kKnownAnswers) {
        SCOPED_TRACE(known.name);
        const auto grid = testsupport::parseGrid(known.rows);
        for (const bool jump : {false, true}) {
            SCOPED_TRACE(jump ? "jump points" : "plain grid");
            const auto path = jump ? jumpSearch(grid, known.start, known.goal) : gridSearch(grid, known.start, known.goal);
            if (known.cost <= 0) {
                EXPECT_TRUE(path.empty());
                continue;
            }
            ASSERT_FALSE(path.empty());
            EXPECT_EQ(path.front(), known.goal);
            // Jump paths list only some of the cells, so they are expanded to single steps before
            // walls and cost are checked. That lets one set of checks serve both searches.
            const auto cells = testsupport::unitSteps(known.start, path);
            ASSERT_FALSE(cells.empty()) << "an entry is off the straight and diagonal lines";
            for (const auto& [x, y] : cells) {
                // Weights are stored row by row, so cell (x, y) is at y * width + x, and a
                // negative weight is a wall.
                EXPECT_GE(grid.weights[y * grid.width + x], 0) << x << "," << y << " is a wall";
            }
            // The cost is compared rather than the cells, since several routes can be equally
            // cheap and the two searches may choose different ones.
            EXPECT_NEAR(testsupport::stepCost(grid, cells), known.cost, 1e-9);
        }
    }
}

TEST(JumpPointMap, OpenSquareIsOneJumpFromCornerToCorner) {
    const auto grid = testsupport::parseGrid({"...", "...", "..."});
    EXPECT_EQ(jumpSearch(grid, {0, 0}, {2, 2}), (std::vector<Coord>{{2, 2}}));
    const auto row = testsupport::parseGrid({"......"});
    EXPECT_EQ(jumpSearch(row, {0, 0}, {5, 0}), (std::vector<Coord>{{5, 0}}));
}

TEST(JumpPointMap, StopsAtCellsWithForcedNeighbours) {
    // Moving east under the wall, (2, 2) stops the scan where the wall ends; (3, 1) stops the diagonal
    // where the cell behind it to the west is blocked.
    const auto grid = testsupport::parseGrid({"....#", "###..", "....."});
    // Read from the back, the route is (0, 2), east to (2, 2), diagonally to (3, 1), then up to
    // the goal.
    EXPECT_EQ(jumpSearch(grid, {0, 2}, {3, 0}), (std::vector<Coord>{{3, 0}, {3, 1}, {2, 2}}));
}

TEST(JumpPointMap, CellsHeavierThanOneAreWallsButThePlainGridPaysForThem) {
    const auto grid = testsupport::parseGrid({".2."});
    EXPECT_TRUE(jumpSearch(grid, {0, 0}, {2, 0}).empty());
    Grid plain(grid.width, grid.height, grid.weights, true);
    EXPECT_EQ(fudge::astar_search(plain, Coord{0, 0}, Coord{2, 0}, Grid::diagonal_distance),
              (std::vector<Coord>{{2, 0}, {1, 0}}));
    // The 3 is made up of the cell of weight 2 and one ordinary cell of weight 1.
    EXPECT_DOUBLE_EQ(plain.current_cost({2, 0}), 3.0);
}

TEST(JumpPointMap, UnreachableGoalExhaustsTheReachableArea) {
    const auto grid = testsupport::parseGrid({"..#..", "..#..", "..#.."});
    JumpPoints map(grid.width, grid.height, grid.weights);
    map.goal_ = {4, 1};
    EXPECT_TRUE(fudge::astar_search(map, Coord{0, 1}, Coord{4, 1}, Grid::diagonal_distance).empty());
    // The search ended because nothing was left to expand, and so each opening or reopening of a
    // node is matched by one closing.
    EXPECT_FALSE(map.open_node_available());
    EXPECT_EQ(map.stats_.nodes_closed, map.stats_.nodes_opened + map.stats_.nodes_reopened);
    // Column 2 is solid wall, so no node to the right of it may have been touched, the goal's
    // column included.
    for (int y = 0; y < 3; ++y) {
        EXPECT_TRUE(map.is_node_unexplored({3, y}));
        EXPECT_TRUE(map.is_node_unexplored({4, y}));
    }
}

TEST(JumpPointMap, StartEqualToGoalGivesAnEmptyPathAndMarksTheStart) {
    const auto grid = testsupport::parseGrid({"...", "...", "..."});
    JumpPoints map(grid.width, grid.height, grid.weights);
    map.goal_ = {1, 1};
    EXPECT_TRUE(fudge::astar_search(map, Coord{1, 1}, Coord{1, 1}, Grid::diagonal_distance).empty());
    // The start is marked before the goal test ends the search, so the map still shows where the
    // query began.
    EXPECT_EQ(map.node({1, 1}).state_, fudge::NodeState::start);
}

}  // namespace
