#include "arena/transport/workers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "arena/transport/messages.h"

namespace arena {
namespace {

// A worker asks for a batch, then for the next one while it runs the batch in hand, so it
// never waits for the parent; an empty batch ends it.
[[noreturn]] void workerMain(int in, int out, const FightFunction& fight) {
    MessageReader reader(in);
    if (!sendMessage(out, {MessageKind::WANT, {}})) _exit(3);
    Message message;
    while (true) {
        if (!reader.receive(message) || message.kind != MessageKind::BATCH) _exit(3);
        const std::vector<int> batch = batchFights(message.text);
        if (batch.empty()) _exit(0);
        if (!sendMessage(out, {MessageKind::WANT, {}})) _exit(3);
        for (const int index : batch) {
            try {
                if (!sendMessage(out, {MessageKind::RECORD, serializeRecord(fight(index))})) _exit(3);
            } catch (const std::exception& error) {
                sendMessage(out, {MessageKind::FAILURE, error.what()});
                _exit(1);
            }
        }
    }
}

struct Worker {
    pid_t pid = -1;
    int to = -1;    // batches to the worker
    int from = -1;  // requests and records from it
    MessageReader reader{-1};
    std::string error;
};

std::string describeExit(int status) {
    if (WIFSIGNALED(status)) return fmt::format("was killed by signal {}", WTERMSIG(status));
    return fmt::format("exited with status {}", WEXITSTATUS(status));
}

class WorkerGroup {
public:
    WorkerGroup(int workerCount, const FightFunction& fight) {
        // A worker that died must not take the parent with it when it is sent a batch.
        previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
        std::fflush(nullptr);  // so the workers do not write the parent's buffered output again
        workers_.reserve(static_cast<std::size_t>(workerCount));
        for (int i = 0; i < workerCount; ++i) start(fight);
    }
    ~WorkerGroup() {
        for (Worker& w : workers_) {
            closeFd(w.to);
            closeFd(w.from);
            if (w.pid > 0) {
                kill(w.pid, SIGTERM);
                waitpid(w.pid, nullptr, 0);
            }
        }
        std::signal(SIGPIPE, previousPipeHandler_);
    }
    WorkerGroup(const WorkerGroup&) = delete;
    WorkerGroup& operator=(const WorkerGroup&) = delete;

    // Serves requests and hands records on until every worker has closed its pipe.
    void collect(FightLedger& ledger, const RecordSink& sink) {
        while (true) {
            std::vector<pollfd> open;
            std::vector<std::size_t> owners;
            for (std::size_t i = 0; i < workers_.size(); ++i) {
                if (workers_[i].from < 0) continue;
                open.push_back({workers_[i].from, POLLIN, 0});
                owners.push_back(i);
            }
            if (open.empty()) return;
            if (poll(open.data(), open.size(), -1) < 0) {
                if (errno == EINTR) continue;
                throw std::runtime_error("cannot wait for the workers");
            }
            for (std::size_t i = 0; i < open.size(); ++i) {
                if (open[i].revents != 0) serve(owners[i], ledger, sink);
            }
        }
    }

    // Waits for every worker; the first failure is thrown.
    void finish(const FightLedger& ledger) {
        std::string failure;
        for (std::size_t i = 0; i < workers_.size(); ++i) {
            Worker& w = workers_[i];
            int status = 0;
            waitpid(w.pid, &status, 0);
            w.pid = -1;
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            const auto underWay = ledger.outstanding(static_cast<int>(i));
            if (!ok && w.error.empty() && !underWay.empty() && WIFSIGNALED(status)) {
                w.error = fmt::format("fight {} was killed by signal {}", underWay.front(), WTERMSIG(status));
            }
            if (!ok && failure.empty()) {
                failure = w.error.empty() ? "a worker process " + describeExit(status) : w.error;
            }
        }
        if (!failure.empty()) throw std::runtime_error(failure);
    }

private:
    static void closeFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }

    void start(const FightFunction& fight) {
        int toWorker[2];
        int fromWorker[2];
        if (pipe(toWorker) != 0) throw std::runtime_error("cannot open a pipe to a worker");
        if (pipe(fromWorker) != 0) {
            close(toWorker[0]);
            close(toWorker[1]);
            throw std::runtime_error("cannot open a pipe to a worker");
        }
        const pid_t pid = fork();
        if (pid < 0) {
            for (const int fd : {toWorker[0], toWorker[1], fromWorker[0], fromWorker[1]}) close(fd);
            throw std::runtime_error("cannot start a worker process");
        }
        if (pid == 0) {
            close(toWorker[1]);
            close(fromWorker[0]);
            for (const Worker& w : workers_) {
                close(w.to);
                close(w.from);
            }
            workerMain(toWorker[0], fromWorker[1], fight);
        }
        close(toWorker[0]);
        close(fromWorker[1]);
        Worker worker;
        worker.pid = pid;
        worker.to = toWorker[1];
        worker.from = fromWorker[0];
        worker.reader = MessageReader(worker.from);
        workers_.push_back(std::move(worker));
    }

    void serve(std::size_t index, FightLedger& ledger, const RecordSink& sink) {
        Worker& w = workers_[index];
        if (!w.reader.fill()) {
            closeFd(w.from);
            closeFd(w.to);
            return;
        }
        Message message;
        while (w.reader.next(message)) {
            if (message.kind == MessageKind::WANT) {
                const auto batch = ledger.handOut(static_cast<int>(index), ledger.batchSize(workerCount()));
                sendMessage(w.to, {MessageKind::BATCH, batchText(batch)});  // a worker gone is found when its pipe closes
            } else if (message.kind == MessageKind::FAILURE) {
                w.error = message.text;
            } else if (message.kind == MessageKind::RECORD) {
                const FightRecord record = parseRecord(message.text);
                try {
                    ledger.receive(record.index);
                } catch (const std::exception& error) {
                    throw std::runtime_error(std::string("a worker sent an unexpected record: ") + error.what());
                }
                sink(record, message.text);
            } else {
                throw std::runtime_error("a worker said what a worker does not: " + messageLine(message));
            }
        }
    }

    [[nodiscard]] int workerCount() const { return static_cast<int>(workers_.size()); }

    std::vector<Worker> workers_;
    void (*previousPipeHandler_)(int) = SIG_DFL;
};

}  // namespace

void runInWorkers(FightLedger& ledger, int workers, const FightFunction& fight, const RecordSink& sink) {
    const int due = ledger.range().size() - ledger.receivedCount();
    if (due == 0) return;
    // Fights only compute: a worker beyond the cores would only take turns with another.
    WorkerGroup group(std::max(1, std::min({workers, due, coreCount()})), fight);
    group.collect(ledger, sink);
    group.finish(ledger);
    if (!ledger.complete()) {
        throw std::runtime_error(fmt::format("the workers left fights {} unfinished", fightList(ledger.missing())));
    }
}

int coreCount() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace arena
