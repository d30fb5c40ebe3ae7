/*
 * Builds names by gluing random syllables from six shared lists, three for the first name and
 * three for the last. init fills the lists from the content document, so it has to run before
 * generateFullName, and a reload calls clearSyllables first because loading only appends. Each
 * syllable takes one draw from the shared random generator, so making a name also shifts the
 * results of later draws.
 */
#include "names/name_gen.h"

#include <cctype>
#include <stdexcept>

#include <spdlog/spdlog.h>

#include "content/content.h"
#include "services/random.h"

namespace name_gen {

std::vector<std::string> start_syllables_first;
std::vector<std::string> middle_syllables_first;
std::vector<std::string> end_syllables_first;
std::vector<std::string> start_syllables_last;
std::vector<std::string> middle_syllables_last;
std::vector<std::string> end_syllables_last;

namespace {

// A draw from an empty list has no valid index, so such a list is refused with the file loaded.
void loadList(const char* key, std::vector<std::string>& list) {
    // at throws when the key is missing, so an absent list stops the load just as an empty one
    // does.
    auto& node = namegenJSON.at(key);
    if (node.empty()) throw std::runtime_error(std::string("name_gen.json: ") + key + " has no syllables");
    loadSyllables(node, list);
}

// An empty list (only possible when a caller builds its own) gives an empty syllable without a draw.
const std::string& drawSyllable(const std::vector<std::string>& syllables) {
    // Static because the function returns a reference, which has to outlive the call.
    static const std::string none;
    if (syllables.empty()) {
        SPDLOG_ERROR("Empty syllable list in name generation");
        return none;
    }
    // uniformInt includes both ends, hence the - 1: four syllables draw an index from 0 to 3.
    return syllables[static_cast<std::size_t>(rng::uniformInt(0, static_cast<int>(syllables.size()) - 1))];
}

}  // namespace

void clearSyllables() {
    for (auto* list : {&start_syllables_first, &middle_syllables_first, &end_syllables_first, &start_syllables_last,
                       &middle_syllables_last, &end_syllables_last}) {
        list->clear();
    }
}

void init() {
    loadList("start_syllables_first", start_syllables_first);
    loadList("middle_syllables_first", middle_syllables_first);
    loadList("end_syllables_first", end_syllables_first);
    loadList("start_syllables_last", start_syllables_last);
    loadList("middle_syllables_last", middle_syllables_last);
    loadList("end_syllables_last", end_syllables_last);
}

void loadSyllables(nlohmann::json& arrayNode, std::vector<std::string>& listToLoadInto) {
    // get throws on an entry that is not a string; the entries before it stay in the list.
    for (const auto& syllable : arrayNode) listToLoadInto.push_back(syllable.get<std::string>());
}

std::string generateName(const std::vector<std::string>& start_syllables,
                         const std::vector<std::string>& middle_syllables,
                         const std::vector<std::string>& end_syllables) {
    // Separate statements fix the order of the draws. Inside a single + expression the compiler
    // could choose the order, and one seed could give different names.
    std::string name = drawSyllable(start_syllables);
    name += drawSyllable(middle_syllables);
    name += drawSyllable(end_syllables);
    capitalizeFirstLetter(name);
    return name;
}

void capitalizeFirstLetter(std::string& name) {
    // toupper is undefined for negative values, which a plain char can hold, hence the cast.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
}

std::string generateFullName() {
    const auto first = generateName(start_syllables_first, middle_syllables_first, end_syllables_first);
    const auto last = generateName(start_syllables_last, middle_syllables_last, end_syllables_last);
    return first + " " + last;
}

}  // namespace name_gen
