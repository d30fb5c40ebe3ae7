// Text put into HTML pages (the saved log, the arena's comparison page) with its markup characters escaped.
#pragma once

#include <string>
#include <string_view>

namespace util {

std::string escapeHtml(std::string_view text);

}  // namespace util
