// Checks of the configuration and of the plain word and number files: the calendar,
// the name syllables and the thesaurus.
#include <cstdint>
#include <limits>

#include <fmt/format.h>

#include "content/content_check_files.h"
#include "content/world_settings.h"

namespace content_check {
namespace {

// A size or count the game divides by or indexes with: an integer of at least 1.
void requireAtLeastOne(const FileChecker& file, const json& parent, const Path& path, const std::string& key) {
    const json* value = file.require(parent, path, key, Kind::INTEGER);
    if (value && value->get<std::int64_t>() < 1) file.report(path / key, fmt::format("{} is below 1", value->dump()));
}

void checkSize(const FileChecker& file, const json& parent, const Path& path, const std::string& key) {
    if (const json* size = file.require(parent, path, key, Kind::OBJECT)) {
        requireAtLeastOne(file, *size, path / key, "width");
        requireAtLeastOne(file, *size, path / key, "height");
    }
}

void checkSeed(const FileChecker& file, const json& config) {
    const json* seed = file.require(config, Path{}, "seed", Kind::UNSIGNED);
    if (seed && seed->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        file.report(Path{"/seed"}, fmt::format("{} does not fit 32 bits", seed->dump()));
    }
}

void checkFonts(const FileChecker& file, const json& config, const json* language) {
    const json* fonts = file.require(config, Path{}, "fonts", Kind::OBJECT);
    if (!fonts) return;
    file.require(*fonts, Path{"/fonts"}, "en", Kind::STRING);
    if (language) file.require(*fonts, Path{"/fonts"}, language->get<std::string>(), Kind::STRING);
    const json* size = file.require(*fonts, Path{"/fonts"}, "default_size", Kind::NUMBER);
    if (size && size->get<double>() <= 0) file.report(Path{"/fonts/default_size"}, "font size must be above 0");
}

void checkMonth(const FileChecker& file, const json& month, const Path& path) {
    if (!file.expect(month, path, Kind::OBJECT)) return;
    requireAtLeastOne(file, month, path, "days_in_month");
    file.require(month, path, "name", Kind::STRING);
    file.require(month, path, "season", Kind::STRING);
}

bool positiveInteger(const json& parent, const char* key) {
    return parent.contains(key) && parent.at(key).is_number_integer() && parent.at(key).get<std::int64_t>() >= 1;
}

// The generator, cave, population and size rules are the start-up's own; they run once the
// sizes themselves are usable, so a bad size is reported once.
void checkWorldSettings(const FileChecker& file, const json& config, const json& world) {
    if (!positiveInteger(world, "width") || !positiveInteger(world, "height")) return;
    try {
        init::worldSettings(config, init::availableMemoryBytes());
    } catch (const std::exception& e) {
        const std::string prefix = "config.json: ";
        std::string message = e.what();
        if (message.starts_with(prefix)) message.erase(0, prefix.size());
        file.report(Path{}, message);
    }
}

}  // namespace

std::optional<std::string> checkConfig(const FileChecker& file, const json& config) {
    if (!file.expect(config, Path{}, Kind::OBJECT)) return std::nullopt;
    const json* language = file.require(config, Path{}, "game_language", Kind::STRING);
    if (const json* render = file.require(config, Path{}, "render_data", Kind::OBJECT)) {
        checkSize(file, *render, Path{"/render_data"}, "screen");
        checkSize(file, *render, Path{"/render_data"}, "game_world_viewport");
    }
    if (const json* world = file.require(config, Path{}, "world_data", Kind::OBJECT)) {
        requireAtLeastOne(file, *world, Path{"/world_data"}, "width");
        requireAtLeastOne(file, *world, Path{"/world_data"}, "height");
        checkWorldSettings(file, config, *world);
    }
    checkSeed(file, config);
    checkFonts(file, config, language);
    if (const json* ticks = file.require(config, Path{}, "global_tick_settings", Kind::OBJECT)) {
        file.require(*ticks, Path{"/global_tick_settings"}, "ai_tick_rate_seconds", Kind::NUMBER);
    }
    if (!language) return std::nullopt;
    return language->get<std::string>();
}

// The clock looks months up by their decimal number, 1 to the number of entries.
void checkCalendar(const FileChecker& file, const json& time, const ContentIndex&) {
    if (!file.expect(time, Path{}, Kind::OBJECT)) return;
    const json* tick = file.require(time, Path{}, "tick_in_seconds", Kind::NUMBER);
    if (tick && tick->get<double>() <= 0) file.report(Path{"/tick_in_seconds"}, "a tick must last more than 0 seconds");
    requireAtLeastOne(file, time, Path{}, "day_in_ticks");
    const json* calendar = file.require(time, Path{}, "calendar", Kind::OBJECT);
    if (!calendar) return;
    if (calendar->empty()) file.report(Path{"/calendar"}, "a year needs at least one month");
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
    for (const char* key : {"start_syllables_first", "middle_syllables_first", "end_syllables_first",
                            "start_syllables_last", "middle_syllables_last", "end_syllables_last"}) {
        file.requireList(names, Path{}, key, Kind::STRING);
    }
}

void checkThesaurus(const FileChecker& file, const json& thesaurus, const ContentIndex&) {
    if (!file.expect(thesaurus, Path{}, Kind::OBJECT)) return;
    for (const auto& entry : thesaurus.items()) file.requireList(thesaurus, Path{}, entry.key(), Kind::STRING);
}

}  // namespace content_check
