// A copy of the shipped assets in a folder of its own, whose files a test changes as a user
// would: written in place, or written beside and renamed over the old one as editors save.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

enum class Save { IN_PLACE, BY_RENAME };

class AssetsCopy {
public:
    AssetsCopy();
    ~AssetsCopy();
    AssetsCopy(const AssetsCopy&) = delete;
    AssetsCopy& operator=(const AssetsCopy&) = delete;

    // The copied assets folder.
    [[nodiscard]] const std::filesystem::path& root() const { return assets_; }
    [[nodiscard]] std::string text(const std::string& relative) const;
    [[nodiscard]] nlohmann::json read(const std::string& relative) const;
    void writeText(const std::string& relative, const std::string& text, Save save = Save::IN_PLACE) const;
    // Reads the document (an empty object for a file not there), lets `change` change it and writes it.
    void edit(const std::string& relative, const std::function<void(nlohmann::json&)>& change,
              Save save = Save::IN_PLACE) const;

private:
    std::filesystem::path folder_;
    std::filesystem::path assets_;
};

}  // namespace testsupport
