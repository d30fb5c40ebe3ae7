// The sprite tables from memory: the first byte picks the atlas frames or the CP437
// character mappings, the rest is that file's text.
#include "content_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    spriteDrawFrames.clear();
    spriteNumberToCP437_char_and_UTF16.clear();
    CP437_charToSpriteNumber.clear();
    const auto text = fuzzing::text(data + 1, size - 1);
    if (fuzzing::pick(data, 2) == 0) {
        fuzzing::contentFile(text, "graphics/cp437_20x20_sprites.json", content_check::checkAtlasFrames, {},
                             [](const json& document) {
                                 init::loadSpriteFrames(document, "graphics/cp437_20x20_sprites.json");
                             });
    } else {
        fuzzing::contentFile(text, "graphics/cp437_mappings.json", content_check::checkCharacterMappings, {},
                             [](const json& document) {
                                 init::loadCharacterMaps(document, "graphics/cp437_mappings.json");
                             });
    }
    return 0;
}
