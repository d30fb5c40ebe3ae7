// A tuning's content written out: a copy of the starting content folder with the run's own
// --set and the tuned values written into their files, for the game, the arena and the checker.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "content/overrides.h"

namespace arena {

// Why `directory` cannot take the tuned content (something is there already), or nothing.
std::optional<std::string> contentFolderTaken(const std::string& directory);
// Fails unless `directory` can be made or is an empty folder, and makes it; throws naming --write-content.
void checkContentFolder(const std::string& directory);

// Copies `assets` into `directory` and writes each override's value into its file (keys in
// the order the file has them). Throws naming the file that cannot be written.
void writeTunedContent(const std::string& assets, const std::string& directory,
                       const std::vector<overrides::Override>& values);

}  // namespace arena
