// Names (name_gen.json) from memory: the checker's rule, then the syllable lists and a
// drawn name when the checker found nothing.
#include "content_fuzz.h"
#include "names/name_gen.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = "raws/en/name_gen.json";
    json document;
    try {
        document = init::parseJSONText(fuzzing::text(data, size), path);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::vector<content_check::Problem> problems;
    content_check::checkNameSyllables(content_check::FileChecker(path, problems), document, {});
    if (!problems.empty()) return 0;
    name_gen::clearSyllables();
    namegenJSON = document;
    name_gen::init();
    fuzzing::require(!name_gen::generateFullName().empty());
    return 0;
}
