/*
 * Looks up a colour by name in colorsMap and turns its "r", "g" and "b" strings into an opaque
 * raylib colour, so the table must be loaded before the first call.
 */
#include "content/colors.h"

#include <cctype>
#include <cstdlib>

#include <spdlog/spdlog.h>

#include "content/content.h"

namespace util {

Color getColor(std::string colorName) {
    // Colour names are ASCII; the locale-aware upper-casing cost more than the look-up itself.
    for (auto& c : colorName) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto found = colorsMap.find(colorName);
    if (found == colorsMap.end()) {
        SPDLOG_ERROR("getColor() - Color name \"{}\" not found in colorsMap. Check for typos or incorrect cases.",
                     colorName);
        return {0, 0, 0, 0};
    }
    const auto& entry = found->second;
    return {toUnsignedChar(entry.at("r").get<std::string>()), toUnsignedChar(entry.at("g").get<std::string>()),
            toUnsignedChar(entry.at("b").get<std::string>()), 255};
}

unsigned char toUnsignedChar(std::string value) {
    // strtoll gives 0 for text with no leading number. The remainder then wraps: "300" becomes 44
    // and "-1" becomes 255.
    const long long parsed = std::strtoll(value.c_str(), nullptr, 10);
    return static_cast<unsigned char>(static_cast<unsigned long long>(parsed) % 256u);
}

}  // namespace util
