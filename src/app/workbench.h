// The comparison behind the Workbench window: an accepted change of the content, the files before
// and after it, written as two content folders and compared by `kelvaro-arena compare` (a process
// of its own with its workers, never the frame loop's thread), deciding sequentially on the fight
// duration. Its progress, verdict and the fight it moved most are read as a view for the window.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <sys/types.h>

#include "content/live_content.h"
#include "ui/workbench_window.h"

namespace workbench {

// What the arena runs; the sequential test stops as soon as the duration is decided.
struct Settings {
    std::string arena;  // the kelvaro-arena program
    std::uint32_t seed = 0;
    int workers = 2;
    std::string effect = "1s";  // the smallest change of the mean duration that matters
    int maxFights = 4000;       // a side
    int batch = 100;
};

// kelvaro-arena beside the running program.
std::string arenaBesideThisProgram();

// `compare`'s report read into the view: the sequential test's lines and the table of changed
// measures (or the count of those with no change detected). Throws naming what is missing.
void readReport(const std::string& report, gui::workbench::View& view);

// The pair of fights (by place in the records files of both sides) whose durations differ most,
// the first of equals. Throws naming the file and the line that is no fight record.
gui::workbench::MovedFight movedMost(const std::string& baselineRecords, const std::string& candidateRecords,
                                     std::uint32_t runSeed);

class Comparison {
public:
    // Starts comparing at once, on a thread of its own. `root` is the content folder, whose files
    // outside `before` and `after` (behaviour trees) both sides share; `seen` is when the save was seen.
    Comparison(Settings settings, std::string root, live_content::Bytes before, live_content::Bytes after,
               std::string change, std::chrono::steady_clock::time_point seen);
    // Ends the arena's processes of a comparison under way, without waiting for its thread.
    void cancel();
    // Cancels, waits for the thread and removes the comparison's folders.
    ~Comparison();
    Comparison(const Comparison&) = delete;
    Comparison& operator=(const Comparison&) = delete;

    [[nodiscard]] gui::workbench::View view() const;
    // The view has changed since the last call.
    [[nodiscard]] bool changedSinceLooked();
    [[nodiscard]] bool finished() const;
    // The process group of the arena while it runs; 0 otherwise.
    [[nodiscard]] pid_t processGroup() const;

private:
    void run(const live_content::Bytes& before, const live_content::Bytes& after);
    void runArena();
    void update(const std::function<void(gui::workbench::View&)>& change);

    Settings settings_;
    std::string root_;
    std::filesystem::path folder_;
    std::chrono::steady_clock::time_point seen_;
    std::atomic<bool> cancelled_{false};

    mutable std::mutex mutex_;
    gui::workbench::View view_;
    bool changed_ = true;
    bool finished_ = false;
    pid_t group_ = 0;
    std::thread thread_;
};

}  // namespace workbench
