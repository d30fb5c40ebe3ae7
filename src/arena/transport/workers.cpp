#include "arena/transport/workers.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "arena/transport/messages.h"
#include "arena/transport/unsent_records.h"

namespace arena {
namespace {

// A worker asks for two batches, then for another with each batch's records, so that it
// always holds the next batch while it runs one and never waits for the parent; a batch's
// records go in one write. An empty batch ends it.
[[noreturn]] void workerMain(int in, int out, const FightFunction& fight, UnsentRecords& unsent) {
    MessageReader reader(in);
    if (!unsent.add(out, {MessageKind::WANT, {}}) || !unsent.add(out, {MessageKind::WANT, {}}) || !unsent.send(out)) {
        _exit(3);
    }
    Message message;
    while (true) {
        if (!reader.receive(message) || message.kind != MessageKind::BATCH) _exit(3);
        const std::vector<int> batch = batchFights(message.text);
        if (batch.empty()) _exit(0);
        for (const int index : batch) {
            try {
                if (!unsent.add(out, {MessageKind::RECORD, serializeRecord(fight(index))})) _exit(3);
            } catch (const std::exception& error) {
                unsent.add(out, {MessageKind::FAILURE, error.what()});
                unsent.send(out);
                _exit(1);
            }
        }
        if (!unsent.add(out, {MessageKind::WANT, {}}) || !unsent.send(out)) _exit(3);
    }
}

struct Worker {
    int number = 0;  // from 1, in the order the workers started
    pid_t pid = -1;
    int to = -1;    // batches to the worker
    int from = -1;  // requests and records from it
    MessageReader reader{-1};
    UnsentRecords unsent;
    std::string error;
    std::vector<int> handed;  // its fights in the order it runs them
    std::size_t done = 0;     // of those, how many came back
};

std::string howItDied(int status) {
    if (WIFSIGNALED(status)) return fmt::format("signal {}", WTERMSIG(status));
    return fmt::format("exit status {}", WEXITSTATUS(status));
}

class WorkerGroup {
public:
    WorkerGroup(int workerCount, const FightFunction& fight) : fight_{fight} {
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
    void collect(FightLedger& ledger, const RecordLineSink& sink, const std::function<void()>& afterRecords) {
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
                if (open[i].revents == 0) continue;
                const int before = ledger.receivedCount();
                serve(owners[i], ledger, sink);
                if (afterRecords && ledger.receivedCount() != before) afterRecords();
            }
        }
    }

    // The first failure is thrown: a fight that failed in its worker, or one that killed its
    // worker twice.
    void finish() const {
        for (const Worker& w : workers_) {
            if (!w.error.empty()) throw std::runtime_error(w.error);
        }
    }

    // What happened to workers that died, once their fights came back.
    [[nodiscard]] const std::vector<std::string>& deaths() const { return deaths_; }

private:
    static void closeFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }

