#include "ui/log_rows.h"

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

namespace gui {
namespace {

// The cast matters: std::tolower is undefined for negative values, which bytes of non-ASCII text
// can be where char is signed.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

std::size_t hashOf(const util::TextLogEntry& entry) { return std::hash<std::string>{}(entry.text); }

}  // namespace

std::vector<std::size_t> findMatches(std::string_view text, std::string_view needle) {
    std::vector<std::size_t> found;
    // An empty needle would match without moving forward, and the loop below would never end.
    if (needle.empty() || needle.size() > text.size()) return found;
    const auto same = [](char a, char b) { return lower(a) == lower(b); };
    for (auto it = text.begin();;) {
        it = std::search(it, text.end(), needle.begin(), needle.end(), same);
        if (it == text.end()) break;
        found.push_back(static_cast<std::size_t>(it - text.begin()));
        // Skips the whole match, so matches don't overlap: "aa" in "aaaa" is found at 0 and 2.
        it += static_cast<std::ptrdiff_t>(needle.size());
    }
    return found;
}

bool passesFilter(std::string_view text, const LogFilter& filter) {
    // Unlike the search, the creature's name is matched with exact case.
    if (!filter.creature.empty() && text.find(filter.creature) == std::string_view::npos) return false;
    return filter.search.empty() || !findMatches(text, filter.search).empty();
}

std::string repeatSuffix(int repeats) { return repeats > 1 ? fmt::format(" (x{})", repeats) : std::string(); }

void LogRows::reset(const LogFilter& filter, float width, float lineHeight, float spacing) {
    rows_.clear();
    offsets_.assign(1, 0.0f);
    filter_ = filter;
    width_ = width;
    lineHeight_ = lineHeight;
    spacing_ = spacing;
    seen_ = 0;
    lastHash_ = 0;
    layouts_ = 0;
    shown_ = 0;
}

float LogRows::rowHeight(const std::vector<util::TextLogEntry>& log, const LogRow& row, const LineCounter& lines) {
    ++layouts_;
    const auto& text = log[row.entry].text;
    // The suffix is measured too, as it can push the text onto another line. Two lines of height
    // 16 with spacing 4 make 36.
    const int count = row.repeats > 1 ? lines(text + repeatSuffix(row.repeats), width_) : lines(text, width_);
    return static_cast<float>(std::max(count, 1)) * lineHeight_ + spacing_;
}

void LogRows::append(const std::vector<util::TextLogEntry>& log, std::size_t entry, const LineCounter& lines) {
    if (!passesFilter(log[entry].text, filter_)) return;
    ++shown_;
    // Compares with the last row shown, not the previous log entry, so identical lines fold even
    // when filtered-out ones lie between them.
    if (!rows_.empty() && log[rows_.back().entry].text == log[entry].text) {
        auto& row = rows_.back();
        ++row.repeats;
        // Only the last row can grow, so only the final offset changes; the one before it is that
        // row's top.
        offsets_.back() = offsets_[offsets_.size() - 2] + rowHeight(log, row, lines);
        return;
    }
    rows_.push_back({entry, 1});
    offsets_.push_back(offsets_.back() + rowHeight(log, rows_.back(), lines));
}

void LogRows::update(const std::vector<util::TextLogEntry>& log, const LogFilter& filter, float width,
                     float lineHeight, float spacing, const LineCounter& lines, std::size_t rewrites) {
    const bool sameLayout = filter == filter_ && width == width_ && lineHeight == lineHeight_ && spacing == spacing_;
    const bool sameHistory = log.size() >= seen_ && (seen_ == 0 || hashOf(log[seen_ - 1]) == lastHash_) &&
                             rewrites == rewrites_;
    if (!sameLayout || !sameHistory) reset(filter, width, lineHeight, spacing);
    rewrites_ = rewrites;
    for (; seen_ < log.size(); ++seen_) append(log, seen_, lines);
    if (seen_ > 0) lastHash_ = hashOf(log[seen_ - 1]);
}

VisibleRows LogRows::visible(float top, float height) const {
    if (rows_.empty()) return {};
    // offsets_[i + 1] is the bottom of row i: the first row ending below the top is the first shown.
    const auto firstEnd = std::upper_bound(offsets_.begin() + 1, offsets_.end(), top);
    // With offsets 0, 20, 40, 60, top 25 and height 20, the first bottom above 25 is row 1's, and
    // no row starts at 45 or later, so the result is rows 1 and 2, with last = 3.
    const auto lastStart = std::lower_bound(offsets_.begin(), offsets_.end() - 1, top + height);
    const auto first = static_cast<std::size_t>(firstEnd - (offsets_.begin() + 1));
    const auto last = static_cast<std::size_t>(lastStart - offsets_.begin());
    return {std::min(first, rows_.size()), std::max(std::min(last, rows_.size()), std::min(first, rows_.size()))};
}

std::size_t LogRows::rowOfEntry(std::size_t entry) const {
    // Rows are sorted by entry. If they start at entries 0, 3 and 7, entry 5 lands on the row of
    // 3. The result is also 0 when there are no rows, so check that before indexing.
    const auto after = std::upper_bound(rows_.begin(), rows_.end(), entry,
                                        [](std::size_t e, const LogRow& row) { return e < row.entry; });
    return after == rows_.begin() ? 0 : static_cast<std::size_t>(after - rows_.begin()) - 1;
}

}  // namespace gui
