// Checks of the configuration and of the plain word and number files: the calendar,
// the name syllables and the thesaurus.
#include <cstdint>
#include <limits>
#include <utility>

#include <fmt/format.h>

#include "content/content_check_files.h"
#include "content/font_file.h"
#include "content/gui_settings.h"
#include "content/world_settings.h"

namespace content_check {
namespace {

// The keys of each kind of object, so a misspelt one is reported rather than ignored.
const std::vector<std::string> timeKeys = {"tick_in_seconds", "day_in_ticks", "calendar"};
const std::vector<std::string> monthKeys = {"name", "season", "days_in_month"};
// checkNameSyllables uses this list both as the permitted keys and as the required ones, so adding
// a key here makes every names file without it faulty.
const std::vector<std::string> syllableKeys = {"start_syllables_first", "middle_syllables_first", "end_syllables_first",
                                               "start_syllables_last",  "middle_syllables_last",  "end_syllables_last"};

const std::vector<std::string> configKeys = {"game_language", "seed",  "render_data",          "world_data",
                                             "population",    "fonts", "global_tick_settings", "gui",
                                             "watch_content"};
const std::vector<std::string> renderKeys = {"screen", "game_world_viewport"};
const std::vector<std::string> sizeKeys = {"width", "height"};
const std::vector<std::string> tickKeys = {"ai_tick_rate_seconds"};

// A size or count the game divides by or indexes with: an integer from 1 to the largest int.
void requireAtLeastOne(const FileChecker& file, const json& parent, const Path& path, const std::string& key) {
    const json* value = file.require(parent, path, key, Kind::INTEGER);
    if (!value) return;
    constexpr auto most = std::numeric_limits<int>::max();
    // A value stored as unsigned is compared as unsigned, because one above the signed 64-bit
    // range would turn negative when read as signed and be reported as below 1. So 3000000000 is
    // correctly found to be above 2147483647.
    const bool above = value->is_number_unsigned() ? value->get<std::uint64_t>() > most : value->get<std::int64_t>() > most;
    if (above) {
        file.report(path / key, fmt::format("{} is above {}", value->dump(), most));
    } else if (value->get<std::int64_t>() < 1) {
        // Reading as signed is sound at this point, since larger values were caught above. Both 0
        // and -5 end up here.
        file.report(path / key, fmt::format("{} is below 1", value->dump()));
    }
}

// The window and the viewport are drawn into textures, which the graphics cards the game runs on
// hold up to this many pixels a side: a larger one leaves the window black.
constexpr std::int64_t largestTextureSide = 8192;
// The game's own windows (the log, the Fights list, a body-status window) fit on a screen this large.
constexpr std::int64_t smallestScreenWidth = 320;
constexpr std::int64_t smallestScreenHeight = 240;

struct SizeBounds {
    std::int64_t leastWidth;
    std::int64_t leastHeight;
    const char* leastWhy;
};

// An integer from 1 to the largest int, read without wrapping.
bool positiveInteger(const json& parent, const char* key) {
    // Answers without reporting, unlike requireAtLeastOne, so that checkWorldSettings can ask
    // again about a size whose fault is already reported.
    if (!parent.contains(key) || !parent.at(key).is_number_integer()) return false;
    const auto& value = parent.at(key);
    constexpr auto most = static_cast<std::uint64_t>(std::numeric_limits<int>::max());
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() >= 1 && value.get<std::uint64_t>() <= most;
    // The JSON parser stores numbers written without a minus sign as unsigned, so parsed text gets
    // this far only with a minus sign, and the upper limit needs no test here.
    return value.get<std::int64_t>() >= 1;
}

// A side that is a usable int (requireAtLeastOne reports one that is not) within the bounds.
void checkSide(const FileChecker& file, const json& size, const Path& path, const char* key, std::int64_t least,
               const SizeBounds& bounds) {
    if (!positiveInteger(size, key)) return;
    const auto side = size.at(key).get<std::int64_t>();
    if (side > largestTextureSide) {
        file.report(path / key, fmt::format("{} is above {}, the most pixels a side the graphics card's textures hold "
                                            "(the window would stay black)",
                                            side, largestTextureSide));
    } else if (side < least) {
        file.report(path / key, fmt::format("{} is below {}, {}", side, least, bounds.leastWhy));
    }
}

void checkSize(const FileChecker& file, const json& parent, const Path& path, const std::string& key,
               const SizeBounds& bounds) {
    if (const json* size = file.require(parent, path, key, Kind::OBJECT)) {
        requireAtLeastOne(file, *size, path / key, "width");
        requireAtLeastOne(file, *size, path / key, "height");
        checkSide(file, *size, path / key, "width", bounds.leastWidth, bounds);
        checkSide(file, *size, path / key, "height", bounds.leastHeight, bounds);
    }
}

void checkSeed(const FileChecker& file, const json& config) {
    const json* seed = file.require(config, Path{}, "seed", Kind::UNSIGNED);
    // The kind check lets through unsigned values of up to 64 bits, so the width is tested
    // separately: 4294967295 passes and 4294967296 is reported.
    if (seed && seed->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        file.report(Path{"/seed"}, fmt::format("{} does not fit 32 bits", seed->dump()));
    }
}

// The GUI library stops the program on a font file it cannot read, so each is decoded here.
void checkFontFile(const FileChecker& file, const json& fonts, const std::string& key) {
    const json* path = file.require(fonts, Path{"/fonts"}, key, Kind::STRING);
    if (!path) return;
    // The fault text completes the sentence begun in the message, so its wording has to read on
    // after the font file's path.
    if (const auto fault = font_file::fault(path->get<std::string>())) {
        file.report(Path{"/fonts"} / key, fmt::format("font file {} {}", path->dump(), *fault));
    }
}

// Text taller than a window cannot show a line; larger glyphs also overflow the GUI's font atlas
// (each size is rasterised for every glyph of the language's range, thousands for Korean).
constexpr double smallestFontSize = 6;
// Both limits are themselves allowed: 6 and 48 pass, while 5.5 and 48.5 are reported.
constexpr double largestFontSize = 48;

// The language is null when "game_language" was not usable; then only the English font is checked.
// The other keys of "fonts" are language codes, so they are not held against a fixed list.
void checkFonts(const FileChecker& file, const json& config, const json* language) {
    const json* fonts = file.require(config, Path{}, "fonts", Kind::OBJECT);
    if (!fonts) return;
    checkFontFile(file, *fonts, "en");
    // English was checked just above, so it is skipped here to keep a bad English font from being
    // reported twice.
    if (language && *language != "en") checkFontFile(file, *fonts, language->get<std::string>());
    const json* size = file.require(*fonts, Path{"/fonts"}, "default_size", Kind::NUMBER);
    if (size && !(size->get<double>() >= smallestFontSize && size->get<double>() <= largestFontSize)) {
        file.report(Path{"/fonts/default_size"},
                    fmt::format("font size {} is outside {} to {} pixels, the sizes the windows and the GUI's font "
                                "atlas hold",
                                size->dump(), smallestFontSize, largestFontSize));
    }
}

void checkMonth(const FileChecker& file, const json& month, const Path& path) {
    if (!file.expect(month, path, Kind::OBJECT)) return;
    file.onlyKnownKeys(month, path, monthKeys);
    requireAtLeastOne(file, month, path, "days_in_month");
    file.require(month, path, "name", Kind::STRING);
    file.require(month, path, "season", Kind::STRING);
}

// The generator, cave, population and size rules are the start-up's own; they run once the
// sizes themselves are usable, so a bad size is reported once.
void checkWorldSettings(const FileChecker& file, const json& config, const json& world) {
    if (!positiveInteger(world, "width") || !positiveInteger(world, "height")) return;
    // Each fault arrives with the JSON pointer of the setting it concerns, which becomes the path
    // of the report. The whole configuration is passed, not just the world section, because the
    // rules also cover settings outside it.
    for (const auto& [pointer, fault] : init::worldSettingFaults(config, init::availableMemoryBytes())) {
        file.report(Path{pointer}, fault);
    }
}

void checkRender(const FileChecker& file, const json& config) {
    const json* render = file.require(config, Path{}, "render_data", Kind::OBJECT);
    if (!render) return;
    file.onlyKnownKeys(*render, Path{"/render_data"}, renderKeys);
    const SizeBounds screen{smallestScreenWidth, smallestScreenHeight, "the smallest window the game's own windows fit in"};
    const SizeBounds viewport{1, 1, ""};
    for (const auto& [key, bounds] : {std::pair{"screen", screen}, std::pair{"game_world_viewport", viewport}}) {
        checkSize(file, *render, Path{"/render_data"}, key, bounds);
        if (render->contains(key)) file.onlyKnownKeys(render->at(key), Path{"/render_data"} / key, sizeKeys);
    }
}

void checkWorld(const FileChecker& file, const json& config) {
    const json* world = file.require(config, Path{}, "world_data", Kind::OBJECT);
    if (!world) return;
    file.onlyKnownKeys(*world, Path{"/world_data"}, init::worldDataKeys);
    if (world->contains("cave")) file.onlyKnownKeys(world->at("cave"), Path{"/world_data/cave"}, init::caveKeys);
    // The two sizes are reported here first; checkWorldSettings then stays silent if either is
    // bad, and the rules that build on them wait until both are right.
    requireAtLeastOne(file, *world, Path{"/world_data"}, "width");
    requireAtLeastOne(file, *world, Path{"/world_data"}, "height");
    checkWorldSettings(file, config, *world);
}

void checkTicks(const FileChecker& file, const json& config) {
    const json* ticks = file.require(config, Path{}, "global_tick_settings", Kind::OBJECT);
    if (!ticks) return;
    file.onlyKnownKeys(*ticks, Path{"/global_tick_settings"}, tickKeys);
    const json* rate = file.require(*ticks, Path{"/global_tick_settings"}, "ai_tick_rate_seconds", Kind::NUMBER);
    // Fractions are allowed, so 0.25 passes, while 0 and negative rates are reported.
    if (rate && rate->get<double>() <= 0) {
        file.report(Path{"/global_tick_settings/ai_tick_rate_seconds"}, "a tick must last more than 0 seconds");
    }
}

void checkGui(const FileChecker& file, const json& config) {
    if (const json* gui = file.optional(config, Path{}, "gui", Kind::OBJECT)) {
        file.onlyKnownKeys(*gui, Path{"/gui"}, init::guiKeys);
        for (const auto& [pointer, fault] : init::guiSettingFaults(config)) file.report(Path{pointer}, fault);
    }
}

}  // namespace

std::optional<std::string> checkConfig(const FileChecker& file, const json& config) {
    if (!file.expect(config, Path{}, Kind::OBJECT)) return std::nullopt;
    file.onlyKnownKeys(config, Path{}, configKeys);
    const json* language = file.require(config, Path{}, "game_language", Kind::STRING);
    checkRender(file, config);
    checkWorld(file, config);
    if (config.contains("population")) file.onlyKnownKeys(config.at("population"), Path{"/population"}, init::populationKeys);
    checkSeed(file, config);
    checkFonts(file, config, language);
    checkTicks(file, config);
    checkGui(file, config);
    file.optional(config, Path{}, "watch_content", Kind::BOOLEAN);
    if (!language) return std::nullopt;
    return language->get<std::string>();
}

// The clock looks months up by their decimal number, 1 to the number of entries.
void checkCalendar(const FileChecker& file, const json& time, const ContentIndex&) {
    if (!file.expect(time, Path{}, Kind::OBJECT)) return;
    file.onlyKnownKeys(time, Path{}, timeKeys);
    const json* tick = file.require(time, Path{}, "tick_in_seconds", Kind::NUMBER);
    if (tick && tick->get<double>() <= 0) file.report(Path{"/tick_in_seconds"}, "a tick must last more than 0 seconds");
    requireAtLeastOne(file, time, Path{}, "day_in_ticks");
    const json* calendar = file.require(time, Path{}, "calendar", Kind::OBJECT);
    if (!calendar) return;
    if (calendar->empty()) file.report(Path{"/calendar"}, "a year needs at least one month");
    // Counts through the expected numbers instead of the keys present. With the keys "1", "2" and
    // "4" the size is 3, so "3" is reported missing. A stray key raises the count in the same way,
    // so it always shows up as a gap. An empty calendar skips the loop.
    for (std::size_t month = 1; month <= calendar->size(); ++month) {
        const auto key = std::to_string(month);
        if (!calendar->contains(key)) {
            file.report(Path{"/calendar"},
                        fmt::format("month \"{}\" missing; months are numbered 1 to {}", key, calendar->size()));
            continue;
        }
        checkMonth(file, calendar->at(key), Path{"/calendar"} / key);
    }
}

void checkNameSyllables(const FileChecker& file, const json& names, const ContentIndex&) {
    if (!file.expect(names, Path{}, Kind::OBJECT)) return;
    file.onlyKnownKeys(names, Path{}, syllableKeys);
    // Goes through the expected keys and not those in the file, so a list that is absent is
    // noticed as well.
    for (const auto& key : syllableKeys) file.requireList(names, Path{}, key, Kind::STRING);
}

void checkThesaurus(const FileChecker& file, const json& thesaurus, const ContentIndex&) {
    if (!file.expect(thesaurus, Path{}, Kind::OBJECT)) return;
    // The keys are free words, so there is no list of known ones; each entry only has to hold a
    // list of strings. An empty thesaurus passes.
    for (const auto& entry : thesaurus.items()) file.requireList(thesaurus, Path{}, entry.key(), Kind::STRING);
}

}  // namespace content_check
