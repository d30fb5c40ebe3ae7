#include "app/workbench.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace workbench {
namespace {

namespace fs = std::filesystem;
using gui::workbench::Phase;
using gui::workbench::View;

constexpr int waitMilliseconds = 50;
constexpr int arenaNiceness = 10;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A row of `compare`'s aligned table: cells are apart by two spaces or more.
std::vector<std::string> cellsOf(const std::string& row) {
    static const std::regex gap{" {2,}"};
    const auto first = row.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    const std::string trimmed = row.substr(first);
    return {std::sregex_token_iterator(trimmed.begin(), trimmed.end(), gap, -1), std::sregex_token_iterator()};
}

bool startsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

// The content folder with each file as `bytes` holds it; the rest of `root` as it is.
void writeContent(const fs::path& folder, const std::string& root, const live_content::Bytes& bytes) {
    fs::create_directories(folder);
    fs::copy(root, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    for (const auto& [file, text] : bytes) {
        const fs::path path = folder / file;
        if (!text) {
            fs::remove(path);
            continue;
        }
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << *text;
        if (!out.flush()) throw std::runtime_error("cannot write " + path.string());
    }
}

std::string shellWord(const std::string& word) {
    if (!word.empty() && word.find_first_of(" '\"\\$*?;&|<>()") == std::string::npos) return word;
    std::string out = "'";
    for (const char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The fight records a records file has received so far (its header line aside).
class RecordCount {
public:
    explicit RecordCount(fs::path path) : path_{std::move(path)} {}
    int update() {
        std::ifstream in(path_, std::ios::binary);
        if (!in) return 0;
        in.seekg(offset_);
        char buffer[8192];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            lines_ += static_cast<int>(std::count(buffer, buffer + in.gcount(), '\n'));
            offset_ += in.gcount();
        }
        return std::max(0, lines_ - 1);
    }

private:
    fs::path path_;
    std::streamoff offset_ = 0;
    int lines_ = 0;
};

// Each fight's frames by its index, and the frames a second, from a records file.
struct SideFrames {
    std::map<int, int> frames;
    double stepsPerSecond = 60;
};

SideFrames readFrames(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw std::runtime_error("cannot read " + path);
    SideFrames side;
    int number = 0;
    for (std::string line; std::getline(in, line);) {
        ++number;
        try {
            const auto record = nlohmann::json::parse(line);
            if (number == 1) {
                side.stepsPerSecond = record.at("steps_per_second").get<double>();
            } else {
                side.frames[record.at("index").get<int>()] = record.at("frames").get<int>();
            }
        } catch (const std::exception& e) {
            throw std::runtime_error(fmt::format("{}:{}: not a {}: {}", path, number,
                                                 number == 1 ? "records header" : "fight record", e.what()));
        }
    }
    return side;
}

// What the pipe holds now, added to `into`; false once it is closed.
bool readInto(int fd, std::string& into) {
    char buffer[4096];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got > 0) into.append(buffer, static_cast<std::size_t>(got));
    return got > 0 || (got < 0 && (errno == EINTR || errno == EAGAIN));
}

std::string describeEnd(int status) {
    if (WIFSIGNALED(status)) return fmt::format("was killed by signal {}", WTERMSIG(status));
    return fmt::format("exited with status {}", WEXITSTATUS(status));
}

// The arena's arguments (after the program) comparing `before` with `after`.
std::vector<std::string> compareArguments(const Settings& settings, const std::string& before,
                                          const std::string& after, const std::string& records) {
    return {"compare",
            "--baseline", before,
            "--candidate", after,
            "--until-decided",
            "--primary", "duration",
            "--effect", settings.effect,
            "--max-fights", std::to_string(settings.maxFights),
            "--batch", std::to_string(settings.batch),
            "--seed", std::to_string(settings.seed),
            "--workers", std::to_string(settings.workers),
            "--records", records,
            "--quiet"};
}

std::atomic<int> comparisonsMade{0};

}  // namespace

std::string arenaBesideThisProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return (error ? fs::path(".") : self.parent_path()) / "kelvaro-arena";
}

void readReport(const std::string& report, View& view) {
    const auto lines = linesOf(report);
    if (lines.empty() || !startsWith(lines.front(), "Sequential test of ")) {
        throw std::runtime_error("the arena's report does not begin with the sequential test's verdict");
    }
    // Paragraphs, for the window to wrap: the verdict's line, where it stopped, and the note on
    // what the test promises (in brackets); the report wraps them at its own width.
    view.verdict.clear();
    for (const auto& line : lines) {
        if (line.empty()) break;
        const std::string text = line.substr(line.find_first_not_of(' '));
        if (view.verdict.size() < 2 || text.front() == '(') {
            view.verdict.push_back(text);
        } else {
            view.verdict.back() += " " + text;
        }
    }
    view.table.clear();
    const auto changed = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return startsWith(l, "Changed ("); });
    if (changed != lines.end()) {
        view.tableTitle = *changed;
        for (auto row = changed + 1; row != lines.end() && !row->empty() && !startsWith(*row, "  ("); ++row) {
            view.table.push_back(cellsOf(*row));
        }
        return;
    }
    const auto none = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return startsWith(l, "No change detected in "); });
    if (none == lines.end()) throw std::runtime_error("the arena's report has neither changed measures nor unchanged ones");
    view.tableTitle = none->substr(0, none->find(','));
}

