// Random two-part creature names, each part glued from a start, a middle and an end
// syllable of the name-generation content file.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace name_gen {

extern std::vector<std::string> start_syllables_first;
extern std::vector<std::string> middle_syllables_first;
extern std::vector<std::string> end_syllables_first;
extern std::vector<std::string> start_syllables_last;
extern std::vector<std::string> middle_syllables_last;
extern std::vector<std::string> end_syllables_last;

// Appends the six lists from the loaded content; it never clears them first.
void init();
// Empties the six lists, for loading them again.
void clearSyllables();
void loadSyllables(nlohmann::json& arrayNode, std::vector<std::string>& listToLoadInto);

// Three draws, start then middle then end; the result starts with a capital.
std::string generateName(const std::vector<std::string>& start_syllables,
                         const std::vector<std::string>& middle_syllables,
                         const std::vector<std::string>& end_syllables);
void capitalizeFirstLetter(std::string& name);
std::string generateFullName();

}  // namespace name_gen