    void start(const FightFunction& fight) {
        std::fflush(nullptr);  // so the worker does not write this process's buffered output again
        UnsentRecords unsent;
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
            workerMain(toWorker[0], fromWorker[1], fight, unsent);
        }
        close(toWorker[0]);
        close(fromWorker[1]);
        Worker worker;
        worker.number = static_cast<int>(workers_.size()) + 1;
        worker.pid = pid;
        worker.to = toWorker[1];
        worker.from = fromWorker[0];
        worker.reader = MessageReader(worker.from);
        worker.unsent = std::move(unsent);
        workers_.push_back(std::move(worker));
    }

    void serve(std::size_t index, FightLedger& ledger, const RecordLineSink& sink) {
        Worker& w = workers_[index];
        if (!w.reader.fill()) {
            closeFd(w.from);
            closeFd(w.to);
            int status = 0;
            waitpid(w.pid, &status, 0);
            w.pid = -1;
            takeLeft(index, ledger, sink);
            const bool ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
            if (!ok && w.error.empty()) bury(index, status, ledger);
            return;
        }
        Message message;
        while (w.reader.next(message)) {
            if (message.kind == MessageKind::WANT) {
                const auto batch = ledger.handOut(static_cast<int>(index), ledger.batchSize(workerCount()));
                w.handed.insert(w.handed.end(), batch.begin(), batch.end());
                sendMessage(w.to, {MessageKind::BATCH, batchText(batch)});  // a worker gone is found when its pipe closes
            } else if (message.kind == MessageKind::FAILURE) {
                w.error = message.text;
            } else if (message.kind == MessageKind::RECORD) {
                take(w, message.text, ledger, sink);
            } else {
                throw std::runtime_error("a worker said what a worker does not: " + messageLine(message));
            }
        }
    }

    static void take(Worker& w, const std::string& line, FightLedger& ledger, const RecordLineSink& sink) {
        int fight = 0;
        try {
            fight = recordIndex(line);
            ledger.receive(fight);
        } catch (const std::exception& error) {
            throw std::runtime_error(std::string("a worker sent an unexpected record: ") + error.what());
        }
        ++w.done;
        sink(fight, line);
    }

    // The fights a worker that ended finished but had not sent (or had sent and not yet said so):
    // kept, so that only the rest of its fights run again.
    void takeLeft(std::size_t index, FightLedger& ledger, const RecordLineSink& sink) {
        Worker& w = workers_[index];
        for (const Message& message : w.unsent.left()) {
            if (message.kind == MessageKind::FAILURE && w.error.empty()) w.error = message.text;
            if (message.kind != MessageKind::RECORD) continue;
            const int fight = recordIndex(message.text);
            if (ledger.range().contains(fight) && ledger.received(fight)) continue;
            take(w, message.text, ledger, sink);
        }
    }

    // A worker that died (killed, or gone without a word): its fights are taken back and run on
    // a new worker, unless the fight it was running had killed a worker before.
    void bury(std::size_t index, int status, FightLedger& ledger) {
        Worker& w = workers_[index];
        const std::optional<int> underWay =
            w.done < w.handed.size() ? std::optional<int>(w.handed[w.done]) : std::nullopt;
        if (underWay && !killers_.insert(*underWay).second) {
            w.error = fmt::format("fight {} killed its worker again ({}): it is not run a third time", *underWay,
                                  howItDied(status));
            return;
        }
        const int lost = ledger.takeBack(static_cast<int>(index));
        if (lost > 0) {
            deaths_.push_back(fmt::format("worker {} died ({}) at fight {}; its {} fights ran again", w.number,
                                          howItDied(status), underWay.value_or(w.handed.back()), lost));
        }
        if (!ledger.complete()) start(fight_);
    }

    [[nodiscard]] int workerCount() const {
        return static_cast<int>(std::count_if(workers_.begin(), workers_.end(), [](const Worker& w) { return w.from >= 0; }));
    }

    const FightFunction& fight_;
    std::vector<Worker> workers_;
    std::set<int> killers_;  // fights under way in a worker that died
    std::vector<std::string> deaths_;
    void (*previousPipeHandler_)(int) = SIG_DFL;
};

}  // namespace

void runInWorkers(FightLedger& ledger, int workers, const FightFunction& fight, const RecordLineSink& sink,
                  const std::function<void()>& afterRecords) {
    const int due = ledger.range().size() - ledger.receivedCount();
    if (due == 0) return;
    // Fights only compute: a worker beyond the cores would only take turns with another.
    WorkerGroup group(std::max(1, std::min({workers, due, coreCount()})), fight);
    group.collect(ledger, sink, afterRecords);
    group.finish();
    if (!ledger.complete()) {
        throw std::runtime_error(fmt::format("the workers left fights {} unfinished", fightList(ledger.missing())));
    }
    for (const auto& death : group.deaths()) std::fprintf(stderr, "kelvaro-arena: %s\n", death.c_str());
}

int coreCount() {
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // sysconf gives -1 when it cannot tell, which counts as one core.
    return cores > 0 ? static_cast<int>(cores) : 1;
}

}  // namespace arena
