#include "arena/tune/tuned_content.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include <fmt/format.h>

namespace arena {
namespace {

namespace fs = std::filesystem;
using ordered = nlohmann::ordered_json;

}  // namespace

std::optional<std::string> contentFolderTaken(const std::string& directory) {
    std::error_code error;
    if (fs::exists(directory, error) && !(fs::is_directory(directory, error) && fs::is_empty(directory, error))) {
        return fmt::format("--write-content {}: there is something there already; give a new or empty folder",
                           directory);
    }
    return std::nullopt;
}

void checkContentFolder(const std::string& directory) {
    if (const auto taken = contentFolderTaken(directory)) throw std::runtime_error(*taken);
    std::error_code error;
    fs::create_directories(directory, error);
    if (error || !fs::is_directory(directory)) {
        throw std::runtime_error(fmt::format("--write-content {}: cannot be made: {}", directory, error.message()));
    }
}

void writeTunedContent(const std::string& assets, const std::string& directory,
                       const std::vector<overrides::Override>& values) {
    fs::copy(assets, directory, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    std::map<std::string, std::vector<const overrides::Override*>> byFile;
    for (const auto& o : values) byFile[o.file].push_back(&o);
    for (const auto& [file, changes] : byFile) {
        const std::string path = directory + "/" + file;
        // An optional file that is not there is written with the tuned values alone, laid over its built-in rules.
        ordered document = ordered::object();
        if (std::ifstream in(path); in) document = ordered::parse(in, nullptr, true, false);
        for (const auto* o : changes) document[ordered::json_pointer(o->pointer)] = o->value;
        std::ofstream out(path, std::ios::trunc);
        out << document.dump(2) << "\n";
        if (!out) throw std::runtime_error(path + ": cannot be written");
    }
}

}  // namespace arena
