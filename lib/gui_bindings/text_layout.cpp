/*
 * Turns UTF-8 text and style ranges into lines of styled runs. The text is decoded once into
 * glyphs with byte offsets and advances, and the ranges are flattened once into segments; layout
 * then alternates between finding where a line ends and building its runs. One style cursor serves
 * all lines and only moves forward, so lines must be built in text order.
 */
#include "text_layout.h"

#include <algorithm>

#include <imgui_internal.h>

namespace text_layout {
namespace {

struct Glyph {
    int begin;
    int end;
    unsigned int codePoint;
    float advance;
};

struct Segment {
    int end;
    GlyphStyle style;
};

// A newline is not a blank here, because findBreak handles it first; other Unicode spaces count as
// part of a word.
bool isBlank(const Glyph& g) { return g.codePoint == ' ' || g.codePoint == '\t'; }

std::vector<Glyph> decode(std::string_view text, const GlyphAdvance& advance) {
    std::vector<Glyph> glyphs;
    const char* const start = text.data();
    const char* const stop = start + text.size();
    for (const char* p = start; p < stop;) {
        unsigned int c = 0;
        // The lower bound of one byte keeps the loop moving even if the decoder reports no bytes
        // consumed.
        const int length = std::max(1, ImTextCharFromUtf8(&c, p, stop));
        const bool control = c == '\n' || c == '\r';
        glyphs.push_back({static_cast<int>(p - start), static_cast<int>(p - start) + length, c,
                          control ? 0.0f : advance(c)});
        p += length;
    }
    return glyphs;
}

// Disabled is applied after textColor, so it wins within one range, yet a later range with its own
// textColor still overrides it.
void apply(const RangeStyle& range, const Options& options, GlyphStyle& style) {
    if (range.textColor) style.textColor = *range.textColor;
    if (range.disabled) style.textColor = options.disabledColor;
    if (range.highlightColor) style.highlightColor = range.highlightColor;
    if (range.underlineColor) style.underlineColor = range.underlineColor;
    if (range.strikethroughColor) style.strikethroughColor = range.strikethroughColor;
    if (range.maskColor) style.maskColor = range.maskColor;
}

// Splits the text at every range edge; inside a segment every byte has the same style.
std::vector<Segment> segment(int size, const std::vector<StyledRange>& ranges, const Options& options) {
    // With 0 and size always present the segments cover the whole text: size 10 and a range [3, 7)
    // give edges 0, 3, 7, 10. Empty text gives no segments, and no glyph then asks for one.
    std::vector<int> edges{0, size};
    for (const auto& r : ranges) {
        edges.push_back(std::clamp(r.begin, 0, size));
        edges.push_back(std::clamp(r.end, 0, size));
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());

    std::vector<Segment> segments;
    for (size_t i = 0; i + 1 < edges.size(); ++i) {
        GlyphStyle style;
        style.textColor = options.textColor;
        for (const auto& r : ranges) {
            // Testing the segment's first byte is enough, since no range starts or ends inside a
            // segment. An empty or reversed range matches nothing.
            if (r.begin <= edges[i] && edges[i] < r.end) apply(r.style, options, style);
        }
        segments.push_back({edges[i + 1], style});
    }
    return segments;
}

// Holds a reference, so the segments must outlive the cursor. The last segment ends at the text
// size, which stops the search for any byte inside the text.
class StyleCursor {
public:
    explicit StyleCursor(const std::vector<Segment>& segments) : segments_(segments) {}
    // Byte positions must be asked in increasing order.
    const GlyphStyle& at(int byte) {
        while (segments_[index_].end <= byte) ++index_;
        return segments_[index_].style;
    }

private:
    const std::vector<Segment>& segments_;
    size_t index_ = 0;
};

Line buildLine(const std::vector<Glyph>& glyphs, size_t first, size_t last, StyleCursor& styles) {
    Line line;
    for (size_t i = first; i < last; ++i) {
        const Glyph& g = glyphs[i];
        const GlyphStyle& style = styles.at(g.begin);
        // Compares styles rather than segments, so a range edge that changes nothing visible does
        // not split a run.
        if (!line.runs.empty() && line.runs.back().style == style) {
            line.runs.back().end = g.end;
            line.runs.back().width += g.advance;
        } else {
            line.runs.push_back({g.begin, g.end, line.width, g.advance, style});
        }
        line.width += g.advance;
    }
    return line;
}

struct Break {
    size_t lineEnd;  // glyphs of the line end here (exclusive)
    size_t next;     // the next line starts here
};

Break findBreak(const std::vector<Glyph>& glyphs, size_t first, float wrapWidth) {
    // A value no glyph index or end position can take, meaning no word has ended on this line yet.
    const size_t none = glyphs.size() + 1;
    size_t lastWordEnd = none;
    float x = 0;
    for (size_t j = first; j < glyphs.size(); ++j) {
        const Glyph& g = glyphs[j];
        if (g.codePoint == '\n') return {j, j + 1};
        if (isBlank(g)) {
            // Blanks never cause a wrap themselves. With width 50 and advances of 10, "abc def"
            // overflows at e and breaks after c, and the next line starts at d.
            if (j > first && !isBlank(glyphs[j - 1])) lastWordEnd = j;
        } else if (wrapWidth > 0 && j > first && x + g.advance > wrapWidth) {
            // Because j is past first, the line keeps at least one glyph, so layout advances even
            // when a single glyph is wider than the line.
            if (lastWordEnd == none) return {j, j};
            // The skip needs no bounds check: glyph j is not blank and stops it at the latest.
            size_t next = lastWordEnd;
            while (isBlank(glyphs[next])) ++next;
            return {lastWordEnd, next};
        }
        x += g.advance;
    }
    return {glyphs.size(), glyphs.size()};
}

}  // namespace

std::vector<Line> layout(std::string_view text, const std::vector<StyledRange>& ranges, const Options& options,
                         const GlyphAdvance& advance) {
    const auto glyphs = decode(text, advance);
    const auto segments = segment(static_cast<int>(text.size()), ranges, options);
    StyleCursor styles{segments};
    std::vector<Line> lines;
    size_t first = 0;
    // The body runs before the end test, so empty text still yields one line without runs.
    while (true) {
        const Break b = findBreak(glyphs, first, options.wrapWidth);
        lines.push_back(buildLine(glyphs, first, b.lineEnd, styles));
        if (b.next >= glyphs.size()) break;  // a wrap always leaves glyphs for the next line
        first = b.next;
    }
    return lines;
}

}  // namespace text_layout
