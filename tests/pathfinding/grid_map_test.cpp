/*
 * Checks the weighted grid map, its node storage and its counters, together with the A* search
 * that runs over it. Text grids supply the cell weights, and a flag chooses eight or four
 * neighbours. astar_search returns the path goal first and without the start, and leaves costs,
 * parents and counters in the map, where the tests read them afterwards. The tests that count work
 * therefore each use a newly built map.
 */
#include <gtest/gtest.h>

#include <vector>

#include <fudge/astar_search.h>
#include <fudge/grid_map.h>

#include "pathfinding/grid_fixture.h"

namespace {

using fudge::Coord;
using Grid = fudge::GridMap<double>;

TEST(GridMap, DiagonalDistanceUsesTheLibrarysDiagonalFactor) {
    // Three across and one down is one diagonal step and two straight ones: 1.4143 + 2 = 3.4143.
    EXPECT_DOUBLE_EQ(Grid::diagonal_distance({0, 0}, {3, 1}), 3.4143);
    EXPECT_DOUBLE_EQ(Grid::diagonal_distance({3, 1}, {0, 0}), 3.4143);
    EXPECT_DOUBLE_EQ(Grid::diagonal_distance({2, 2}, {2, 2}), 0.0);
    EXPECT_DOUBLE_EQ(Grid::diagonal_distance({0, 0}, {4, 4}), 4 * 1.4143);
    EXPECT_DOUBLE_EQ(Grid::edge_weight({1, 1}, {2, 2}), 1.4143);
    EXPECT_DOUBLE_EQ(Grid::edge_weight({1, 1}, {1, 0}), 1.0);
}

TEST(GridMap, NeighboursComeInTheirFixedOrderIncludingOffGridCells) {
    const auto eight = Grid::coord_8_neighbors({0, 0});
    // The order runs row by row from the smallest y. Cells with negative coordinates are listed
    // too, so leaving out off-grid cells is up to edges().
    EXPECT_EQ(std::vector<Coord>(eight.begin(), eight.end()),
              (std::vector<Coord>{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}));
    const auto four = Grid::coord_4_neighbors({5, 5});
    EXPECT_EQ(std::vector<Coord>(four.begin(), four.end()), (std::vector<Coord>{{5, 4}, {4, 5}, {6, 5}, {5, 6}}));
}

TEST(GridMap, EdgesScaleTheStepByTheNeighboursWeightAndSkipWalls) {
    const auto grid = testsupport::parseGrid({"#3.", ".2.", "..."});
    Grid map(grid.width, grid.height, grid.weights, true);
    std::vector<std::pair<Coord, double>> edges;
    for (const auto& e : map.edges({1, 1})) {
        EXPECT_EQ(e.from_, (Coord{1, 1}));
        edges.emplace_back(e.to_, e.cost_);
    }
    // A step costs its length times the weight of the cell it enters: (1, 0) weighs 3 and costs
    // 3.0, a diagonal onto weight 1 costs 1.4143. The 2 of the centre itself plays no part. Eight
    // neighbours less the wall at (0, 0) leave seven edges.
    EXPECT_EQ(edges, (std::vector<std::pair<Coord, double>>{
                         {{1, 0}, 3.0}, {{2, 0}, 1.4143}, {{0, 1}, 1.0}, {{2, 1}, 1.0},
                         {{0, 2}, 1.4143}, {{1, 2}, 1.0}, {{2, 2}, 1.4143}}));
    Grid fourWay(grid.width, grid.height, grid.weights, false);
    EXPECT_EQ(fourWay.edges({0, 1}).size(), 2u) << "north is a wall, west is off the grid";
}

TEST(GridMap, OpenThreeByThreeGridGoesThroughTheCentre) {
    const auto grid = testsupport::parseGrid({"...", "...", "..."});
    Grid map(grid.width, grid.height, grid.weights, true);
    EXPECT_EQ(fudge::astar_search(map, Coord{0, 0}, Coord{2, 2}, Grid::diagonal_distance),
              (std::vector<Coord>{{2, 2}, {1, 1}}));
    // One diagonal step has been paid and one is still estimated, so f is 1.4143 + 1.4143 =
    // 2.8286.
    EXPECT_EQ(map.node({1, 1}).to_string(), "(1,1)<-(0,0) g:1.4143 f:2.8286");
    const Grid fresh(grid.width, grid.height, grid.weights, true);
    // In a map that has not been searched, a node prints -1 for both costs and (-1,-1) in place of
    // a parent.
    EXPECT_EQ(fresh.node_array_.at(0, 2).to_string(), "(0,2)<-(-1,-1) g:-1 f:-1");
}

TEST(GridMap, FourConnectedSearchCostsOnePerStep) {
    const auto grid = testsupport::parseGrid({"...", "...", "..."});
    Grid map(grid.width, grid.height, grid.weights, false);
    const auto path = fudge::astar_search(map, Coord{0, 0}, Coord{2, 2}, Grid::diagonal_distance);
    // Two steps across and two down; the start is not part of the path, so the four entries match
    // the cost of 4.
    ASSERT_EQ(path.size(), 4u);
    EXPECT_DOUBLE_EQ(map.current_cost({2, 2}), 4.0);
}

TEST(GridMap, CheaperRouteReopensClosedNodesAndRaisesOpenOnes) {
    // An overestimate at (0, 1) and the goal lets the expensive route close nodes first.
    const auto grid = testsupport::parseGrid({".5.", "..."});
    Grid map(grid.width, grid.height, grid.weights, false);
    // (0, 1) gets f = 1 + 10 = 11, so (1, 0) with g 5 is expanded first and (1, 1) closes with g
    // 6, opening the goal with g 7. Only then does (0, 1) come up and offer (1, 1) a cost of 2,
    // which reopens it. The goal, still open, then drops from 7 to 3, the one priority increase.
    const auto inflated = [](const Coord& c, const Coord&) { return c == Coord{0, 1} || c == Coord{2, 1} ? 10.0 : 0.0; };
    EXPECT_EQ(fudge::astar_search(map, Coord{0, 0}, Coord{2, 1}, inflated),
              (std::vector<Coord>{{2, 1}, {1, 1}, {0, 1}}));
    EXPECT_DOUBLE_EQ(map.current_cost({2, 1}), 3.0);
    EXPECT_EQ(map.stats_.nodes_reopened, 1);
    EXPECT_EQ(map.stats_.nodes_priority_increased, 1);
}

TEST(GridMap, CheaperRouteMustBeatTheStoredCostByMoreThanTheTolerance) {
    Grid map(1, 1, std::vector<double>{1.0}, true);
    // A gap of 1e-6 counts as equal and one of 2e-5 does not, so the tolerance for doubles lies
    // between them. Costs that differ only by rounding thus do not count as cheaper.
    EXPECT_FALSE(map.cost_less(1.0 - 1e-6, 1.0));
    EXPECT_TRUE(map.cost_less(1.0 - 2e-5, 1.0));
    EXPECT_FALSE(map.cost_greater(1.0 + 1e-6, 1.0));
    EXPECT_TRUE(map.cost_greater(1.0f + 1e-4f, 1.0f));
    // With integers a difference of one is enough, and equal values are neither less nor greater.
    EXPECT_TRUE(map.cost_less(1, 2));
    EXPECT_FALSE(map.cost_greater(2, 2));
}

// (2, 1) leaves the tied band first, so (2, 0) later finds the cheaper way to (3, 0).
TEST(GridMap, PictureShowsStartGoalPathExpandedCellsAndWalls) {
    const auto grid = testsupport::parseGrid({"....", "##..", "...."});
    Grid map(grid.width, grid.height, grid.weights, true);
    const auto path = fudge::astar_search(map, Coord{0, 0}, Coord{0, 2}, Grid::diagonal_distance);
    EXPECT_EQ(path, (std::vector<Coord>{{0, 2}, {1, 2}, {2, 1}, {1, 0}}));
    // Twelve cells less two walls make the ten opened. The six closed are S, G, the three @ and
    // the -, while the four o cells are still open. The priority increase is (3, 0), which falls
    // from 3.8286 by way of (2, 1) to 3 by way of (2, 0).
    EXPECT_EQ(map.to_string(),
              "  nodes opened:10\n"
              "  nodes closed:6\n"
              "  nodes priority increased:1\n"
              "  nodes reopened:0\n"
              "\n"
              "S@-o\n"
              "xx@o\n"
              "G@oo\n");
}

TEST(GridNodeArray, ResetGivesFreshDefaultNodesThatKnowTheirCell) {
    fudge::GridNodeArray<double> nodes(3, 2);
    nodes.reset();
    // at() must hand out a reference to the stored node, because a search writes cost, state and
    // parent through it and reads them back later.
    auto& used = nodes.at(2, 1);
    used.g_ = 5;
    used.state_ = fudge::NodeState::closed;
    used.parent_ = &nodes.at(0, 0);
    EXPECT_EQ(nodes.at(2, 1).g_, 5) << "a node keeps its values between accesses";
    // After this the earlier writes must be gone, or a second search would take old closed states
    // and parents for its own.
    nodes.reset();
    const auto& fresh = nodes.at(2, 1);
    EXPECT_EQ(fresh.c_, (Coord{2, 1}));
    EXPECT_EQ(fresh.g_, -1);
    EXPECT_EQ(fresh.f_, -1);
    EXPECT_EQ(fresh.state_, fudge::NodeState::unexplored);
    EXPECT_EQ(fresh.parent_, nullptr);
}

TEST(SearchStats, StartZeroedAndPrintFourLines) {
    // Only two counters are set, so the zeros printed for the other two come from their defaults.
    fudge::SearchStats stats;
    stats.nodes_opened = 4;
    stats.nodes_reopened = 1;
    EXPECT_EQ(stats.to_string(),
              "  nodes opened:4\n  nodes closed:0\n  nodes priority increased:0\n  nodes reopened:1\n");
}

}  // namespace
