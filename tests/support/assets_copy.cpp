#include "support/assets_copy.h"

#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace testsupport {

namespace fs = std::filesystem;

AssetsCopy::AssetsCopy() : folder_{uniqueTempPath("kelvaro-assets-copy")}, assets_{folder_ / "assets"} {
    fs::create_directories(folder_);
    fs::copy("assets", assets_, fs::copy_options::recursive);
}

AssetsCopy::~AssetsCopy() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

std::string AssetsCopy::text(const std::string& relative) const {
    std::ifstream in(assets_ / relative, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

nlohmann::json AssetsCopy::read(const std::string& relative) const { return nlohmann::json::parse(text(relative)); }

void AssetsCopy::writeText(const std::string& relative, const std::string& text, Save save) const {
    const fs::path target = assets_ / relative;
    const fs::path written = save == Save::BY_RENAME ? fs::path(target.string() + ".saving~") : target;
    std::ofstream(written, std::ios::binary) << text;
    if (save == Save::BY_RENAME) fs::rename(written, target);
}

void AssetsCopy::edit(const std::string& relative, const std::function<void(nlohmann::json&)>& change,
                      Save save) const {
    nlohmann::json document = fs::exists(assets_ / relative) ? read(relative) : nlohmann::json::object();
    change(document);
    writeText(relative, document.dump(2), save);
}

}  // namespace testsupport
