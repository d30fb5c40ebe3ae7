#include "content/content_source.h"

#include <stdexcept>
#include <utility>

#include "content/content.h"

namespace init {
namespace {

using json = nlohmann::json;

SourceFile readSource(std::string path, std::string name, json* target, json (*builtIn)() = nullptr) {
    SourceFile file;
    file.text = content_json::readText(path);
    file.absent = builtIn != nullptr && file.text.missing;
    if (file.absent) {
        file.text = {};
        file.parsed.document = builtIn();
    } else if (!file.text.fault) {
        file.parsed = content_json::parse(file.text.text);
        if (file.parsed.faults.empty()) file.parsed.document = laidOverBuiltIn(builtIn, std::move(file.parsed.document));
    }
    file.path = std::move(path);
    file.name = std::move(name);
    file.target = target;
    return file;
}

}  // namespace

const json* SourceFile::document() const {
    if (text.fault || !parsed.faults.empty() || overrideFault) return nullptr;
    return overridden ? &*overridden : &parsed.document;
}

const json& SourceFile::loaded() const {
    if (text.fault) throw std::runtime_error(content_json::faultText(path, {{"", *text.fault}}));
    if (!parsed.faults.empty()) throw std::runtime_error(content_json::faultText(path, parsed.faults));
    if (overrideFault) throw std::runtime_error(*overrideFault);
    return overridden ? *overridden : parsed.document;
}

ContentSource::ContentSource(std::string assetsDirectory, std::vector<overrides::Override> overrides)
    : assetsDirectory_{std::move(assetsDirectory)},
      overrides_{std::move(overrides)},
      overrideFaults_(overrides_.size()) {
    const std::string path = assetsDirectory_ + "/config.json";
    config_ = readSource(path, overrides::relativeTo(assetsDirectory_, path), nullptr);
    readFiles(nullptr);
}

ContentSource::ContentSource(const ContentSource& read, std::vector<overrides::Override> overrides)
    : assetsDirectory_{read.assetsDirectory_},
      overrides_{std::move(overrides)},
      config_{read.config_},
      overrideFaults_(overrides_.size()) {
    readFiles(&read);
}

const SourceFile* ContentSource::file(const std::string& name) const {
    if (name == config_.name) return &config_;
    for (const SourceFile& f : files_) {
        if (f.name == name) return &f;
    }
    return nullptr;
}

// The language comes from config.json with the overrides that apply, so an override may change it.
void ContentSource::readFiles(const ContentSource* known) {
    applyOverrides(config_);
    if (config_.text.fault || !config_.parsed.faults.empty()) return;
    const json& config = config_.overridden ? *config_.overridden : config_.parsed.document;
    if (!config.is_object() || !config.contains("game_language") || !config.at("game_language").is_string()) return;
    language_ = config.at("game_language").get<std::string>();
    const bool sameFiles = known != nullptr && known->language_ == language_;
    for (const auto& content : init::contentFiles(assetsDirectory_, *language_)) {
        std::string name = overrides::relativeTo(assetsDirectory_, content.path);
        const SourceFile* same = sameFiles ? known->file(name) : nullptr;
        files_.push_back(same != nullptr ? *same
                                         : readSource(content.path, std::move(name), content.document, content.builtIn));
        applyOverrides(files_.back());
    }
}

// Each override of the file in the order given; one that does not apply is skipped, so that
// each later one is judged on what the file would hold without it.
void ContentSource::applyOverrides(SourceFile& file) {
    file.overridden.reset();
    file.overrideFault.reset();
    if (file.text.fault || !file.parsed.faults.empty()) return;
    for (std::size_t place = 0; place < overrides_.size(); ++place) {
        if (overrides_[place].file != file.name) continue;
        if (!file.overridden) file.overridden = file.parsed.document;
        overrideFaults_[place] = overrides::applyTo(overrides_[place], *file.overridden);
        if (overrideFaults_[place] && !file.overrideFault) file.overrideFault = overrideFaults_[place];
    }
}

}  // namespace init
