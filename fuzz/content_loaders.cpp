// Arbitrary bytes as one content file of an otherwise sound tree: the first byte picks
// the file ("config.json" or one of the content files in load order), the rest is its
// text. Loading may throw a content error; the checker must list problems and never throw.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "content/content.h"
#include "content/content_check.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

struct TreeFile {
    fs::path path;
    std::string original;
};

fs::path treeRoot;
std::vector<TreeFile> treeFiles;

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A plain 256-cell atlas stands in for the generated one, which may be absent and is
// large enough to slow every run down.
void writeSmallAtlas(const fs::path& graphics) {
    json frames = json::array();
    for (int cell = 0; cell < 256; ++cell) {
        frames.push_back({{"filename", "cp437_20x20-" + std::to_string(cell) + ".png"},
                          {"frame", {{"x", cell % 16 * 20}, {"y", cell / 16 * 20}, {"w", 20}, {"h", 20}}}});
    }
    writeFile(graphics / "cp437_20x20_sprites.json", json{{"frames", frames}}.dump());
    writeFile(graphics / "cp437_mappings.json",
              json::array({{{"sprite_number", 46}, {"codepoint_UTF16", "2E"}, {"char_cp437", "."}}}).dump());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    treeRoot = fs::temp_directory_path() / ("kelvaro-fuzz-assets-" + std::to_string(::getpid()));
    fs::remove_all(treeRoot);
    fs::copy("assets", treeRoot, fs::copy_options::recursive);
    writeSmallAtlas(treeRoot / "graphics");
    treeFiles.push_back({treeRoot / "config.json", {}});
    for (const auto& file : init::contentFiles(treeRoot.string(), "en")) treeFiles.push_back({file.path, {}});
    for (auto& file : treeFiles) file.original = readFile(file.path);
    init::setAssetsDirectory(treeRoot.string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto& file = treeFiles[data[0] % treeFiles.size()];
    writeFile(file.path, fuzzing::text(data + 1, size - 1));
    init::clearContentTables();
    try {
        init::loadJSONData();
        init::configFileValues();
    } catch (const std::exception&) {
        // A content error ends start-up with its message; that is the expected outcome here.
    }
    for (const auto& problem : content_check::checkContent(treeRoot.string())) content_check::describe(problem);
    writeFile(file.path, file.original);
    return 0;
}
