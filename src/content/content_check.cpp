#include "content/content_check.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>

#include <boost/algorithm/string.hpp>
#include <fmt/format.h>

#include "content/content.h"
#include "content/content_check_files.h"
#include "content/json_parse.h"
#include "content/overrides.h"

namespace content_check {

// Kept in step with the code by a test that reads these names out of the sources.
const std::vector<std::string> codeNamedAnimations = {
    "combatant_default",   "noncombatant_default", "combatant_dead",
    "combatant_confused",  "combatant_paralyzed",  "combatant_vomiting",
    "combatant_flying",    "combatant_unable_to_breathe",
    "combatant_unconscious", "combatant_stunned",
};
const std::vector<std::string> codeNamedColors = {
    "STEAM_LORDS_PALETTE_170e19",
    "STEAM_LORDS_PALETTE_603b3a",
    "STEAM_LORDS_PALETTE_775c4f",
    "STEAM_LORDS_PALETTE_77744f",
    "PALE GOLDENROD",
    "DARK GOLDENROD",
    "STEAM_LORDS_PALETTE_a0b9ba_LIGHT_BLUE_GREEN",
    "STEAM_LORDS_PALETTE_7c94a1_PALE_BLUE_GREY",
    "STEAM_LORDS_PALETTE_170e19_BLACKISH_PURPLE",
    "STEAM_LORDS_PALETTE_3b2137_BURGUNDY",
    "CUSTOM_PALETTE_A_1",
    "CUSTOM_PALETTE_A_2",
    "CUSTOM_PALETTE_A_3",
    "CUSTOM_PALETTE_A_4",
};
const std::vector<std::string> codeNamedTiles = {"CAVERN_FLOOR"};
const std::vector<std::string> caveTiles = {"CAVERN_WALL", "CAVE_FUNGUS", "LOOSE_RUBBLE"};
const char* const generatedFileMissing = "missing; the build generates it (target glyph_atlas)";

namespace {

namespace fs = std::filesystem;
using Rule = void (*)(const FileChecker&, const json&, const ContentIndex&);

// One rule for every file the game loads (a test holds each to it).
const std::map<std::string, Rule> rules = {
    {"activity.json", checkUnreadList},
    {"ui_strings.json", checkUnreadObject},
    {"flora.json", checkUnreadList},
    {"human.json", checkUnreadObject},
    {"levels.json", checkLevels},
    {"materials.json", checkUnreadList},
    {"professions.json", checkUnreadList},
    {"particle_effects.json", checkUnreadObject},
    {"worldgen.json", checkWorldGenSteps},
    {"muscle.json", checkUnreadObject},
    {"levelCurves.json", checkUnreadObject},
    {"bt_config.json", checkUnreadObject},
    {"items.json", checkUnreadList},
    {"colors.json", checkColors},
    {"environment.json", checkTiles},
    {"name_gen.json", checkNameSyllables},
    {"cp437_20x20_sprites.json", checkAtlasFrames},
    {"cp437_mappings.json", checkCharacterMappings},
    {"animations.json", checkAnimations},
    {"time.json", checkCalendar},
    {"eng_synonyms.json", checkThesaurus},
    {"combat_action_to_state_map.json", checkStateChances},
    {"combat_attack_wounds_map.json", checkWoundChances},
    {"combat_available_actions_per_state.json", checkActionsPerState},
    {"combat_rules.json", checkCombatRules},
};

// The document a checker judges: what kept the file from being read, parsed or overridden is
// its problem, and then there is none.
const json* documentOf(const FileChecker& file, const init::SourceFile& source) {
    const auto name = fs::path(file.file()).filename().string();
    if (source.text.fault) {
        file.report(Path{}, init::buildGenerates(name) && source.text.missing ? generatedFileMissing : *source.text.fault);
        return nullptr;
    }
    for (const auto& fault : source.parsed.faults) file.report(Path{fault.pointer}, fault.message);
    if (source.overrideFault) file.report(Path{}, *source.overrideFault);
    return source.document();
}

struct LoadedFile {
    FileChecker checker;
    const json* document = nullptr;
};

const json* documentNamed(const std::vector<LoadedFile>& files, const std::string& fileName) {
    for (const auto& file : files) {
        if (fs::path(file.checker.file()).filename() == fileName && file.document) return file.document;
    }
    return nullptr;
}

// Unlike documentNamed, this finds the entry even when its document is empty.
const FileChecker* checkerNamed(const std::vector<LoadedFile>& files, const std::string& fileName) {
    for (const auto& file : files) {
        if (fs::path(file.checker.file()).filename() == fileName) return &file.checker;
    }
    return nullptr;
}

ContentIndex buildIndex(const std::vector<LoadedFile>& files) {
    ContentIndex index;
    if (const json* colors = documentNamed(files, "colors.json")) indexColors(*colors, index);
    if (const json* atlas = documentNamed(files, "cp437_20x20_sprites.json")) indexAtlasCells(*atlas, index);
    if (const json* tiles = documentNamed(files, "environment.json")) indexTiles(*tiles, index);
    if (const json* mappings = documentNamed(files, "cp437_mappings.json")) indexGlyphs(*mappings, index);
    return index;
}

// Names the code asks for and the content lacks; reported against the file that should define them.
void checkCodeNames(const std::vector<LoadedFile>& files, const ContentIndex& index, bool caves) {
    // A file without a document is skipped in each of these blocks. Otherwise one syntax error in
    // the animations file would also produce ten missing-animation problems.
    if (const json* animations = documentNamed(files, "animations.json"); animations && animations->is_object()) {
        for (const auto& name : codeNamedAnimations) {
            if (!animations->contains(name)) {
                checkerNamed(files, "animations.json")
                    ->report(Path{}, fmt::format("missing animation \"{}\": the game's code asks for it", name));
            }
        }
    }
    if (documentNamed(files, "colors.json")) {
        for (const auto& name : codeNamedColors) {
            // Upper-cased to match the table's keys: "STEAM_LORDS_PALETTE_603b3a" is looked up as
            // "STEAM_LORDS_PALETTE_603B3A".
            if (!index.colors.contains(boost::to_upper_copy(name))) {
                checkerNamed(files, "colors.json")
                    ->report(Path{}, fmt::format("missing colour \"{}\": the game's code asks for it", name));
            }
        }
    }
    if (documentNamed(files, "environment.json")) {
        for (const auto& id : codeNamedTiles) {
            if (!index.tiles.contains(id)) {
                checkerNamed(files, "environment.json")
                    ->report(Path{}, fmt::format("missing tile definition \"{}\": the game's code asks for it", id));
            }
        }
        for (const auto& id : caves ? caveTiles : std::vector<std::string>{}) {
            if (!index.tiles.contains(id)) {
                checkerNamed(files, "environment.json")
                    ->report(Path{}, fmt::format("missing tile definition \"{}\": the cave generator places it", id));
            }
        }
    }
}

// Files in load order, each file's problems in the order found.
void sortByFile(std::vector<Problem>& problems, const std::vector<LoadedFile>& files) {
    // The first listed file has rank 1, the second 2, and so on. A file not in the list has rank
    // 0, which puts the problems of "config.json" at the top. The sort has to be stable to keep
    // the order of problems within one file.
    const auto rank = [&](const Problem& problem) {
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (files[i].checker.file() == problem.file) return i + 1;
        }
        return std::size_t{0};
    };
    std::stable_sort(problems.begin(), problems.end(),
                     [&](const Problem& a, const Problem& b) { return rank(a) < rank(b); });
}

bool generatesCaves(const json& config) {
    const auto world = config.find("world_data");
    // A missing "generator" falls back to a null value, which does not equal "caves", so the cave
    // tiles are then not required.
    return world != config.end() && world->is_object() && world->value("generator", json()) == "caves";
}

}  // namespace

