// The content checker: reads a content tree the way the game would and lists every
// problem found (file, JSON path, fault), so an author finds them before playing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "content/content_source.h"
#include "content/json_checks.h"

namespace content_check {

// Names the game's code asks for; the content must define each of them.
extern const std::vector<std::string> codeNamedAnimations;
extern const std::vector<std::string> codeNamedColors;
extern const std::vector<std::string> codeNamedTiles;
// Tiles the cave generator places, needed when "world_data"/"generator" is "caves".
extern const std::vector<std::string> caveTiles;

// A check of the configuration that needs more than the content layer holds (trying the cave
// generator); it skips what the checker has already found faulty.
using ConfigTrial = std::function<void(const FileChecker& file, const json& config)>;

// Checks "config.json" and every content file of the source, as its overrides leave them;
// touches no game state.
std::vector<Problem> checkContent(const init::ContentSource& source, const ConfigTrial& trial = {});
// The same for the content under `assetsDirectory` with the active overrides.
std::vector<Problem> checkContent(const std::string& assetsDirectory, const ConfigTrial& trial = {});

}  // namespace content_check
