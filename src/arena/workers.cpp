/*
 * Runs fights 0 to fightCount - 1 in forked processes that draw their next index from one atomic
 * counter in shared memory, so the parent hands out no work. Each worker has a single pipe back,
 * on which it announces a fight before running it and then sends the record or an error. The
 * parent polls the pipes, files each record under its index and reports progress. The counter must
 * exist before the first fork, and finish must follow collect, which returns once every pipe is
 * closed.
 */
#include "arena/workers.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace arena {
namespace {

constexpr const char* errorPrefix = "error ";

// The next fight to run, shared by all workers of one run.
class SharedCounter {
public:
    SharedCounter() {
        // MAP_SHARED keeps this one page common to the parent and the children forked later. With
        // a private mapping each worker would count for itself and run every fight.
        memory_ = mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory_ == MAP_FAILED) throw std::runtime_error("cannot share memory with the workers");
        counter_ = new (memory_) std::atomic<int>(0);
    }
    ~SharedCounter() { munmap(memory_, sizeof(std::atomic<int>)); }
    SharedCounter(const SharedCounter&) = delete;
    SharedCounter& operator=(const SharedCounter&) = delete;

    // fetch_add returns the value before the addition, so successive calls give 0, 1, 2 and no two
    // workers get the same index.
    int next() { return counter_->fetch_add(1); }

private:
    void* memory_;
    std::atomic<int>* counter_;
};

// An atomic that is not lock-free may rely on a lock in ordinary memory, of which each process
// would have its own copy.
static_assert(std::atomic<int>::is_always_lock_free, "the counter must work across processes");

// For workers only: when the pipe fails it ends the whole process with status 3.
void writeAll(int fd, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) _exit(3);
        written += static_cast<std::size_t>(n);
    }
}

constexpr const char* startPrefix = "start ";

// Runs the fights in this process, one after another: the fight function starts each from
// the prepared state. The start line tells the parent which fight a crash ended.
[[noreturn]] void workerMain(int fd, int fightCount, SharedCounter& counter, const FightFunction& fight) {
    // With 3 fights and two workers, the indices 0, 1 and 2 are run, and the draws of 3 and 4 end
    // the loops. The counter may thus pass fightCount, by at most one per worker.
    for (int index = counter.next(); index < fightCount; index = counter.next()) {
        // Written straight to the pipe before the fight begins, so the parent can still read it
        // after a crash.
        writeAll(fd, fmt::format("{}{}\n", startPrefix, index));
        try {
            writeAll(fd, serializeRecord(fight(index)) + "\n");
        } catch (const std::exception& error) {
            writeAll(fd, errorPrefix + std::string(error.what()) + "\n");
            // A fight that throws ends its worker, while the others go on drawing indices; finish
            // reports the error once they are done.
            _exit(1);
        }
    }
    // _exit leaves the exit handlers and buffers inherited from the parent alone.
    _exit(0);
}

struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;  // bytes after the last complete line
    std::string error;
    int fight = -1;  // the fight under way
};

std::string describeExit(int status) {
    if (WIFSIGNALED(status)) return fmt::format("was killed by signal {}", WTERMSIG(status));
    return fmt::format("exited with status {}", WEXITSTATUS(status));
}

// Owns the workers, their pipes and the counter they share. Call collect before finish: a worker
// with much to send blocks on a full pipe until it is read.
class WorkerGroup {
public:
    WorkerGroup(int fightCount, int workerCount, const FightFunction& fight) {
        std::fflush(nullptr);  // so the workers do not write the parent's buffered output again
        for (int i = 0; i < workerCount; ++i) start(fightCount, fight);
    }
    // Has workers to stop only when an exception cut the run short, since finish sets each id to
    // -1.
    ~WorkerGroup() {
        for (Worker& w : workers_) {
            if (w.fd >= 0) close(w.fd);
            if (w.pid > 0) {
                kill(w.pid, SIGTERM);
                waitpid(w.pid, nullptr, 0);
            }
        }
    }
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;

    // Reads until every worker has closed its pipe, handing each complete line on.
    template <typename LineHandler>
    void collect(LineHandler handle) {
        while (true) {
            std::vector<pollfd> open;
            // Pointers into workers_ stay valid because the vector grows only in the constructor.
            std::vector<Worker*> owners;
            for (Worker& w : workers_) {
                if (w.fd < 0) continue;
                open.push_back({w.fd, POLLIN, 0});
                owners.push_back(&w);
            }
            if (open.empty()) return;
            if (poll(open.data(), open.size(), -1) < 0) {
                if (errno == EINTR) continue;
                throw std::runtime_error("cannot wait for the workers");
            }
            for (std::size_t i = 0; i < open.size(); ++i) {
                // A hang-up counts as an event too; readFrom has to see it to close the pipe and
                // let the loop end.
                if (open[i].revents != 0) readFrom(*owners[i], handle);
            }
        }
    }

