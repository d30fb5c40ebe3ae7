#include "kelvaro_watch/directory_watch.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace watch {
namespace {

// Written, created, renamed in or out, deleted; and the folder itself going away.
constexpr std::uint32_t watchedEvents = IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_TO |
                                        IN_MOVED_FROM | IN_DELETE_SELF | IN_MOVE_SELF;

std::system_error systemError(const std::string& what) { return {errno, std::generic_category(), what}; }

std::string joined(const std::string& directory, const std::string& name) { return directory + "/" + name; }

}  // namespace

DirectoryWatch::DirectoryWatch() {
    inotify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) throw systemError("cannot watch files (inotify)");
    wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (wake_ < 0) {
        close(inotify_);
        throw systemError("cannot watch files (eventfd)");
    }
}

DirectoryWatch::~DirectoryWatch() {
    close(wake_);
    close(inotify_);
}

void DirectoryWatch::add(const std::string& directory, const std::set<std::string>& names) {
    const int descriptor = inotify_add_watch(inotify_, directory.c_str(), watchedEvents | IN_ONLYDIR);
    if (descriptor < 0) throw systemError("cannot watch the folder " + directory);
    watches_[descriptor] = {directory, names};
}

void DirectoryWatch::stop() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = write(wake_, &one, sizeof one);
}

bool DirectoryWatch::stopped() const {
    pollfd wake{wake_, POLLIN, 0};
    return poll(&wake, 1, 0) > 0;
}

// A folder that came back may hold anything: each of its files counts as changed.
std::set<std::string> DirectoryWatch::rewatchLost() {
    std::set<std::string> back;
    for (auto it = lost_.begin(); it != lost_.end();) {
        const int descriptor = inotify_add_watch(inotify_, it->first.c_str(), watchedEvents | IN_ONLYDIR);
        if (descriptor < 0) {
            ++it;
            continue;
        }
        for (const auto& file : it->second) back.insert(joined(it->first, file));
        watches_[descriptor] = {it->first, it->second};
        it = lost_.erase(it);
    }
    return back;
}

std::set<std::string> DirectoryWatch::readEvents() {
    std::set<std::string> changed;
    alignas(inotify_event) std::array<char, 16384> buffer{};
    for (;;) {
        const auto length = read(inotify_, buffer.data(), buffer.size());
        if (length <= 0) break;
        for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char* name = buffer.data() + at + sizeof event;
            at += sizeof event + event.len;
            if (event.mask & IN_Q_OVERFLOW) {
                // Events were dropped: every watched file may have changed.
                for (const auto& [descriptor, watched] : watches_) {
                    for (const auto& file : watched.names) changed.insert(joined(watched.directory, file));
                }
                continue;
            }
            const auto found = watches_.find(event.wd);
            if (found == watches_.end()) continue;
            const Watched& watched = found->second;
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) {
                for (const auto& file : watched.names) changed.insert(joined(watched.directory, file));
                inotify_rm_watch(inotify_, event.wd);
                lost_[watched.directory] = watched.names;
                watches_.erase(found);
                continue;
            }
            if (event.len == 0) continue;
            const std::string file{name};
            if (watched.names.empty() || watched.names.contains(file)) changed.insert(joined(watched.directory, file));
        }
    }
    return changed;
}

std::set<std::string> DirectoryWatch::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (auto back = rewatchLost(); !back.empty()) return back;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) return {};
        // A lost folder is looked for again every so often, not only when something else changes.
        const auto slice = lost_.empty() ? left : std::min(left, std::chrono::milliseconds(200));
        std::array<pollfd, 2> fds{pollfd{inotify_, POLLIN, 0}, pollfd{wake_, POLLIN, 0}};
        const int ready = poll(fds.data(), fds.size(), static_cast<int>(slice.count()));
        if (ready < 0 && errno != EINTR) return {};
        if (fds[1].revents & POLLIN) return {};
        if (ready > 0 && (fds[0].revents & POLLIN)) {
            // Events of files nobody asked about (an editor's swap file) are no change.
            auto changed = readEvents();
            if (!changed.empty()) return changed;
        }
    }
}

std::set<std::string> DirectoryWatch::waitUntilSettled(std::chrono::milliseconds quiet,
                                                       std::chrono::milliseconds timeout,
                                                       std::chrono::steady_clock::time_point* firstSeen) {
    auto changed = wait(timeout);
    if (firstSeen != nullptr) *firstSeen = std::chrono::steady_clock::now();
    while (!changed.empty()) {
        const auto more = wait(quiet);
        if (stopped()) return {};
        if (more.empty()) break;
        changed.insert(more.begin(), more.end());
    }
    return changed;
}

}  // namespace watch
