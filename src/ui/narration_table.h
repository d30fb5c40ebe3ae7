// Two narrations lined up, drawn as rows under their headings: the time and a mark, then each
// side's line; the parting row and every later difference on a coloured ground, the selected
// one outlined. Only the rows in sight are drawn; their wrapped heights are kept while the width stays.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <imgui.h>

#include "sim/narration_alignment.h"

namespace gui {

// The ground of the parting row, of every later differing row, and the selected row's outline.
inline const ImVec4 partedGround{0.55f, 0.12f, 0.12f, 1};
inline const ImVec4 differsGround{0.36f, 0.26f, 0.04f, 1};
inline const ImVec4 selectedOutline{1, 0.95f, 0.45f, 1};

struct NarrationHeadings {
    std::string left;       // above each side's lines
    std::string right;
    std::string leftOnly;   // the mark of a line only that side has: "only A"
    std::string rightOnly;
};

// "parted" for the first difference, "changed", the side's own mark, or nothing for alike lines.
std::string rowMark(const sim::NarrationAlignment& alignment, std::size_t row, const NarrationHeadings& headings);

class NarrationTable {
public:
    // Fills the rest of the current window. `onlyDifferences` leaves the alike rows out. The view
    // follows the newest row while it sits at the bottom, and goes to `selected` when it changes.
    void draw(const char* id, const sim::NarrationAlignment& alignment, const NarrationHeadings& headings,
              bool onlyDifferences, std::optional<std::size_t> selected);

private:
    struct Widths {
        float time = 0;
        float side = 0;

        bool operator==(const Widths&) const = default;
    };
    void layOut(const sim::NarrationAlignment& alignment, const NarrationHeadings& headings, bool onlyDifferences,
                Widths widths);
    void drawRow(const sim::NarrationAlignment& alignment, const NarrationHeadings& headings, std::size_t shownIndex,
                 bool selected) const;

    std::vector<std::size_t> shown_;  // rows of the alignment drawn, in order
    std::vector<float> offsets_{0};   // top of each shown row, one more for the bottom of the last
    Widths widths_{-1, -1};
    bool onlyDifferences_ = false;
    std::size_t rowsSeen_ = 0;  // rows of the alignment looked at
    std::optional<std::size_t> scrolledTo_;
    bool following_ = true;
    float lastScrollY_ = 0;
};

}  // namespace gui
