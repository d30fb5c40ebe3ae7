/*
 * Checks how caves are carved, collected by size and joined by corridors. Most tests start from
 * solid rock, draw floor by hand (1 is floor, 0 is rock), call get_caves to list the caves and
 * then connect_caves to dig between them; with no caves listed, connect_caves returns false. Where
 * the outcome hangs on random digging, rng::seed comes first so that runs repeat. A separate flood
 * fill over the floor cells judges whether the result is connected.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>

#include "services/random.h"
#include "worldgen/cave_generator.h"

namespace {

using Cell = std::pair<int, int>;

// A generator whose grid is all rock, ready for hand-drawn caves.
CaveGenerator blankGenerator(int width, int height) {
    // The size has to be set before buildCaves, which makes the grid. With a floor probability of
    // 0 no cell starts open, and with 0 iterations no smoothing pass changes that.
    CaveGenerator generator;
    generator.mapSize = {width, height};
    generator.floorProbability = 0;
    generator.iterations = 0;
    generator.buildCaves();
    return generator;
}

void drawRectangle(CaveGenerator& generator, int x0, int y0, int width, int height) {
    for (int x = x0; x < x0 + width; ++x) {
        for (int y = y0; y < y0 + height; ++y) {
            generator.point_set({x, y}, 1);
        }
    }
}

// Returns an ordered set, so two results can be compared directly and begin() is the cell with the
// lowest x, then the lowest y.
std::set<Cell> floorCells(const CaveGenerator& generator) {
    std::set<Cell> cells;
    for (int x = 0; x < static_cast<int>(generator.grid.size()); ++x) {
        for (int y = 0; y < static_cast<int>(generator.grid[x].size()); ++y) {
            if (generator.grid[x][y] == 1) {
                cells.insert({x, y});
            }
        }
    }
    return cells;
}

// The floor cells reachable orthogonally from the first floor cell.
std::set<Cell> reachableFloor(const CaveGenerator& generator) {
    const std::set<Cell> floor = floorCells(generator);
    std::set<Cell> reached;
    // Solid rock has no starting cell, and begin() of an empty set must not be dereferenced.
    if (floor.empty()) {
        return reached;
    }
    std::vector<Cell> work{*floor.begin()};
    reached.insert(work.front());
    while (!work.empty()) {
        const auto [x, y] = work.back();
        work.pop_back();
        for (const Cell& next : {Cell{x + 1, y}, Cell{x - 1, y}, Cell{x, y + 1}, Cell{x, y - 1}}) {
            // A cell is marked as reached when it is pushed, not when it is popped, so it enters
            // the work list at most once and the loop ends. Diagonal contact does not count as a
            // connection.
            if (floor.contains(next) && reached.insert(next).second) {
                work.push_back(next);
            }
        }
    }
    return reached;
}

TEST(CaveGenerator, KeepsCavesAboveTheLowerLimitAndUpToTheUpperLimit) {
    CaveGenerator generator = blankGenerator(20, 20);
    generator.lowerSizeLimit = 3;
    generator.upperSizeLimit = 5;
    // Two rows of rock separate each of these rectangles from the next, so they count as separate
    // caves.
    drawRectangle(generator, 1, 1, 3, 1);  // 3 cells: at the lower limit, goes
    drawRectangle(generator, 1, 4, 4, 1);  // 4 cells: stays
    drawRectangle(generator, 1, 7, 5, 1);  // 5 cells: at the upper limit, stays
    drawRectangle(generator, 1, 10, 3, 2);  // 6 cells: goes
    generator.point_set({19, 19}, 1);  // a lone cell in the corner, too small

    EXPECT_TRUE(generator.get_caves());
    ASSERT_EQ(generator.getCaveNumber(), 2);
    // Both kept caves start at x = 1, and the one at y = 4 is listed before the one at y = 7.
    EXPECT_EQ(generator.caves[0].size(), 4u);
    EXPECT_EQ(generator.caves[1].size(), 5u);
    // Of the 3 + 4 + 5 + 6 + 1 = 19 cells drawn, 4 + 5 = 9 remain.
    EXPECT_EQ(floorCells(generator).size(), 9u) << "discarded caves are turned back into rock";
    EXPECT_EQ(generator.grid[19][19], 0);
}

TEST(CaveGenerator, ALoneFloorCellIsACaveOfOne) {
    CaveGenerator generator = blankGenerator(5, 5);
    // A cave must be larger than the lower limit, so only a limit below 1 lets a single cell stay.
    generator.lowerSizeLimit = 0;
    generator.point_set({0, 0}, 1);
    generator.point_set({2, 2}, 1);
    generator.get_caves();
    ASSERT_EQ(generator.getCaveNumber(), 2);
    EXPECT_EQ(generator.caves[0], CaveGenerator::Cave{glm::vec2(0, 0)});
    EXPECT_EQ(generator.caves[1], CaveGenerator::Cave{glm::vec2(2, 2)});
}

TEST(CaveGenerator, CountsNoCavesBeforeBuildingAndCannotJoinNone) {
    CaveGenerator generator;
    EXPECT_EQ(generator.getCaveNumber(), 0);
    EXPECT_FALSE(generator.connect_caves());
}

TEST(CaveGenerator, ASingleCaveIsJoinedAtOnceWithoutCorridors) {
    CaveGenerator generator = blankGenerator(12, 12);
    generator.lowerSizeLimit = 1;
    drawRectangle(generator, 3, 3, 4, 4);
    generator.get_caves();
    // Copied after get_caves, which may itself turn cells into rock, so that any difference later
    // comes from connect_caves.
    const auto before = generator.grid;

    EXPECT_TRUE(generator.connect_caves());
    EXPECT_TRUE(generator.corridors.empty());
    EXPECT_EQ(generator.grid, before);
    EXPECT_EQ(generator.getCaveNumber(), 1);
}

TEST(CaveGenerator, CorridorsJoinSeparateCavesIntoOneSystem) {
    // The caves are the same for each seed and only the corridors vary, so the expected counts
    // hold for all five.
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        rng::seed(seed);
        CaveGenerator generator = blankGenerator(30, 30);
        generator.lowerSizeLimit = 3;
        generator.upperSizeLimit = 100;
        drawRectangle(generator, 3, 3, 5, 5);
        drawRectangle(generator, 20, 4, 4, 6);
        drawRectangle(generator, 12, 21, 6, 5);
        generator.get_caves();
        ASSERT_EQ(generator.getCaveNumber(), 3);

        ASSERT_TRUE(generator.connect_caves()) << "seed " << seed;
        EXPECT_EQ(generator.getCaveNumber(), 3) << "joined caves stay listed";
        const std::set<Cell> floor = floorCells(generator);
        EXPECT_EQ(reachableFloor(generator), floor) << "seed " << seed;
        // The caves hold 79 cells. The sum fits only if corridors lists each dug cell once and
        // holds no cell that was already cave floor.
        EXPECT_EQ(floor.size(), 25u + 24u + 30u + generator.corridors.size());
        for (const glm::vec2 cell : generator.corridors) {
            EXPECT_EQ(generator.point_get(cell), 1);
        }
    }
}

TEST(CaveGenerator, DefaultsCarveAConnectedCaveSystemOnAHundredSquareGrid) {
    rng::seed(20240611);
    CaveGenerator generator;
    const int caveCount = generator.build();
    EXPECT_GE(caveCount, 2);

    // Collects the cells of all caves to show that no two caves share one. The comparison with the
    // floor has to come before connect_caves, which opens corridor cells too.
    std::set<Cell> inCaves;
    for (const auto& cave : generator.caves) {
        EXPECT_GT(cave.size(), generator.lowerSizeLimit);
        EXPECT_LE(cave.size(), generator.upperSizeLimit);
        for (const glm::vec2 cell : cave) {
            EXPECT_TRUE(inCaves.insert({static_cast<int>(cell.x), static_cast<int>(cell.y)}).second) << "one cave per cell";
        }
    }
    EXPECT_EQ(inCaves, floorCells(generator)) << "every floor cell belongs to a kept cave";

    ASSERT_TRUE(generator.connect_caves());
    EXPECT_EQ(generator.getCaveNumber(), caveCount);
    EXPECT_EQ(reachableFloor(generator), floorCells(generator));
}

TEST(CaveGenerator, TheSameSeedCarvesTheSameCaves) {
    auto carve = [] {
        // Seeding inside the lambda restarts the sequence on each call; seeded once outside, the
        // second run would go on with later numbers.
        rng::seed(7);
        CaveGenerator generator;
        generator.build();
        generator.connect_caves();
        return generator.grid;
    };
    EXPECT_EQ(carve(), carve());
}

TEST(CaveGenerator, TurningNeverReversesTheCurrentOrTheStartingDirection) {
    rng::seed(11);
    const CaveGenerator generator;
    const glm::vec2 current{1, 0};
    const glm::vec2 start{0, -1};
    std::set<std::pair<float, float>> drawn;
    // Moving (1, 0) rules out (-1, 0), and starting with (0, -1) rules out (0, 1), which leaves
    // two of the four directions. With 200 draws both are all but certain to turn up.
    for (int i = 0; i < 200; ++i) {
        const glm::vec2 d = generator.direction_get(current, start);
        EXPECT_NE(CaveGenerator::direction_reverse(d), current);
        EXPECT_NE(CaveGenerator::direction_reverse(d), start);
        drawn.insert({d.x, d.y});
    }
    EXPECT_EQ(drawn.size(), 2u) << "east and north remain";
}

TEST(CaveGenerator, ACorridorNeedsThreeCellsToBranchFrom) {
    CaveGenerator generator = blankGenerator(10, 10);
    // Both variables are passed by reference. On success location becomes the rock cell to dig
    // next, and direction the step that leads there from the corridor.
    glm::vec2 location{4, 4};
    glm::vec2 direction{1, 0};
    generator.corridors = {{2, 2}, {3, 2}};
    EXPECT_FALSE(generator.corridor_get_edge(location, direction));
    EXPECT_EQ(location, glm::vec2(4, 4)) << "left untouched";
    EXPECT_EQ(direction, glm::vec2(1, 0));

    generator.corridors = {{2, 2}, {3, 2}, {4, 2}};
    // Assigning corridors does not touch the grid, so the cells are opened by hand.
    for (const glm::vec2 cell : generator.corridors) {
        generator.point_set(cell, 1);
    }
    ASSERT_TRUE(generator.corridor_get_edge(location, direction));
    // Taking the step back gives the cell branched from. Of the three corridor cells the first and
    // last are passed over, which leaves (3, 2).
    EXPECT_EQ(location - direction, glm::vec2(3, 2)) << "only the middle cell is eligible";
    EXPECT_EQ(generator.point_get(location), 0);
}

}  // namespace
