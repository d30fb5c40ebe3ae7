// A content folder read once under a set of overrides: config.json and every content file of
// its language, each file's bytes, its document as the file says it and with the overrides
// applied, and what kept it from being read, parsed or overridden. The loaders, the checker and
// the content hash all take the content from here, so a configuration's files are read, parsed
// and overridden once, however many of them look at it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/json_parse.h"
#include "content/overrides.h"

namespace init {

struct SourceFile {
    std::string path;  // under the folder, as the loaders and the checker name it
    std::string name;  // relative to the folder, as an override names it
    nlohmann::json* target = nullptr;  // the document the game loads it into; none for config.json
    content_json::FileText text;       // the bytes, or what kept them from being read
    // As the file says, once read; an optional file's laid over its built-in document, which
    // stands alone for one that is not there (`absent`).
    content_json::Parsed parsed;
    bool absent = false;
    std::optional<nlohmann::json> overridden;  // with the file's overrides, when it has some and each applied
    std::optional<std::string> overrideFault;  // the first of the file's overrides that did not apply

    // The document with the overrides, or null when the file could not be read, parsed or overridden.
    [[nodiscard]] const nlohmann::json* document() const;
    // The same, throwing as loading the file would: naming the file and the key.
    [[nodiscard]] const nlohmann::json& loaded() const;
};

class ContentSource {
public:
    // Reads config.json under the folder and then the content files of the language it names
    // (with the overrides); what cannot be read or parsed is kept as its fault, never thrown.
    // An optional content file need not be there (init::ContentFile::builtIn).
    ContentSource(std::string assetsDirectory, std::vector<overrides::Override> overrides);
    // The files `read` holds under other overrides, read again only if the language differs.
    ContentSource(const ContentSource& read, std::vector<overrides::Override> overrides);

    [[nodiscard]] const std::string& assetsDirectory() const { return assetsDirectory_; }
    [[nodiscard]] const std::vector<overrides::Override>& overrides() const { return overrides_; }
    [[nodiscard]] const SourceFile& config() const { return config_; }
    // The language config.json names with its overrides (those that apply), if it names one.
    [[nodiscard]] const std::optional<std::string>& language() const { return language_; }
    // That language's content files in load order; none without a language.
    [[nodiscard]] const std::vector<SourceFile>& contentFiles() const { return files_; }
    // config.json or a content file by its name relative to the folder; null for any other.
    [[nodiscard]] const SourceFile* file(const std::string& name) const;
    // Why the override at `place` of overrides() did not apply, if it did not; nothing for one
    // whose file is no content file or could not be read or parsed.
    [[nodiscard]] const std::optional<std::string>& overrideFault(std::size_t place) const {
        return overrideFaults_[place];
    }

private:
    void readFiles(const ContentSource* known);
    void applyOverrides(SourceFile& file);

    std::string assetsDirectory_;
    std::vector<overrides::Override> overrides_;
    SourceFile config_;
    std::optional<std::string> language_;
    std::vector<SourceFile> files_;
    std::vector<std::optional<std::string>> overrideFaults_;
};

}  // namespace init
