// Synonyms (eng_synonyms.json) from memory: the checker's rule, then a draw for every word,
// which must give a synonym or "ERROR" and never throw.
#include "content_fuzz.h"
#include "services/synonyms.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::contentFile(fuzzing::text(data, size), "raws/en/eng_synonyms.json", content_check::checkThesaurus, {},
                         [](const json& document) {
                             thesaurusJSON = document;
                             if (!thesaurusJSON.is_object()) return;
                             for (const auto& [word, synonyms] : thesaurusJSON.items()) util::getRandomSynonymFor(word);
                         });
    return 0;
}
