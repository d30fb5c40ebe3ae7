#include "arena/evaluation/side_host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <sys/wait.h>
#include <unistd.h>


namespace arena {
namespace {

constexpr const char* readyLine = "ready";
constexpr const char* doneLine = "done";
constexpr const char* errorPrefix = "error ";

bool writeLine(int fd, const std::string& text) {
    const std::string line = text + "\n";
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t n = write(fd, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

// The host's side of the pipes: "ready" once the content is loaded, then for each line
// "BEGIN END RECEIVED..." the records of that batch and "done"; "error TEXT" on a failure.
[[noreturn]] void hostMain(int in, int out, const LoadedRun& described, int workers) {
    std::FILE* input = fdopen(in, "r");
    try {
        const FightFunction fight = described.prepareFights();
        if (!writeLine(out, readyLine)) _exit(3);
        char* line = nullptr;
        std::size_t capacity = 0;
        while (getline(&line, &capacity, input) > 0) {
            std::istringstream words(line);
            FightRange batch;
            if (!(words >> batch.begin >> batch.end)) _exit(3);
            FightLedger ledger(batch);
            for (int index = 0; words >> index;) ledger.receive(index);
            runInWorkers(ledger, workers > 0 ? workers : coreCount(), fight,
                         [out](const FightRecord&, const std::string& record) {
                             if (!writeLine(out, record)) _exit(3);
                         });
            if (!writeLine(out, doneLine)) _exit(3);
        }
        _exit(0);
    } catch (const std::exception& error) {
        writeLine(out, errorPrefix + std::string(error.what()));
        _exit(1);
    }
}

}  // namespace

SideHost::SideHost(std::string name, const LoadedRun& described, int workers)
    : name_{std::move(name)} {
    int toHost[2];
    int fromHost[2];
    if (pipe(toHost) != 0) throw std::runtime_error("cannot open a pipe to the " + name_ + "'s process");
    if (pipe(fromHost) != 0) {
        close(toHost[0]);
        close(toHost[1]);
        throw std::runtime_error("cannot open a pipe to the " + name_ + "'s process");
    }
    std::fflush(nullptr);  // so the host does not write this process's buffered output again
    pid_ = fork();
    if (pid_ < 0) {
        for (const int fd : {toHost[0], toHost[1], fromHost[0], fromHost[1]}) close(fd);
        throw std::runtime_error("cannot start the " + name_ + "'s process");
    }
    if (pid_ == 0) {
        close(toHost[1]);
        close(fromHost[0]);
        hostMain(toHost[0], fromHost[1], described, workers);
    }
    close(toHost[0]);
    close(fromHost[1]);
    to_ = toHost[1];
    from_ = fdopen(fromHost[0], "r");
    // A host that died must not take this process with it when it is sent a batch.
    previousPipeHandler_ = std::signal(SIGPIPE, SIG_IGN);
    try {
        if (nextLine() != readyLine) throw std::runtime_error("the " + name_ + "'s process said something unexpected");
    } catch (...) {
        release();
        throw;
    }
}

SideHost::~SideHost() { release(); }

void SideHost::run(FightRange batch, const std::vector<int>& received, const RecordSink& sink) {
    // A host gone is found by the next read, which says how it ended.
    writeLine(to_, fmt::format("{} {} {}", batch.begin, batch.end, fmt::join(received, " ")));
    for (std::string line = nextLine(); line != doneLine; line = nextLine()) sink(parseRecord(line), line);
}

// Closing its input ends the host.
void SideHost::release() {
    if (to_ >= 0) close(to_);
    if (from_ != nullptr) std::fclose(from_);
    std::free(line_);
    to_ = -1;
    from_ = nullptr;
    line_ = nullptr;
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
    pid_ = -1;
    if (previousPipeHandler_ != nullptr) std::signal(SIGPIPE, previousPipeHandler_);
    previousPipeHandler_ = nullptr;
}

// Throws with the host's own error, or how its process ended.
std::string SideHost::nextLine() {
    const ssize_t n = getline(&line_, &capacity_, from_);
    if (n <= 0) {
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
        throw std::runtime_error(fmt::format("the {}'s process {}", name_,
                                             WIFSIGNALED(status) ? fmt::format("was killed by signal {}", WTERMSIG(status))
                                                                 : fmt::format("exited with status {}", WEXITSTATUS(status))));
    }
    std::string text(line_, static_cast<std::size_t>(n));
    if (text.ends_with('\n')) text.pop_back();
    if (text.starts_with(errorPrefix)) throw std::runtime_error(text.substr(std::string(errorPrefix).size()));
    return text;
}

}  // namespace arena
