// The name generator over an arbitrary "name_gen.json": a content error may throw, nothing may crash.
#include <exception>

#include "content/content.h"
#include "fuzz_support.h"
#include "names/name_gen.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namegenJSON = json::parse(fuzzing::text(data, size), nullptr, false);
    if (namegenJSON.is_discarded()) return 0;
    name_gen::clearSyllables();
    try {
        name_gen::init();
    } catch (const std::exception&) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) name_gen::generateFullName();
    return 0;
}
