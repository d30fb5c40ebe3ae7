// The window that says why a change of the content was refused: each problem as "file: JSON
// path: fault", while the game goes on with the content it had, until a good save clears it.
#pragma once

#include <string>
#include <vector>

namespace gui::content_refusal {

// Shows the window with these problems, in place of any shown before.
void show(std::vector<std::string> problems);
void clear();
[[nodiscard]] bool showing();
[[nodiscard]] const std::vector<std::string>& problems();

// Builds the window for this frame, when it is showing.
void draw();

}  // namespace gui::content_refusal
