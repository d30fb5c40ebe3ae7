#include "services/synonyms.h"

#include <stdexcept>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "content/content.h"
#include "core/draw_trace.h"
#include "services/random.h"

namespace util {
namespace {

// The list consulted is the word's entry of the thesaurus; its length sets the draw's range.
void noteSynonym(trace::Recorder& recorder, const std::string& word, const json& synonyms, int index) {
    std::vector<std::string> candidates;
    for (const auto& synonym : synonyms) candidates.push_back(synonym.is_string() ? synonym.get<std::string>() : synonym.dump());
    auto& draw = recorder.add(trace::Decision::SYNONYM, {}, word, index);
    trace::notePick(draw, candidates);
    draw.consulted.push_back({init::rawsFolder() + "eng_synonyms.json:" + (json::json_pointer{} / word).to_string(),
                              "synonyms listed", static_cast<double>(candidates.size()), 0});
}

}  // namespace

std::string getRandomSynonymFor(const std::string& word) {
    try {
        const auto& synonyms = thesaurusJSON.at(word);
        // An empty list has no index to draw, so it is refused before the draw.
        if (synonyms.empty()) throw std::out_of_range("no synonyms listed");
        const auto index = rng::uniformInt(0, static_cast<int>(synonyms.size()) - 1);
        if (auto* r = trace::recorder()) noteSynonym(*r, word, synonyms, index);
        return synonyms.at(static_cast<std::size_t>(index)).get<std::string>();
    } catch (const std::exception& e) {
        SPDLOG_ERROR("Synonym processing error for {}: {}", word, e.what());
        return "ERROR";
    }
}

}  // namespace util
