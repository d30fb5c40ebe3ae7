/*
 * Generates a cave system and paints it in layers: rock everywhere, then each cave in its tint,
 * then the corridors. The map size has to be set before the caves are built, and they are built
 * before they are joined. A failed join is only reported in the printed line, and the picture is
 * still drawn.
 */
#include <fmt/format.h>

#include "pictures.h"
#include "worldgen/cave_generator.h"

namespace worldviz {

namespace {

constexpr Rgb rock{38, 32, 30};
constexpr Rgb corridor{230, 200, 90};

// Neighbouring caves get clearly different tints.
Rgb caveTint(std::size_t index) {
    static const std::vector<Rgb> tints{{96, 160, 200}, {120, 190, 120}, {190, 140, 200},
                                        {210, 150, 110}, {110, 190, 190}, {170, 170, 110}};
    // The tints repeat after six, so cave 6 looks like cave 0.
    return tints[index % tints.size()];
}

}  // namespace

RgbImage caveMap(int width, int height, int scale) {
    CaveGenerator generator;
    generator.mapSize = {width, height};
    const int found = generator.build();
    const bool joined = generator.connect_caves();
    fmt::print("caves: {} kept, {}, {} corridor cells\n", found, joined ? "all joined" : "NOT all joined",
               generator.corridors.size());

    RgbImage image(width * scale, height * scale, rock);
    for (std::size_t i = 0; i < generator.caves.size(); ++i) {
        for (const glm::vec2 cell : generator.caves[i]) {
            image.fillCell(static_cast<int>(cell.x), static_cast<int>(cell.y), scale, caveTint(i));
        }
    }
    // Drawn last so that a corridor stays visible where it shares cells with a cave.
    for (const glm::vec2 cell : generator.corridors) {
        image.fillCell(static_cast<int>(cell.x), static_cast<int>(cell.y), scale, corridor);
    }
    return image;
}

}  // namespace worldviz
