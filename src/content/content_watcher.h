// The content folder watched while the game runs: on its own thread, each settled change of the
// files is hashed, checked with the content checker and compared with the content accepted last;
// the frame loop takes the decisions between two frames, so no frame waits for a check.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <kelvaro_watch/directory_watch.h>

#include "content/json_checks.h"
#include "content/live_content.h"

namespace live_content {

// What one settled change of the folder comes to.
struct Decision {
    std::vector<content_check::Problem> problems;  // refused, when any: nothing of it is taken
    Documents documents;                           // the running game's new documents, changed files only
    std::vector<std::string> lines;                // "content changed: ..." a file
    std::chrono::steady_clock::time_point seen;    // when the first change of it was seen
    Bytes bytes;  // accepted: every file as it was checked, to compare the fights before and after it

    [[nodiscard]] bool refused() const { return !problems.empty(); }
};

class ContentWatcher {
public:
    using Check = std::function<std::vector<content_check::Problem>(const std::string& root)>;

    // Watches the folders of the content under `root` in `language`, whose documents the running
    // game holds as `running`. Changes settle for `quiet` before they are checked. Throws naming a
    // folder that cannot be watched.
    ContentWatcher(std::string root, const std::string& language, Documents running, Check check,
                   std::chrono::milliseconds quiet);
    ~ContentWatcher();
    ContentWatcher(const ContentWatcher&) = delete;
    ContentWatcher& operator=(const ContentWatcher&) = delete;

    // The decisions made since the last call, oldest first; never waits for a check.
    std::vector<Decision> decisions();
    // How many looks at settled changes have ended (a save that changes nothing counts too).
    [[nodiscard]] int considered() const;

private:
    void run();
    void look(std::chrono::steady_clock::time_point seen);
    void consider(std::chrono::steady_clock::time_point seen);
    void decide(Decision decision);

    std::string root_;
    std::vector<std::string> files_;
    Check check_;
    std::chrono::milliseconds quiet_;
    watch::DirectoryWatch watch_;

    // Read and written by the watching thread only.
    Hashes considered_;  // the files as last checked, accepted or not
    Hashes acceptedHashes_;
    Documents accepted_;  // as the files said when last accepted
    Documents running_;   // as the running game holds them
    bool refusing_ = false;

    mutable std::mutex mutex_;
    std::vector<Decision> decisions_;
    int consideredCount_ = 0;
    std::thread thread_;
};

}  // namespace live_content
