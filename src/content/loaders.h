// The table-building steps of init::loadJSONData, each on a document already in memory, so
// one can be run (and fuzzed) alone with nothing else loaded; errors name `path` and the key.
#pragma once

#include <string>
#include <string_view>

#include "content/content.h"

namespace init {

// Parses text the way readJSONFile parses a file; errors name `path`.
json parseJSONText(std::string_view text, const std::string& path);

void loadSpriteFrames(const json& sprites, const std::string& path);
void loadCharacterMaps(const json& mappings, const std::string& path);
void loadTileDefinitions(const json& environment, const std::string& path);
void loadColors(const json& colors, const std::string& path);
// Frames look their cells up in the sprite frames loaded before.
void loadAnimations(const json& animations, const std::string& path);
ConfigValues configValues(const json& config, const std::string& path);

}  // namespace init
