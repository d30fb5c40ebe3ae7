// The Unicode code point of every code page 437 glyph, indexed by its CP437 code.
#pragma once

#include <array>

namespace atlas {

extern const std::array<char32_t, 256> cp437CodePoints;

}  // namespace atlas