std::vector<Problem> checkContent(const init::ContentSource& source, const ConfigTrial& trial) {
    std::vector<Problem> problems;
    const FileChecker config{source.config().path, problems};
    const json* configDocument = documentOf(config, source.config());
    const auto language = configDocument ? checkConfig(config, *configDocument) : std::nullopt;
    if (configDocument && configDocument->is_object() && trial) trial(config, *configDocument);
    if (!language) {
        config.report(Path{}, configDocument ? "without \"game_language\" the language's content files cannot be checked"
                                             : "the language's content files are checked once this file reads cleanly");
        return problems;
    }

    std::vector<LoadedFile> files;
    for (const auto& content : source.contentFiles()) {
        files.push_back({FileChecker{content.path, problems}, nullptr});
        files.back().document = documentOf(files.back().checker, content);
        // The image the sprite description cuts its cells from, listed beside it.
        if (fs::path(content.path).filename() == "cp437_20x20_sprites.json") {
            files.push_back({FileChecker{init::atlasImagePath(source.assetsDirectory()), problems}, nullptr});
        }
    }
    ContentIndex index = buildIndex(files);
    indexAtlasImage(*checkerNamed(files, "cp437_20x20_sprites.png"), index);
    for (const auto& file : files) {
        const auto rule = rules.find(fs::path(file.checker.file()).filename().string());
        if (file.document && rule != rules.end()) rule->second(file.checker, *file.document, index);
    }
    checkCodeNames(files, index, generatesCaves(*configDocument));
    sortByFile(problems, files);
    return problems;
}

std::vector<Problem> checkContent(const std::string& assetsDirectory, const ConfigTrial& trial) {
    return checkContent(init::ContentSource(assetsDirectory, overrides::active()), trial);
}

}  // namespace content_check
