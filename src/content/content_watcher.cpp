#include "content/content_watcher.h"

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include <spdlog/spdlog.h>

namespace live_content {
namespace {

namespace fs = std::filesystem;

constexpr std::chrono::seconds idle{1};

// The folder of each file and the names watched in it.
std::map<std::string, std::set<std::string>> folders(const std::string& root, const std::vector<std::string>& files) {
    std::map<std::string, std::set<std::string>> byFolder;
    for (const auto& file : files) {
        const fs::path path = pathOf(root, file);
        byFolder[path.parent_path().lexically_normal().string()].insert(path.filename().string());
    }
    return byFolder;
}

std::vector<std::string> differing(const Hashes& a, const Hashes& b) {
    std::vector<std::string> files;
    for (const auto& [file, hash] : b) {
        const auto other = a.find(file);
        if (other == a.end() || other->second != hash) files.push_back(file);
    }
    return files;
}

}  // namespace

ContentWatcher::ContentWatcher(std::string root, const std::string& language, Documents running, Check check,
                               std::chrono::milliseconds quiet)
    : root_{std::move(root)},
      files_{contentFiles(language)},
      check_{std::move(check)},
      quiet_{quiet},
      accepted_{running},
      running_{std::move(running)} {
    for (const auto& [folder, names] : folders(root_, files_)) watch_.add(folder, names);
    // The first look compares what the game loaded with the files value by value; only the
    // files that are no JSON are taken to be as they were loaded.
    acceptedHashes_ = hashes(readBytes(root_, files_));
    std::erase_if(acceptedHashes_, [](const auto& entry) { return isJson(entry.first); });
    thread_ = std::thread([this] { run(); });
}

ContentWatcher::~ContentWatcher() {
    watch_.stop();
    thread_.join();
}

std::vector<Decision> ContentWatcher::decisions() {
    const std::lock_guard lock{mutex_};
    return std::exchange(decisions_, {});
}

int ContentWatcher::considered() const {
    const std::lock_guard lock{mutex_};
    return consideredCount_;
}

void ContentWatcher::run() {
    // A file may have been saved while the game was loading, before the folders were watched.
    look(std::chrono::steady_clock::now());
    while (!watch_.stopped()) {
        std::chrono::steady_clock::time_point seen;
        if (watch_.waitUntilSettled(quiet_, idle, &seen).empty()) continue;
        look(seen);
    }
}

void ContentWatcher::decide(Decision decision) {
    const std::lock_guard lock{mutex_};
    decisions_.push_back(std::move(decision));
}

void ContentWatcher::look(std::chrono::steady_clock::time_point seen) {
    try {
        consider(seen);
    } catch (const std::exception& e) {
        // A folder that cannot be read refuses the change; the game goes on with what it had.
        considered_.clear();
        refusing_ = true;
        decide({{{root_, "", std::string("cannot be read: ") + e.what()}}, {}, {}, seen, {}});
    }
    const std::lock_guard lock{mutex_};
    ++consideredCount_;
}

void ContentWatcher::consider(std::chrono::steady_clock::time_point seen) {
    const Bytes bytes = readBytes(root_, files_);
    const Hashes now = hashes(bytes);
    if (now == considered_) {
        SPDLOG_DEBUG("Content saved as it was: nothing to take");
        return;
    }
    Decision decision;
    decision.seen = seen;
    decision.problems = check_(root_);
    // Written again while it was checked: what was checked is gone, and the write that did it
    // has its own change to come.
    if (hashes(readBytes(root_, files_)) != now) {
        SPDLOG_DEBUG("Content written again while it was checked: the next look takes it");
        return;
    }
    considered_ = now;
    Documents documents;
    if (!decision.refused()) {
        try {
            documents = parse(root_, bytes);
        } catch (const std::exception& e) {
            decision.problems.push_back({root_, "", std::string("cannot be loaded: ") + e.what()});
        }
    }
    if (decision.refused()) {
        refusing_ = true;
        decide(std::move(decision));
        return;
    }
    const auto changed = changes(accepted_, documents, differing(acceptedHashes_, now));
    decision.lines = describe(changed);
    decision.documents = forTheRunningGame(documents, running_);
    for (auto& [file, document] : decision.documents) running_[file] = document;
    accepted_ = std::move(documents);
    acceptedHashes_ = now;
    decision.bytes = bytes;
    // A change back to the accepted content changes nothing, but it still ends a refusal.
    const bool endsRefusal = std::exchange(refusing_, false);
    if (decision.lines.empty() && !endsRefusal) {
        SPDLOG_DEBUG("Content saved with every value as it was: nothing to take");
        return;
    }
    decide(std::move(decision));
}

}  // namespace live_content
