// Checks of the files the game loads but barely reads: those no running code reads must be empty,
// since an entry in them would be ignored without a word; the muscle ranks and the world
// generation steps must have the shape their readers expect.
#include <fmt/format.h>

#include "content/content_check_files.h"

namespace content_check {
namespace {

const std::vector<std::string> levelsKeys = {"muscle"};
const std::vector<std::string> rankKeys = {"rank", "str"};
const std::vector<std::string> stepKeys = {"id", "desc", "tile"};

void checkUnread(const FileChecker& file, const json& document, Kind kind, const char* empty) {
    if (!file.expect(document, Path{}, kind) || document.empty()) return;
    file.report(Path{}, fmt::format("{} {}, but the game reads nothing from this file yet: leave it {}",
                                    document.size(), document.size() == 1 ? "entry" : "entries", empty));
}

}  // namespace

void checkUnreadList(const FileChecker& file, const json& document, const ContentIndex&) {
    checkUnread(file, document, Kind::ARRAY, "[]");
}

void checkUnreadObject(const FileChecker& file, const json& document, const ContentIndex&) {
    checkUnread(file, document, Kind::OBJECT, "{}");
}

// A muscle rank's name is looked up by its position in the list.
void checkLevels(const FileChecker& file, const json& levels, const ContentIndex&) {
    if (!file.expect(levels, Path{}, Kind::OBJECT)) return;
    file.onlyKnownKeys(levels, Path{}, levelsKeys);
    const json* ranks = file.requireList(levels, Path{}, "muscle", Kind::OBJECT);
    if (!ranks) return;
    for (std::size_t i = 0; i < ranks->size(); ++i) {
        const Path path = Path{"/muscle"} / i;
        file.onlyKnownKeys((*ranks)[i], path, rankKeys);
        file.require((*ranks)[i], path, "str", Kind::STRING);
        const json* rank = file.require((*ranks)[i], path, "rank", Kind::INTEGER);
        if (rank && *rank != i) {
            file.report(path / "rank", fmt::format("rank {} in position {}: ranks are looked up by position", rank->dump(), i));
        }
    }
}

void checkWorldGenSteps(const FileChecker& file, const json& steps, const ContentIndex& index) {
    if (!file.expect(steps, Path{}, Kind::ARRAY)) return;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Path path = Path{} / i;
        if (!file.expect(steps[i], path, Kind::OBJECT)) continue;
        file.onlyKnownKeys(steps[i], path, stepKeys);
        file.require(steps[i], path, "id", Kind::STRING);
        file.require(steps[i], path, "desc", Kind::STRING);
        const json* tile = file.require(steps[i], path, "tile", Kind::STRING);
        if (tile && !index.tiles.contains(tile->get<std::string>())) {
            file.report(path / "tile", fmt::format("no tile definition with id {}", tile->dump()));
        }
    }
}

}  // namespace content_check