gui::workbench::MovedFight movedMost(const std::string& baselineRecords, const std::string& candidateRecords,
                                     std::uint32_t runSeed) {
    const SideFrames before = readFrames(baselineRecords);
    const SideFrames after = readFrames(candidateRecords);
    std::optional<gui::workbench::MovedFight> most;
    int largest = -1;
    for (const auto& [index, frames] : before.frames) {
        const auto other = after.frames.find(index);
        if (other == after.frames.end()) continue;
        const int moved = std::abs(other->second - frames);
        if (moved <= largest) continue;
        largest = moved;
        most = gui::workbench::MovedFight{runSeed, index, frames / before.stepsPerSecond,
                                          other->second / after.stepsPerSecond};
    }
    if (!most) throw std::runtime_error(fmt::format("no fight came back on both sides ({}, {})", baselineRecords,
                                                    candidateRecords));
    return *most;
}

Comparison::Comparison(Settings settings, std::string root, live_content::Bytes before, live_content::Bytes after,
                       std::string change, std::chrono::steady_clock::time_point seen)
    : settings_{std::move(settings)},
      root_{std::move(root)},
      folder_{fs::temp_directory_path() / fmt::format("kelvaro-workbench-{}-{}", getpid(), ++comparisonsMade)},
      seen_{seen} {
    view_.change = std::move(change);
    view_.fightsAtMost = 2 * settings_.maxFights;
    thread_ = std::thread([this, before = std::move(before), after = std::move(after)] { run(before, after); });
}

void Comparison::cancel() {
    cancelled_ = true;
    const std::lock_guard lock{mutex_};
    if (group_ > 0) kill(-group_, SIGTERM);
}

Comparison::~Comparison() {
    cancel();
    thread_.join();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

View Comparison::view() const {
    const std::lock_guard lock{mutex_};
    return view_;
}

bool Comparison::changedSinceLooked() {
    const std::lock_guard lock{mutex_};
    return std::exchange(changed_, false);
}

bool Comparison::finished() const {
    const std::lock_guard lock{mutex_};
    return finished_;
}

pid_t Comparison::processGroup() const {
    const std::lock_guard lock{mutex_};
    return group_;
}

void Comparison::update(const std::function<void(View&)>& change) {
    const std::lock_guard lock{mutex_};
    change(view_);
    changed_ = true;
}

void Comparison::run(const live_content::Bytes& before, const live_content::Bytes& after) {
    try {
        writeContent(folder_ / "before", root_, before);
        writeContent(folder_ / "after", root_, after);
        runArena();
    } catch (const std::exception& e) {
        if (!cancelled_) {
            update([&](View& v) {
                v.phase = Phase::FAILED;
                v.failure = e.what();
            });
        }
    }
    const std::lock_guard lock{mutex_};
    finished_ = true;
    changed_ = true;
}

void Comparison::runArena() {
    const std::string records = (folder_ / "fights").string();
    const auto arguments = compareArguments(settings_, (folder_ / "before").string(), (folder_ / "after").string(), records);
    std::string command = shellWord(settings_.arena);
    for (const auto& word : arguments) command += " " + shellWord(word);
    update([&](View& v) { v.command = command; });

    int out[2];
    int err[2];
    if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("cannot open a pipe to the arena");
    if (pipe2(err, O_CLOEXEC) != 0) {
        close(out[0]);
        close(out[1]);
        throw std::runtime_error("cannot open a pipe to the arena");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that cancelling ends the arena and every process it started.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    std::vector<char*> argv{const_cast<char*>(settings_.arena.c_str())};
    for (const auto& word : arguments) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int spawned = 0;
    {
        const std::lock_guard lock{mutex_};
        spawned = cancelled_ ? ECANCELED
                             : posix_spawn(&pid, settings_.arena.c_str(), &actions, &attributes, argv.data(), environ);
        if (spawned == 0) group_ = pid;
    }
    // The fights give way to the game's frames: the workers the arena forks inherit it.
    if (spawned == 0) setpriority(PRIO_PGRP, static_cast<id_t>(pid), arenaNiceness);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    close(out[1]);
    close(err[1]);
    std::string report;
    std::string errors;
    if (spawned == 0) {
        RecordCount baseline(records + ".baseline");
        RecordCount candidate(records + ".candidate");
        std::vector<pollfd> open{{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        while (open[0].fd >= 0 || open[1].fd >= 0) {
            if (poll(open.data(), open.size(), waitMilliseconds) < 0 && errno != EINTR) break;
            for (std::size_t i = 0; i < open.size(); ++i) {
                if (open[i].fd < 0 || open[i].revents == 0) continue;
                if (!readInto(open[i].fd, i == 0 ? report : errors)) open[i].fd = -1;
            }
            const int done = baseline.update() + candidate.update();
            update([&](View& v) { v.fightsDone = done; });
        }
    }
    close(out[0]);
    close(err[0]);
    if (spawned != 0) {
        if (cancelled_) return;
        throw std::runtime_error(fmt::format("cannot start {}: {}", settings_.arena, std::strerror(spawned)));
    }
    // Reaped only once no signal can go to its group any more.
    siginfo_t info{};
    waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT);
    {
        const std::lock_guard lock{mutex_};
        group_ = 0;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (cancelled_) return;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        const auto said = errors.empty() ? settings_.arena + " " + describeEnd(status) : errors;
        throw std::runtime_error(said);
    }
    View decided = view();
    readReport(report, decided);
    decided.moved = movedMost(records + ".baseline", records + ".candidate", settings_.seed);
    decided.phase = Phase::DECIDED;
    decided.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - seen_).count();
    update([&](View& v) { v = decided; });
}

}  // namespace workbench
