// A throw-away copy of a minimal content tree, so loading can be tested on bad files.
#pragma once

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

class TempAssets {
public:
    TempAssets();
    ~TempAssets();
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }
    void write(const std::string& relative, const nlohmann::json& value) const;
    void writeText(const std::string& relative, const std::string& text) const;
    void remove(const std::string& relative) const;
    // Loads the tree as the game's content (tables cleared first).
    void load() const;

private:
    std::filesystem::path root_;
};

}  // namespace testsupport
