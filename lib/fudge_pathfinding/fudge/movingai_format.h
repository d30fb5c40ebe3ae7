// Reader of the public grid benchmark format: ".map" terrain files and their ".map.scen" query lists.
// Header-only so that both the path-search benchmark and the check tool can use it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace movingai {

struct TerrainMap {
    std::string name;  // file name, which the scenario lines refer to
    int width = 0;
    int height = 0;
    std::vector<double> weights;  // row-major, 1 passable, -1 blocked
};

// One query: coordinates are zero-based columns (x) and rows (y) of the map.
struct Scenario {
    int bucket = 0;
    int startX = 0;
    int startY = 0;
    int goalX = 0;
    int goalY = 0;
    double optimalLength = 0;  // diagonal sqrt(2), no cutting of corners
};

inline std::runtime_error formatError(const std::filesystem::path& file, int line, const std::string& what) {
    return std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what);
}

// '.', 'G' and 'S' are open ground; trees, out-of-bounds, water and swamp are blocked here.
inline double terrainWeight(char c) {
    if (c == '.' || c == 'G' || c == 'S') {
        return 1.0;
    }
    if (c == '@' || c == 'O' || c == 'T' || c == 'W') {
        return -1.0;
    }
    // Zero marks an unknown character. It cannot be mistaken for a weight, as those are 1 or -1;
    // loadMap turns it into an error.
    return 0.0;
}

// Reads header lines up to the line "map", then exactly height rows of width characters. Any
// deviation throws, so a returned map has width * height weights.
inline TerrainMap loadMap(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot open " + file.string());
    }
    TerrainMap terrain{file.filename().string(), 0, 0, {}};
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "map") {
            break;
        }
        // Header keys may come in any order. A value that is not a number leaves 0 here, which the
        // size check after the loop rejects.
        if (key == "height") {
            words >> terrain.height;
        } else if (key == "width") {
            words >> terrain.width;
        } else if (key != "type") {
            // The value of "type" is ignored. A blank header line has an empty key and ends up
            // here too.
            throw formatError(file, lineNumber, "unknown header key \"" + key + "\"");
        }
    }
    if (terrain.width <= 0 || terrain.height <= 0) {
        throw formatError(file, lineNumber, "missing width or height");
    }
    // The cast comes before the multiplication so that the product is computed in size_t and not
    // in int.
    terrain.weights.reserve(static_cast<std::size_t>(terrain.width) * terrain.height);
    for (int y = 0; y < terrain.height; ++y) {
        // Counted before reading, so that a missing row is reported at the line where it was
        // expected.
        ++lineNumber;
        // The length must match exactly; even a trailing space makes the row invalid.
        if (!std::getline(in, line) || static_cast<int>(line.size()) != terrain.width) {
            throw formatError(file, lineNumber, "row " + std::to_string(y) + " is missing or not " +
                                                    std::to_string(terrain.width) + " cells wide");
        }
        for (const char c : line) {
            const double weight = terrainWeight(c);
            if (weight == 0.0) {
                throw formatError(file, lineNumber, std::string("unknown terrain '") + c + "'");
            }
            terrain.weights.push_back(weight);
        }
    }
    return terrain;
}

// Returns the queries in file order and throws at the first line that is malformed or does not fit
// the given terrain.
inline std::vector<Scenario> loadScenarios(const std::filesystem::path& file, const TerrainMap& terrain) {
    std::ifstream in(file);
    if (!in) {
        throw std::runtime_error("cannot open " + file.string());
    }
    std::vector<Scenario> scenarios;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (line.empty() || line.rfind("version", 0) == 0) {
            continue;
        }
        std::istringstream fields(line);
        Scenario s;
        std::string mapPath;
        int width = 0;
        int height = 0;
        // Fields are split at white space, so the map path cannot contain a space. Text after the
        // ninth field is not looked at.
        if (!(fields >> s.bucket >> mapPath >> width >> height >> s.startX >> s.startY >> s.goalX >> s.goalY >>
              s.optimalLength)) {
            throw formatError(file, lineNumber, "expected 9 fields");
        }
        // Only the file name is compared, because the path in the scenario may name another
        // folder: "maps/arena.map" matches a terrain named "arena.map".
        if (std::filesystem::path(mapPath).filename() != terrain.name || width != terrain.width ||
            height != terrain.height) {
            throw formatError(file, lineNumber, "does not belong to " + terrain.name);
        }
        const auto inside = [&](int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; };
        // This checks the bounds only; an end point may still lie on a blocked cell.
        if (!inside(s.startX, s.startY) || !inside(s.goalX, s.goalY)) {
            throw formatError(file, lineNumber, "end point outside the map");
        }
        scenarios.push_back(s);
    }
    return scenarios;
}

// The ".map" files of a folder that have a ".map.scen" beside them, sorted by name.
inline std::vector<std::filesystem::path> mapsWithScenarios(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> maps;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const auto& p = entry.path();
        // The extension of "arena.map.scen" is ".scen", so the scenario files themselves are not
        // taken as maps.
        if (p.extension() == ".map" && std::filesystem::exists(p.string() + ".scen")) {
            maps.push_back(p);
        }
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(maps.begin(), maps.end());
    return maps;
}

}  // namespace movingai
