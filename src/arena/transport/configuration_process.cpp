#include "arena/transport/configuration_process.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <stdexcept>

#include <fmt/format.h>
#include <sys/wait.h>
#include <unistd.h>

namespace arena {
namespace {

// The ledger of a batch's fights: those listed are due, the others of its range came already.
FightLedger ledgerOf(const std::vector<int>& due) {
    FightLedger ledger({due.front(), due.back() + 1});
    std::size_t next = 0;
    for (int index = due.front(); index <= due.back(); ++index) {
        if (next < due.size() && due[next] == index) {
            ++next;
        } else {
            ledger.receive(index);
        }
    }
    return ledger;
}

// The process's side of the pipes: "ready" once the content is loaded, then for each batch
// its records and "done"; a failure is said, and ends the process.
[[noreturn]] void processMain(int in, int out, const std::function<FightFunction()>& prepare, int workers) {
    try {
        const FightFunction fight = prepare();
        if (!sendMessage(out, {MessageKind::READY, {}})) _exit(3);
        MessageReader reader(in);
        Message message;
        while (reader.receive(message)) {
            if (message.kind != MessageKind::BATCH) _exit(3);
            FightLedger ledger = ledgerOf(batchFights(message.text));
            // The records of one read from a worker are passed on in one write.
            MessageBatch records;
            runInWorkers(
                ledger, workers > 0 ? workers : coreCount(), fight,
                [&records](int, const std::string& record) { records.add({MessageKind::RECORD, record}); },
                [&records, out] {
                    if (!records.send(out)) _exit(3);
                });
            records.add({MessageKind::DONE, {}});
            if (!records.send(out)) _exit(3);
        }
        _exit(0);
    } catch (const std::exception& error) {
        sendMessage(out, {MessageKind::FAILURE, error.what()});
        _exit(1);
    }
}

std::string howItEnded(int status) {
    if (WIFSIGNALED(status)) return fmt::format("was killed by signal {}", WTERMSIG(status));
    return fmt::format("exited with status {}", WEXITSTATUS(status));
}

std::string howItDied(int status) {
    if (WIFSIGNALED(status)) return fmt::format("signal {}", WTERMSIG(status));
    return fmt::format("exit status {}", WEXITSTATUS(status));
}

}  // namespace

ConfigurationProcess::ConfigurationProcess(std::string name, const std::function<FightFunction()>& prepare,
                                           int workers)
    : name_{std::move(name)}, prepare_{prepare}, workers_{workers} {
    start();
}

ConfigurationProcess::~ConfigurationProcess() { release(); }

void ConfigurationProcess::start() {
    int toProcess[2];
    int fromProcess[2];
    if (pipe(toProcess) != 0) throw std::runtime_error("cannot open a pipe to the " + name_ + "'s process");
    if (pipe(fromProcess) != 0) {
        close(toProcess[0]);
        close(toProcess[1]);
        throw std::runtime_error("cannot open a pipe to the " + name_ + "'s process");
    }
    std::fflush(nullptr);  // so the new process does not write this process's buffered output again
    pid_ = fork();
    if (pid_ < 0) {
        for (const int fd : {toProcess[0], toProcess[1], fromProcess[0], fromProcess[1]}) close(fd);
        throw std::runtime_error("cannot start the " + name_ + "'s process");
    }
    if (pid_ == 0) {
        close(toProcess[1]);
        close(fromProcess[0]);
        processMain(toProcess[0], fromProcess[1], prepare_, workers_);
    }
    close(toProcess[0]);
    close(fromProcess[1]);
    to_ = toProcess[1];
    from_ = fromProcess[0];
    reader_ = MessageReader(from_);
    // A process that died must not take this one with it when it is sent a batch.
    previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
    try {
        const auto ready = next();
        if (!ready) throw std::runtime_error(fmt::format("the {}'s process {}", name_, howItEnded(ended_)));
        if (ready->kind != MessageKind::READY) {
            throw std::runtime_error("the " + name_ + "'s process said something unexpected");
        }
    } catch (...) {
        release();
        throw;
    }
}

void ConfigurationProcess::run(FightRange batch, FightLedger& ledger, const RecordSink& sink) {
    std::vector<std::string> deaths;
    std::optional<int> diedAt;
    while (true) {
        std::vector<int> due;
        for (int index = batch.begin; index < batch.end; ++index) {
            if (!ledger.received(index)) due.push_back(index);
        }
        if (due.empty()) break;
        // A process gone is found by the next read.
        sendMessage(to_, {MessageKind::BATCH, batchText(due)});
        std::optional<Message> message;
        while ((message = next()) && message->kind != MessageKind::DONE) {
            const FightRecord record = parseRecord(message->text);
            ledger.receive(record.index);
            sink(record, message->text);
        }
        if (message) break;
        const auto lost = std::count_if(due.begin(), due.end(), [&](int index) { return !ledger.received(index); });
        const int first = *std::find_if(due.begin(), due.end(), [&](int index) { return !ledger.received(index); });
        const std::string how = howItDied(ended_);
        if (diedAt == first) {
            throw std::runtime_error(fmt::format("the {}'s process died again ({}) at fight {}: it is not run a third "
                                                 "time",
                                                 name_, how, first));
        }
        diedAt = first;
        deaths.push_back(fmt::format("the {}'s process died ({}) at fight {}; its {} fights ran again", name_, how,
                                     first, lost));
        release();
        start();
    }
    for (const auto& death : deaths) std::fprintf(stderr, "kelvaro-arena: %s\n", death.c_str());
}

// Closing its input ends the process.
void ConfigurationProcess::release() {
    if (to_ >= 0) close(to_);
    if (from_ >= 0) close(from_);
    to_ = -1;
    from_ = -1;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
    if (previousPipeHandler_ != nullptr) std::signal(SIGPIPE, previousPipeHandler_);
    previousPipeHandler_ = nullptr;
}

// Throws with the process's own error.
std::optional<Message> ConfigurationProcess::next() {
    Message message;
    if (!reader_.receive(message)) {
        waitpid(pid_, &ended_, 0);
        pid_ = -1;
        return std::nullopt;
    }
    if (message.kind == MessageKind::FAILURE) throw std::runtime_error(message.text);
    return message;
}

}  // namespace arena
