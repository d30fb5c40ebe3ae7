// Colours by name from the colour table, as raylib values.
#pragma once

#include <string>

#include "core/raylib_types.h"

namespace util {

Color getColor(std::string colorName);  // transparent black, and an error line, when unknown
unsigned char toUnsignedChar(std::string value);  // decimal, reduced modulo 256

}  // namespace util
