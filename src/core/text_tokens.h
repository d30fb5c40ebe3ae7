// Token substitution for text templates: "[TOKEN]" words replaced from a token map.
#pragma once

#include <map>
#include <string>

namespace util {

// Every occurrence of each token, tokens taken in ascending order of their text; a token
// missing from the map stays as written.
std::string replaceAllTokensInString(const std::string& templateStr, const std::map<std::string, std::string>& tokens);

}  // namespace util
