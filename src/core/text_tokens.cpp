/*
 * Expands a template with one replacement pass per token over a working copy.
 */
#include "core/text_tokens.h"

#include <boost/algorithm/string/replace.hpp>

namespace util {

std::string replaceAllTokensInString(const std::string& templateStr, const std::map<std::string, std::string>& tokens) {
    std::string text = templateStr;
    // A value that contains a later token is expanded by that token's pass.
    for (const auto& [token, value] : tokens) boost::replace_all(text, token, value);
    return text;
}

}  // namespace util
