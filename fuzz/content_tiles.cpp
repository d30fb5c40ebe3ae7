// Tile definitions (environment.json) from memory: the tile table and the checker's rule.
#include "content_fuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    environmentTilesMap.clear();
    fuzzing::contentFile(fuzzing::text(data, size), "raws/en/environment.json", content_check::checkTiles, {},
                         [](const json& document) { init::loadTileDefinitions(document, "raws/en/environment.json"); });
    return 0;
}
