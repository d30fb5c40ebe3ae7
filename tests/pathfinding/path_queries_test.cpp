#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "content/logging.h"
#include "core/components.h"
#include "pathfinding/grid_fixture.h"
#include "pathfinding/path_queries.h"
#include "pathfinding/pathfinding_grid.h"
#include "pathfinding/print_result.h"
#include "world/world_state.h"

namespace {

using fudge::Coord;

// Builds the tile grid from text rows ('#' impassable) and cleans every global up afterwards.
class PathQueries : public ::testing::Test {
protected:
    // Needs at least one row, and the first row sets the width, so the others must not be shorter.
    // Text is indexed row first and the tile map column first, hence rows[y][x] next to map[x][y].
    void buildWorld(const std::vector<std::string>& rows) {
        worldWidth = static_cast<int>(rows.front().size());
        worldHeight = static_cast<int>(rows.size());
        map.assign(worldWidth, std::vector<entt::entity>(worldHeight, entt::null));
        for (int x = 0; x < worldWidth; ++x) {
            for (int y = 0; y < worldHeight; ++y) {
                map[x][y] = registry.create();
                registry.emplace<TileComponent>(map[x][y]).isImpassable = rows[y][x] == '#';
            }
        }
        // Must come last, because the weights are read from the tiles' isImpassable flags and the
        // world size set above.
        init::initPathfinding();
    }

    void TearDown() override {
        // The search map goes first because it holds a reference to the matrix cleared on the next
        // line.
        pathfindingMap.reset();
        pathfindingMatrix.clear();
        registry.clear();
        map.clear();
        worldWidth = 0;
        worldHeight = 0;
    }
};

TEST_F(PathQueries, MatrixIsRowMajorWithMinusOneForImpassableTiles) {
    buildWorld({"..#.", "#...", "...#"});
    // With a width of 4, the wall at (2, 0) lands at index 2 and the one at (0, 1) at index 1 * 4
    // + 0 = 4.
    EXPECT_EQ(pathfindingMatrix, (std::vector<double>{1, 1, -1, 1, -1, 1, 1, 1, 1, 1, 1, -1}));
    ASSERT_NE(pathfindingMap, nullptr);
    EXPECT_EQ(&pathfindingMap->vertex_matrix_.matrix_, &pathfindingMatrix) << "a reference, not a copy";
    EXPECT_EQ(pathfindingMap->vertex_matrix_.width_, 4);
    EXPECT_EQ(pathfindingMap->vertex_matrix_.height_, 3);
}

TEST_F(PathQueries, OpenWorldIsCrossedInOneDiagonalJump) {
    buildWorld({"...", "...", "..."});
    EXPECT_EQ(pathfindingMatrix, std::vector<double>(9, 1.0));
    EXPECT_EQ(util::getPathTo(0, 0, 2, 2), (std::vector<Coord>{{2, 2}}));
}

TEST_F(PathQueries, StartEqualToGoalGivesAnEmptyPath) {
    buildWorld({"...", "...", "..."});
    EXPECT_TRUE(util::getPathTo(1, 1, 1, 1).empty());
    EXPECT_TRUE(util::getPathToForLuaUse(2, 0, 2, 0).empty());
}

TEST_F(PathQueries, PathThroughTheGapOfAWallColumn) {
    buildWorld({"..#..", "..#..", ".....", "..#..", "..#.."});
    const auto path = util::getPathToForLuaUse(0, 0, 4, 0);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), (Coord{4, 0}));
    const auto cells = testsupport::unitSteps({0, 0}, path);
    // The wall fills column 2 except at (2, 2), so a valid route has to pass there: two diagonals
    // down and two up, which gives the 4 * 1.4143 below.
    EXPECT_NE(std::find(cells.begin(), cells.end(), Coord{2, 2}), cells.end());
    const testsupport::TextGrid grid{worldWidth, worldHeight, pathfindingMatrix};
    EXPECT_NEAR(testsupport::stepCost(grid, cells), 4 * 1.4143, 1e-9);
}

TEST_F(PathQueries, FractionalCoordinatesAreTruncatedTowardZero) {
    buildWorld({"....", "....", "...."});
    // -0.5 becomes 0 and 3.9 becomes 3. Rounding down would give column -1 and rounding to nearest
    // column 4, both outside this world of width 4.
    EXPECT_EQ(util::getPathTo(-0.5, 0.2, 3.9, 0.99), (std::vector<Coord>{{3, 0}}));
}

TEST_F(PathQueries, UnreachableGoalGivesAnEmptyPathAndAnExhaustedPicture) {
    buildWorld({".#.", "##.", "..."});
    EXPECT_TRUE(util::getPathTo(0, 0, 2, 2).empty());
    // The three neighbours of (0, 0) are walls, so the start is the only node that gets closed.
    EXPECT_EQ(pathfindingMap->stats_.nodes_closed, 1);
}

TEST_F(PathQueries, MapOfTheLastQueryShowsItsFinishedSearch) {
    buildWorld({"....", ".##.", "...."});
    const auto path = util::getPathTo(0, 0, 3, 2);
    testing::internal::CaptureStdout();
    const std::string report = print_result(path, *pathfindingMap);
    // The report is both printed, after a separator line, and returned; the returned text lacks
    // the separator.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "--------------------\n" + report);
    std::string expected;
    // The path is stored goal first, so walking it backwards lists the nodes in travel order.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        expected += pathfindingMap->node(*it).to_string() + "\n";
    }
    expected += pathfindingMap->to_string() + "\n";
    EXPECT_EQ(report, expected);
    const auto picture = pathfindingMap->to_string();
    EXPECT_EQ(path, (std::vector<Coord>{{3, 2}, {3, 1}, {2, 0}}));
    // The picture ends with three rows of four characters plus a newline, 15 in all. S and G are
    // the ends, @ the nodes between them at (2, 0) and (3, 1), and x the two wall tiles.
    EXPECT_EQ(picture.substr(picture.size() - 15), "S @ \n-xx@\n --G\n");
}

// With the log in a file the report goes there as it is, after the log's own lines, and
// standard output stays empty; the query's debug lines carry it too.
TEST_F(PathQueries, WithTheLogInAFileTheReportGoesIntoItAndNothingToStandardOutput) {
    buildWorld({"....", ".##.", "...."});
    const auto previous = spdlog::default_logger();
    const auto file = std::filesystem::temp_directory_path() / "kelvaro-path-report-test.log";
    std::filesystem::remove(file);
    init::setupLogging(spdlog::level::trace, file.string());
    testing::internal::CaptureStdout();
    SPDLOG_INFO("before the query");
    const auto path = util::getPathTo(0, 0, 3, 2);
    const std::string report = print_result(path, *pathfindingMap);
    const auto printed = testing::internal::GetCapturedStdout();
    spdlog::default_logger()->flush();
    spdlog::set_default_logger(previous);
    std::ifstream in(file, std::ios::binary);
    const std::string written{std::istreambuf_iterator<char>(in), {}};
    std::filesystem::remove(file);
    EXPECT_EQ(printed, "");
    const auto before = written.find("before the query");
    const auto own = written.rfind("--------------------\n" + report);
    ASSERT_NE(before, std::string::npos) << written;
    ASSERT_NE(own, std::string::npos) << "the report as printed: " << written;
    EXPECT_LT(before, own);
    EXPECT_EQ(written.substr(own), "--------------------\n" + report) << "written as it is, nothing added";
    EXPECT_NE(written.find("Pathfinding result: "), std::string::npos);
}

}  // namespace
