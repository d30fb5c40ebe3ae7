// The message log as rows to draw: repeats folded, filters applied, and each row's wrapped
// height cached with running offsets, kept up as the log grows so a frame lays out only what it shows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/rich_text.h"

namespace gui {

struct LogFilter {
    std::string creature;  // a name the line must mention; empty for every creature
    std::string search;    // text the line must contain, any case; empty for no search

    bool empty() const { return creature.empty() && search.empty(); }
    bool operator==(const LogFilter&) const = default;
};

bool passesFilter(std::string_view text, const LogFilter& filter);
// Byte offsets of every match of `needle` in `text`, ignoring ASCII case; none for an empty needle.
std::vector<std::size_t> findMatches(std::string_view text, std::string_view needle);
// " (x3)" for a line shown once for three identical ones; empty for a single line.
std::string repeatSuffix(int repeats);

struct LogRow {
    std::size_t entry;  // the first of the identical entries
    int repeats = 1;
};

// Lines a text takes at a wrap width.
using LineCounter = std::function<int(std::string_view text, float width)>;

struct VisibleRows {
    std::size_t first = 0;  // rows [first, last)
    std::size_t last = 0;
};

class LogRows {
public:
    // Brings the rows in line with the log: only new entries are looked at, unless the filter,
    // the width or earlier entries changed (`rewrites` counts the entries rewritten in place),
    // when everything is laid out again.
    void update(const std::vector<util::TextLogEntry>& log, const LogFilter& filter, float width, float lineHeight,
                float spacing, const LineCounter& lines, std::size_t rewrites = 0);

    const std::vector<LogRow>& rows() const { return rows_; }
    // Top of each row from the top of the first, one more for the bottom of the last.
    const std::vector<float>& offsets() const { return offsets_; }
    float totalHeight() const { return offsets_.empty() ? 0.0f : offsets_.back(); }
    // The rows that overlap [top, top + height).
    VisibleRows visible(float top, float height) const;
    // The row showing an entry (folded rows show several), or the row before it when it is filtered out.
    std::size_t rowOfEntry(std::size_t entry) const;
    // Entries the filter let through (a folded repeat counts each time it came).
    std::size_t shownEntries() const { return shown_; }
    // How many rows have been laid out since the last full layout; tells a cache hit from a miss.
    std::size_t layoutsSinceReset() const { return layouts_; }

private:
    void reset(const LogFilter& filter, float width, float lineHeight, float spacing);
    void append(const std::vector<util::TextLogEntry>& log, std::size_t entry, const LineCounter& lines);
    float rowHeight(const std::vector<util::TextLogEntry>& log, const LogRow& row, const LineCounter& lines);

    std::vector<LogRow> rows_;
    std::vector<float> offsets_{0.0f};
    LogFilter filter_;
    float width_ = -1;
    float lineHeight_ = 0;
    float spacing_ = 0;
    std::size_t seen_ = 0;       // entries looked at
    std::size_t lastHash_ = 0;   // of the last entry looked at, to notice a log replaced under us
    std::size_t rewrites_ = 0;
    std::size_t layouts_ = 0;
    std::size_t shown_ = 0;
};

}  // namespace gui
