// Animations (animations.json) from memory, over a small palette and atlas loaded once.
#include "content_fuzz.h"

namespace {

// Filled once at start-up, then handed to the checker with every input.
content_check::ContentIndex known;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    const auto colors = json::parse(R"([{"name": "STEAM_LORDS_PALETTE_a0b9ba", "r": "160", "g": "185", "b": "186"},
                                        {"name": "BLACK", "r": "0", "g": "0", "b": "0"}])");
    json frames = json::array();
    // Sixteen 20x20 cells in one row: cell 3 is "cp437_20x20-3.png" at x 60.
    for (int cell = 0; cell < 16; ++cell) {
        frames.push_back({{"filename", "cp437_20x20-" + std::to_string(cell) + ".png"},
                          {"frame", {{"x", cell * 20}, {"y", 0}, {"w", 20}, {"h", 20}}}});
    }
    const json atlas{{"frames", frames}};
    // The same two documents feed the game's tables and the checker's index, so loader and checker
    // know the same colours and cells.
    init::loadColors(colors, "colors.json");
    init::loadSpriteFrames(atlas, "cp437_20x20_sprites.json");
    content_check::indexColors(colors, known);
    content_check::indexAtlasCells(atlas, known);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Entries from the previous input must not affect this one, or a failure might not repeat from
    // its input alone.
    animationsMap.clear();
    fuzzing::contentFile(fuzzing::text(data, size), "graphics/animations.json", content_check::checkAnimations, known,
                         [](const json& document) { init::loadAnimations(document, "graphics/animations.json"); });
    return 0;
}
