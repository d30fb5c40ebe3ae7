// Font files read the way the GUI's font rasteriser reads them, so a configured font that cannot
// be drawn is refused before the window opens: the GUI library stops the program on such a file.
#pragma once

#include <optional>
#include <string>

namespace font_file {

// What keeps the file at `path` from serving as a GUI font ("is empty", "is not a TrueType or
// OpenType font", "is cut short: ..."), or nothing when it can.
std::optional<std::string> fault(const std::string& path);

}  // namespace font_file