    // Waits for every worker; the first failure is thrown.
    void finish() {
        std::string failure;
        for (Worker& w : workers_) {
            int status = 0;
            waitpid(w.pid, &status, 0);
            w.pid = -1;
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            // Blames a fight only when the worker was killed between its start line and its
            // record; an error the worker sent itself takes precedence.
            if (!ok && w.error.empty() && w.fight >= 0 && WIFSIGNALED(status)) {
                w.error = fmt::format("fight {} was killed by signal {}", w.fight, WTERMSIG(status));
            }
            if (!ok && failure.empty()) {
                failure = w.error.empty() ? "a worker process " + describeExit(status) : w.error;
            }
        }
        if (!failure.empty()) throw std::runtime_error(failure);
    }

private:
    void start(int fightCount, const FightFunction& fight) {
        int fds[2];
        if (pipe(fds) != 0) throw std::runtime_error("cannot open a pipe to a worker");
        const pid_t pid = fork();
        if (pid < 0) {
            close(fds[0]);
            close(fds[1]);
            throw std::runtime_error("cannot start a worker process");
        }
        if (pid == 0) {
            close(fds[0]);
            // Drops the read ends inherited from earlier workers' pipes. Held here, they would
            // keep those pipes open for reading even after the parent is gone.
            for (const Worker& w : workers_) close(w.fd);
            workerMain(fds[1], fightCount, counter_, fight);
        }
        // Without this the parent would hold a write end itself, and collect would wait forever
        // for the end of the pipe.
        close(fds[1]);
        workers_.push_back({pid, fds[0], {}, {}, -1});
    }

    template <typename LineHandler>
    void readFrom(Worker& w, LineHandler& handle) {
        char buffer[65536];
        const ssize_t n = read(w.fd, buffer, sizeof buffer);
        // An interrupted read just goes back to poll, which reports the pipe again.
        if (n < 0 && errno == EINTR) return;
        if (n <= 0) {
            close(w.fd);
            w.fd = -1;
            return;
        }
        w.pending.append(buffer, static_cast<std::size_t>(n));
        // One read may bring several lines or part of one; what follows the last line end waits in
        // pending for the next read.
        for (auto end = w.pending.find('\n'); end != std::string::npos; end = w.pending.find('\n')) {
            const std::string line = w.pending.substr(0, end);
            w.pending.erase(0, end + 1);
            if (line.starts_with(errorPrefix)) {
                w.error = line.substr(std::string(errorPrefix).size());
            } else if (line.starts_with(startPrefix)) {
                w.fight = std::stoi(line.substr(std::string(startPrefix).size()));
            } else {
                // The record closes the fight that its start line opened, so a later crash is not
                // blamed on it.
                w.fight = -1;
                handle(line);
            }
        }
    }

    // Declared before workers_ and built before the constructor's body forks, so every child
    // inherits the mapping.
    SharedCounter counter_;
    std::vector<Worker> workers_;
};

}  // namespace

std::vector<FightRecord> runInWorkers(int fightCount, int workers, const FightFunction& fight,
                                      const ProgressFunction& progress) {
    // Sized in advance so that records end up in index order, whatever order the fights finish in.
    std::vector<FightRecord> records(static_cast<std::size_t>(fightCount));
    std::vector<bool> received(static_cast<std::size_t>(fightCount), false);
    int done = 0;
    // Fights only compute: a worker beyond the cores would only take turns with another.
    WorkerGroup group(fightCount, std::max(1, std::min({workers, fightCount, coreCount()})), fight);
    group.collect([&](const std::string& line) {
        FightRecord record = parseRecord(line);
        // The range is tested before the index is used as a subscript, and a fight that comes
        // twice is refused so that done counts distinct fights.
        if (record.index < 0 || record.index >= fightCount || received[record.index]) {
            throw std::runtime_error(fmt::format("a worker sent an unexpected fight {}", record.index));
        }
        received[record.index] = true;
        records[record.index] = std::move(record);
        progress(++done);
    });
    group.finish();
    // Reached when all workers exited with status 0; a shortfall here means that fights were drawn
    // but not returned.
    if (done != fightCount) throw std::runtime_error(fmt::format("the workers finished {} of {} fights", done, fightCount));
    return records;
}

int coreCount() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // A result of 0 or less, such as the -1 for an unknown count, becomes one core.
    return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace arena
