#include "services/synonyms.h"

#include <stdexcept>

#include <spdlog/spdlog.h>

#include "content/content.h"
#include "services/random.h"

namespace util {

std::string getRandomSynonymFor(const std::string& word) {
    try {
        const auto& synonyms = thesaurusJSON.at(word);
        // An empty list has no index to draw, so it is refused before the draw.
        if (synonyms.empty()) throw std::out_of_range("no synonyms listed");
        const auto index = rng::uniformInt(0, static_cast<int>(synonyms.size()) - 1);
        return synonyms.at(static_cast<std::size_t>(index)).get<std::string>();
    } catch (const std::exception& e) {
        SPDLOG_ERROR("Synonym processing error for {}: {}", word, e.what());
        return "ERROR";
    }
}

}  // namespace util
