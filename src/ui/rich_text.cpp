/*
 * Turns tagged prose into plain text plus colour ranges. The offsets count bytes of the output,
 * not the input: "a[color:0:255:0]bc[/color]d" becomes "abcd" with the range [1, 3).
 */
#include "ui/rich_text.h"

#include <algorithm>

#include <boost/regex.hpp>

namespace util {
namespace {

// Components above 255 (or too long to parse) are clamped to 255.
int colorComponent(const std::string& digits) {
    const auto firstNonZero = digits.find_first_not_of('0');
    if (firstNonZero == std::string::npos) return 0;
    // Leading zeros are gone by now, so "0255" stays 255, while "1000" stops here and stoi never
    // sees a number too long for an int.
    if (digits.size() - firstNonZero > 3) return 255;
    return std::min(255, std::stoi(digits.substr(firstNonZero)));
}

}  // namespace

TextLogEntry processText(const std::string& input) {
    // The lazy `.*?` ends at the nearest closing tag, so two pairs on one line stay separate.
    static const boost::regex tagPair{R"(\[color:(\d+):(\d+):(\d+)\](.*?)\[/color\])"};
    TextLogEntry entry;
    auto readFrom = input.cbegin();
    for (boost::sregex_iterator it{input.cbegin(), input.cend(), tagPair}, end; it != end; ++it) {
        const auto& match = *it;
        entry.text.append(readFrom, match[0].first);
        const int start = static_cast<int>(entry.text.size());
        entry.text.append(match[4].first, match[4].second);
        entry.colorRanges.emplace_back(start, static_cast<int>(entry.text.size()));
        entry.colors.emplace_back(colorComponent(match[1].str()), colorComponent(match[2].str()),
                                  colorComponent(match[3].str()), 255);
        readFrom = match[0].second;
    }
    // Without a match this copies the whole input.
    entry.text.append(readFrom, input.cend());
    return entry;
}

}  // namespace util
