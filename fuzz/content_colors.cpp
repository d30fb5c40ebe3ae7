// Colours (colors.json) from memory: the colour table and the checker's rule.
#include "content_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    colorsMap.clear();
    fuzzing::contentFile(fuzzing::text(data, size), "raws/en/colors.json", content_check::checkColors, {},
                         [](const json& document) { init::loadColors(document, "raws/en/colors.json"); });
    return 0;
}
