// The content checker: reads a content tree the way the game would and lists every
// problem found (file, JSON path, fault), so an author finds them before playing.
#pragma once

#include <string>
#include <vector>

#include "content/json_checks.h"

namespace content_check {

// Names the game's code asks for; the content must define each of them.
extern const std::vector<std::string> codeNamedAnimations;
extern const std::vector<std::string> codeNamedColors;
extern const std::vector<std::string> codeNamedTiles;

// Checks "config.json" and every content file under `assetsDirectory`; touches no game state.
std::vector<Problem> checkContent(const std::string& assetsDirectory);

}  // namespace content_check
