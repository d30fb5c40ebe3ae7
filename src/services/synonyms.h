// Word variety for prose: a random synonym from the thesaurus content file.
#pragma once

#include <string>

namespace util {

// One synonym of the word, drawn uniformly; "ERROR" (and an error line) when the word
// is missing, has no synonyms or holds something other than text.
std::string getRandomSynonymFor(const std::string& word);

}  // namespace util
