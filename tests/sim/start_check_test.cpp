// The check the game runs before its window opens, on copies of the shipped tree: the content
// checker with the cave generator tried once on the configuration.
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "sim/start_check.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::MatchesRegex;

class StartCheck : public ::testing::Test {
protected:
    StartCheck() : root_{fs::temp_directory_path() / ("kelvaro-start-check-" + std::to_string(std::random_device{}()))} {
        fs::create_directories(root_);
        fs::copy("assets", root_ / "assets", fs::copy_options::recursive);
    }
    ~StartCheck() override { fs::remove_all(root_); }

    void configure(const json& world, const json& population) const {
        const auto path = root_ / "assets/config.json";
        json config = json::parse(std::ifstream(path));
        config["world_data"] = world;
        config["population"] = population;
        std::ofstream(path) << config.dump(1);
    }
    // Problem lines with the temporary root left out.
    std::vector<std::string> problems() const {
        std::vector<std::string> lines;
        const auto prefix = root_.string() + "/";
        for (const auto& problem : init::checkBeforeStart((root_ / "assets").string())) {
            auto line = content_check::describe(problem);
            if (line.starts_with(prefix)) line.erase(0, prefix.size());
            lines.push_back(line);
        }
        return lines;
    }

private:
    fs::path root_;
};

TEST_F(StartCheck, ShippedTreeStartsClean) { EXPECT_THAT(problems(), IsEmpty()); }

TEST_F(StartCheck, DefaultCavesHoldTheirCreatures) {
    configure({{"width", 80}, {"height", 60}, {"generator", "caves"}}, {{"fighters", 6}});
    EXPECT_THAT(problems(), IsEmpty());
}

// Nearly every cell starts as floor: one cave fills the world, above the largest kept size, and goes.
TEST_F(StartCheck, CavesThatCannotHoldTheCreaturesAreRefusedNamingTheCaveSettings) {
    configure({{"width", 80}, {"height", 60}, {"generator", "caves"}, {"cave", {{"floor_percent", 100}}}},
              {{"fighters", 2}});
    EXPECT_THAT(problems(), ElementsAre(MatchesRegex(
                                "assets/config\\.json: /world_data/cave: with seed 1337 the caves join at most [0-9]+ "
                                "floor cells, fewer than the 3 creatures \\(floor_percent 100, min_cave_size 16, "
                                "max_cave_percent 60\\)")));
}

TEST_F(StartCheck, CaveSettingsFaultyInThemselvesAreNotTriedToo) {
    configure({{"width", 80}, {"height", 60}, {"generator", "caves"}, {"cave", {{"floor_percent", 0}}}}, json::object());
    EXPECT_THAT(problems(), ElementsAre(testing::StartsWith("assets/config.json: /world_data/cave/floor_percent: 0 "
                                                            "leaves no floor")));
}

}  // namespace
