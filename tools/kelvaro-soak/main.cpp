// kelvaro-soak: the simulation without a window, the same systems as the frame loop,
// with many fighters for a long simulated time. Prints the resident memory at every
// ten simulated minutes and fails when a frame throws, a fight ends with a living
// opponent still in range or drags on, a fighter walks off the map or a target list
// grows past the number of fighters; in the cave world also when a fighter stands inside a wall.
// Usage: kelvaro-soak [--fighters N] [--size TILES] [--minutes M] [--fps F] [--seed S] [--assets DIR]
//                     [--generator cavern_floor|caves]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <kelvaro_cli/command_line.h>
#include <spdlog/spdlog.h>

#include "combat/driver.h"
#include "content/content.h"
#include "core/components.h"
#include "fight_ledger.h"
#include "fighters.h"
#include "memory.h"
#include "pathfinding/pathfinding_grid.h"
#include "sim/simulation.h"
#include "ui/message_log.h"
#include "world/world_state.h"

namespace {

// A fight between two fighters who reach each other is decided within minutes.
constexpr float longFightSeconds = 300;

// The values here apply to options that are not given. By default that makes 60 * 60 * 60 = 216000
// frames, each a sixtieth of a second long.
struct Options {
    int fighters = 100;
    int size = 200;
    int minutes = 60;
    int fps = 60;
    unsigned seed = 1337;
    std::string assets = "assets";
    std::string generator = "cavern_floor";
};

constexpr std::string_view usage =
    "usage: kelvaro-soak [--fighters N] [--size TILES] [--minutes M] [--fps F] [--seed S] [--assets DIR]\n"
    "                    [--generator cavern_floor|caves]\n"
    "Runs N fighters (100) on a square world TILES wide (200) for M simulated minutes (60) at F frames\n"
    "a second (60) from seed S (1337), printing the memory every ten minutes; exit status 1 on a fault.\n";

// Reads the options; says what is wrong with them, or nothing.
std::string parse(const std::vector<std::string>& arguments, Options& options) {
    const std::map<std::string, int*> numbers = {
        {"--fighters", &options.fighters}, {"--size", &options.size}, {"--minutes", &options.minutes}, {"--fps", &options.fps}};
    const std::map<std::string, std::string*> texts = {{"--assets", &options.assets}, {"--generator", &options.generator}};
    for (std::size_t i = 0; i < arguments.size(); i += 2) {
        const std::string& key = arguments[i];
        if (!numbers.contains(key) && !texts.contains(key) && key != "--seed") return cli::unknownOption(key);
        if (i + 1 == arguments.size()) return key + " needs a value";
        const std::string& value = arguments[i + 1];
        if (const auto text = texts.find(key); text != texts.end()) {
            *text->second = value;
        } else if (key == "--seed") {
            const auto seed = cli::number<unsigned>(value);
            if (!seed) return "--seed takes a whole number from 0 to 4294967295, not \"" + value + "\"";
            options.seed = *seed;
        } else {
            const auto number = cli::number<int>(value);
            if (!number || *number < 1) return key + " takes a whole number above 0, not \"" + value + "\"";
            *numbers.at(key) = *number;
        }
    }
    return options.fighters > 1 ? "" : "--fighters takes 2 or more";
}

// An estimate: the characters of each entry plus a flat 24 bytes per colour range. Spare capacity
// and the entries themselves are not counted.
std::size_t messageLogBytes() {
    std::size_t bytes = 0;
    for (const auto& entry : gui::textLog) bytes += entry.text.size() + entry.colorRanges.size() * 24;
    return bytes;
}

int fightersInWalls(const std::vector<entt::entity>& fighters) {
    int inside = 0;
    for (const auto fighter : fighters) {
        const auto& location = registry.get<LocationComponent>(fighter);
        // Dropping the fraction gives the tile a fighter stands on, so 12.7 falls on tile 12. The
        // grid is indexed x first, and a position past its far end is skipped here, as
        // fightersOffTheMap does the counting for those.
        const auto x = static_cast<std::size_t>(location.x);
        const auto y = static_cast<std::size_t>(location.y);
        if (x < map.size() && y < map[x].size()) inside += registry.get<TileComponent>(map[x][y]).isImpassable ? 1 : 0;
    }
    return inside;
}

int fightersOffTheMap(const std::vector<entt::entity>& fighters) {
    int off = 0;
    for (const auto fighter : fighters) {
        const auto& location = registry.get<LocationComponent>(fighter);
        // Zero is on the map and the width is not: in a world 200 wide, 199.9 is inside and 200 is
        // off.
        const bool inside = location.x >= 0 && location.y >= 0 && location.x < static_cast<float>(worldWidth) &&
                            location.y < static_cast<float>(worldHeight);
        off += inside ? 0 : 1;
    }
    return off;
}

// The size includes repeated entries, which is how a list can become longer than the number of
// fighters.
std::size_t longestTargetList(const std::vector<entt::entity>& fighters) {
    std::size_t longest = 0;
    for (const auto fighter : fighters)
        longest = std::max(longest, registry.get<CombatantComponent>(fighter).listOfTargets.size());
    return longest;
}

// Dead fighters are looked up too, so they must keep their CombatantComponent for the whole run.
int livingFighters(const std::vector<entt::entity>& fighters) {
    int alive = 0;
    for (const auto fighter : fighters) alive += registry.get<CombatantComponent>(fighter).isDead ? 0 : 1;
    return alive;
}

void printMark(int minute, const soak::FightLedger& ledger, const std::vector<entt::entity>& fighters, float now,
               double wallSeconds) {
    const auto memory = soak::residentMemory();
    std::printf("t=%3d min  peak RSS %7.1f MiB  RSS %7.1f MiB  alive %3d  off the map %3d  fights ended %4d (death %4d, "
                "out of range %3d)  ongoing %3d (longest %6.0f s)  log lines %6zu (%5.1f MiB)  wall %7.1f s\n",
                minute, memory.peakKiB / 1024.0, memory.currentKiB / 1024.0, livingFighters(fighters),
                fightersOffTheMap(fighters),
                ledger.endedByDeath() + ledger.endedOutOfRange(), ledger.endedByDeath(), ledger.endedOutOfRange(),
                ledger.ongoing(), ledger.longestOngoingSeconds(now), gui::textLog.size(),
                messageLogBytes() / (1024.0 * 1024.0), wallSeconds);
    // Flushed so that each mark shows up at once even when the output goes to a file or pipe
    // during a long run.
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = cli::arguments(argc, argv);
    if (cli::asksForHelp(arguments)) return cli::help(usage);
    Options options;
    if (const auto problem = parse(arguments, options); !problem.empty()) return cli::refuse("kelvaro-soak", problem, usage);
    spdlog::set_level(spdlog::level::warn);
    const auto started = std::chrono::steady_clock::now();
    const auto wall = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count(); };
    try {
        sim::initSimulation(options.assets, options.seed);
        gui::connectMessageLog();  // the log grows as in the game; its size is part of the report
        configJSON["world_data"] = {{"width", options.size}, {"height", options.size}, {"generator", options.generator}};
        sim::generateWorld();
        init::initPathfinding();
        const auto fighters = soak::placeFighters(options.fighters);
        game::isPaused = false;

        soak::FightLedger ledger{combat::searchRange};
        const float dt = 1.0f / static_cast<float>(options.fps);
        const long framesPerMinute = 60L * options.fps;
        printMark(0, ledger, fighters, 0, wall());
        for (long frame = 1; frame <= framesPerMinute * options.minutes; ++frame) {
            sim::step(dt);
            const float now = static_cast<float>(frame) / static_cast<float>(options.fps);
            ledger.observe(fighters, now);
            if (frame % (framesPerMinute * 10) == 0) printMark(static_cast<int>(frame / framesPerMinute), ledger, fighters, now, wall());
        }
        const float end = static_cast<float>(options.minutes) * 60.0f;
        auto faults = ledger.faults();
        for (const auto& line : ledger.describeEngagedLongerThan(longFightSeconds, end)) faults.push_back("unended " + line);
        if (const int off = fightersOffTheMap(fighters); off > 0)
            faults.push_back(std::to_string(off) + " fighters off the map");
        if (const int walled = fightersInWalls(fighters); walled > 0)
            faults.push_back(std::to_string(walled) + " fighters inside walls");
        if (const auto longest = longestTargetList(fighters); longest > fighters.size())
            faults.push_back("a list of targets holds " + std::to_string(longest) + " entries");
        for (const auto& fault : faults) std::printf("FAULT %s\n", fault.c_str());
        std::printf("soak: %d fighters, %dx%d tiles (%s), %d simulated minutes at %d frames per second: %s\n",
                    options.fighters, options.size, options.size, options.generator.c_str(), options.minutes, options.fps,
                    faults.empty() ? "ok" : "faults found");
        return faults.empty() ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("soak: exception after %.1f s of wall time: %s\n", wall(), e.what());
        return 1;
    }
}
