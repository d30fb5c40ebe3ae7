// The name generator over an arbitrary "name_gen.json": a content error may throw, nothing may crash.
#include <exception>

#include "content/content.h"
#include "fuzz_support.h"
#include "names/name_gen.h"

namespace {

void clearSyllables() {
    for (auto* list : {&name_gen::start_syllables_first, &name_gen::middle_syllables_first,
                       &name_gen::end_syllables_first, &name_gen::start_syllables_last,
                       &name_gen::middle_syllables_last, &name_gen::end_syllables_last}) {
        list->clear();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namegenJSON = json::parse(fuzzing::text(data, size), nullptr, false);
    if (namegenJSON.is_discarded()) return 0;
    clearSyllables();
    try {
        name_gen::init();
    } catch (const std::exception&) {
        return 0;
    }
    for (int i = 0; i < 4; ++i) name_gen::generateFullName();
    return 0;
}
