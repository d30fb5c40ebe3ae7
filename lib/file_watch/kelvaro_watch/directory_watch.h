// Watching folders for changed files (Linux inotify): a watch on a folder, not on its files, so
// that an editor saving by writing a new file and renaming it over the old one is seen, as are
// new and deleted files; and a wait that lets a burst of changes settle before it answers.
#pragma once

#include <chrono>
#include <map>
#include <set>
#include <string>

namespace watch {

class DirectoryWatch {
public:
    // Throws std::system_error when the system cannot watch files.
    DirectoryWatch();
    ~DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;

    // Watches `directory` for the files named in `names` (all of its files when empty). Throws
    // std::system_error naming the folder when it cannot be watched.
    void add(const std::string& directory, const std::set<std::string>& names = {});

    // Waits up to `timeout` for files to be written, created, renamed to or from, or deleted;
    // returns their paths ("directory/name"), empty when none came or the watch was stopped. A
    // watched folder that is itself removed or renamed counts as a change of each of its files, and
    // again once it is back and watched anew.
    std::set<std::string> wait(std::chrono::milliseconds timeout);

    // Waits for a first change, up to `timeout`, then until `quiet` has passed without another;
    // returns every path changed meanwhile, empty when stopped or timed out. `firstSeen`, when
    // given, is set to when the first change came.
    std::set<std::string> waitUntilSettled(std::chrono::milliseconds quiet, std::chrono::milliseconds timeout,
                                           std::chrono::steady_clock::time_point* firstSeen = nullptr);

    // Ends every wait at once, from any thread; later waits return at once too.
    void stop();
    [[nodiscard]] bool stopped() const;

private:
    struct Watched {
        std::string directory;
        std::set<std::string> names;
    };
    std::set<std::string> rewatchLost();
    std::set<std::string> readEvents();

    int inotify_ = -1;
    int wake_ = -1;  // an eventfd that stop() writes to
    std::map<int, Watched> watches_;
    std::map<std::string, std::set<std::string>> lost_;  // folders removed or renamed away
};

}  // namespace watch
