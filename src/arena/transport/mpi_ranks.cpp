#include "arena/transport/mpi_ranks.h"

#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

#ifdef KELVARO_MPI
#include <mpi.h>

#include <csignal>
#include <ctime>
#include <algorithm>
#include <cstring>
#include <deque>

#include <unistd.h>
#endif

namespace arena {

// Only the presence of one of these variables counts, not its value.
bool startedByMpiLauncher() {
    for (const char* name : {"OMPI_COMM_WORLD_SIZE", "PMIX_RANK", "PMI_RANK", "PMI_SIZE"}) {
        if (std::getenv(name) != nullptr) return true;
    }
    return false;
}

std::string taskWithoutMpiWorld() {
    const char* tasks = std::getenv("SLURM_STEP_NUM_TASKS");
    const char* task = std::getenv("SLURM_PROCID");
    // atoi gives 0 for text that is not a number, which then counts as fewer than two tasks.
    if (tasks == nullptr || task == nullptr || std::atoi(tasks) < 2 || startedByMpiLauncher()) return {};
    return fmt::format("started as task {} of {} of a Slurm job step with no MPI world around it, so every task would "
                       "run every fight and write the same files: start the step with srun --mpi=pmix (or set "
                       "MpiDefault=pmix in slurm.conf), or run it as a single task",
                       task, tasks);
}

#ifdef KELVARO_MPI

namespace {

// Every message between ranks goes with this tag, so that those of one rank to another come in
// the order they were sent.
constexpr int messageTag = 1;

// What rank 0 says when the job is stopped, kept ready in one of two buffers so that the
// signal handler only writes it out: mpirun stops every rank with SIGTERM when one dies,
// and rank 0 may then be in the middle of a fight or of a call to a dead rank.
constexpr std::size_t noteCapacity = 65536;
char stopNotes[2][noteCapacity];
std::size_t stopNoteLengths[2];
volatile std::sig_atomic_t currentStopNote = 0;

// Fills the buffer not in use and switches the index last, so a signal that interrupts the copy
// finds the previous note in the other buffer. Text beyond noteCapacity is cut off.
void setStopNote(const std::string& text) {
    const int next = 1 - currentStopNote;
    const std::size_t length = std::min(text.size(), noteCapacity);
    std::memcpy(stopNotes[next], text.data(), length);
    stopNoteLengths[next] = length;
    currentStopNote = next;
}

// Keeps to write and _exit, which POSIX allows in a signal handler; formatting or allocating here
// could deadlock on a lock held by the interrupted code. _exit also skips destructors, so
// MPI_Finalize is not entered with ranks gone.
void sayStopNoteAndExit(int) {
    const int note = currentStopNote;
    std::size_t written = 0;
    // write may take only part of the note, so the rest is tried again; an error gives up on the
    // note but still exits.
    while (written < stopNoteLengths[note]) {
        const ssize_t n = write(STDERR_FILENO, stopNotes[note] + written, stopNoteLengths[note] - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    _exit(1);
}

// Holds the two handlers for the lifetime of the object and then puts the previous ones back, also
// when an exception leaves the scope.
class StopSignals {
public:
    StopSignals() {
        struct sigaction action {};
        action.sa_handler = sayStopNoteAndExit;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &previousTerm_);
        sigaction(SIGINT, &action, &previousInt_);
    }
    ~StopSignals() {
        sigaction(SIGTERM, &previousTerm_, nullptr);
        sigaction(SIGINT, &previousInt_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction previousTerm_ {};
    struct sigaction previousInt_ {};
};

Message receiveProbed(const MPI_Status& probed) {
    int size = 0;
    MPI_Get_count(&probed, MPI_CHAR, &size);
    std::string line(static_cast<std::size_t>(size), '\0');
    MPI_Recv(line.data(), size, MPI_CHAR, probed.MPI_SOURCE, messageTag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    return parseMessage(line);
}

void sendTo(int rank, const Message& message) {
    const std::string line = messageLine(message);
    MPI_Send(line.data(), static_cast<int>(line.size()), MPI_CHAR, rank, messageTag, MPI_COMM_WORLD);
}

Message receiveFrom(int rank) {
    MPI_Status status;
    MPI_Probe(rank, messageTag, MPI_COMM_WORLD, &status);
    return receiveProbed(status);
}

// Records go out without waiting for rank 0, which reads them between its own fights.
class RecordSender {
public:
    ~RecordSender() { settle(true); }
    void send(const Message& message) {
        sending_.emplace_back(MPI_REQUEST_NULL, messageLine(message));
        auto& [request, text] = sending_.back();
        MPI_Isend(text.data(), static_cast<int>(text.size()), MPI_CHAR, 0, messageTag, MPI_COMM_WORLD, &request);
        settle(false);
    }
    void settle(bool all) {
        while (!sending_.empty()) {
            int done = 0;
            if (all) {
                MPI_Wait(&sending_.front().first, MPI_STATUS_IGNORE);
                done = 1;
            } else {
                MPI_Test(&sending_.front().first, &done, MPI_STATUS_IGNORE);
            }
            if (done == 0) return;
            sending_.pop_front();
        }
    }

private:
    std::deque<std::pair<MPI_Request, std::string>> sending_;
};

// The fights of the batch rank 0 sends next; none when it has no more.
std::vector<int> receiveBatch() {
    const Message message = receiveFrom(0);
    if (message.kind != MessageKind::BATCH) throw std::runtime_error("rank 0 sent no batch: " + messageLine(message));
    return batchFights(message.text);
}

// Asks for the next batch while it runs the one in hand, so it never waits for rank 0.
void runFightsHandedOut(const FightFunction& fight) {
    RecordSender sender;
    sendTo(0, {MessageKind::WANT, {}});
    for (auto batch = receiveBatch(); !batch.empty(); batch = receiveBatch()) {
        sendTo(0, {MessageKind::WANT, {}});
        for (const int index : batch) {
            try {
                sender.send({MessageKind::RECORD, serializeRecord(fight(index))});
            } catch (const std::exception& error) {
                sendTo(0, {MessageKind::FAILURE, error.what()});
                return;  // rank 0 ends the job
            }
        }
    }
}

class Collector {
public:
    // Keeps references to the ledger, function, sink and advice, so they must outlive the
    // collector. Every rank but 0 starts out busy.
    Collector(int ranks, FightLedger& ledger, const FightFunction& fight, const RecordSink& sink,
              const std::string& stopAdvice)
        : ranks_{ranks}, busyRanks_{ranks - 1}, ledger_{ledger}, fight_{fight}, sink_{sink}, stopAdvice_{stopAdvice} {}

    void run() {
        // The note is written before the handlers are installed, so that even an early signal has
        // one to print.
        updateStopNote();
        const StopSignals signals;
        while (true) {
            serveWaitingMessages();
            // Both conditions are needed. A rank asks ahead, so it can get its empty batch while
            // records of its last fights are still to come; and with every record in, a rank may
            // still be waiting for its empty batch.
            if (busyRanks_ == 0 && ledger_.complete()) return;
            if (!runOwnFight()) waitForMessage();
        }
    }

private:
    void serveWaitingMessages() {
        while (true) {
            int waiting = 0;
            MPI_Status status;
            MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &waiting, &status);
            if (waiting == 0) return;
            serve(status);
        }
    }

    void serve(const MPI_Status& status) {
        const int rank = status.MPI_SOURCE;
        const Message message = receiveProbed(status);
        if (message.kind == MessageKind::WANT) {
            const auto batch = ledger_.handOut(rank, ledger_.batchSize(ranks_));
            sendTo(rank, {MessageKind::BATCH, batchText(batch)});
            if (batch.empty()) --busyRanks_;
            updateStopNote();
        } else if (message.kind == MessageKind::RECORD) {
            take(parseRecord(message.text), message.text, rank);
        } else if (message.kind == MessageKind::FAILURE) {
            throw std::runtime_error(message.text);
        } else {
            throw std::runtime_error(fmt::format("rank {} said what no rank says to rank 0: {}", rank, messageLine(message)));
        }
    }

    // The ledger comes before the sink, so a repeated or foreign fight does not reach the sink.
    // The note changes last, once the sink has taken the record.
    void take(const FightRecord& record, const std::string& line, int rank) {
        try {
            ledger_.receive(record.index);
        } catch (const std::exception& error) {
            throw std::runtime_error(fmt::format("rank {} sent an unexpected record: {}", rank, error.what()));
        }
        sink_(record, line);
        updateStopNote();
    }

    // Rank 0 runs fights too, one at a time, reading its messages in between.
    bool runOwnFight() {
        if (next_ == own_.size()) {
            // A new batch is taken only when the old one is used up. If the ledger gives none,
            // next_ equals the size of the empty batch and the function returns false.
            own_ = ledger_.handOut(0, ledger_.batchSize(ranks_));
            next_ = 0;
            updateStopNote();
        }
        if (next_ == own_.size()) return false;
        const FightRecord record = fight_(own_[next_++]);
        // Rank 0's own record is serialized as well, because the sink takes the line along with
        // the record.
        take(record, serializeRecord(record), 0);
        return true;
    }

    // Polls, since a blocking probe would spin on a core that the ranks of a full node share.
    static void waitForMessage() {
        int waiting = 0;
        MPI_Status status;
        while (true) {
            MPI_Iprobe(MPI_ANY_SOURCE, MPI_ANY_TAG, MPI_COMM_WORLD, &waiting, &status);
            if (waiting != 0) return;
            // Pauses 0.2 ms between polls, which is about the longest a message waits unnoticed
            // here. The message is only probed; serveWaitingMessages receives it.
            const timespec pause{0, 200000};
            nanosleep(&pause, nullptr);
        }
    }

    // The fights out on other ranks are those a stop would lose.
    void updateStopNote() const {
        std::vector<int> lost;
        for (int rank = 1; rank < ranks_; ++rank) {
            const auto out = ledger_.outstanding(rank);
            lost.insert(lost.end(), out.begin(), out.end());
        }
        std::sort(lost.begin(), lost.end());
        const std::string which = lost.empty() ? "no fight was" : "fights " + fightList(asRanges(lost)) + " were";
        setStopNote(fmt::format("kelvaro-arena: the MPI job was stopped (a rank died, or the job was cancelled): {} "
                                "out on other ranks and lost; {} of {} fights came back\n{}",
                                which, ledger_.receivedCount(), ledger_.range().size(), stopAdvice_));
    }

    int ranks_;
    // Other ranks that have not yet been sent an empty batch.
    int busyRanks_;
    FightLedger& ledger_;
    const FightFunction& fight_;
    const RecordSink& sink_;
    const std::string& stopAdvice_;
    // Rank 0's current batch; next_ is the position of the fight to run next.
    std::vector<int> own_;
    std::size_t next_ = 0;
};

}  // namespace

bool mpiBuilt() { return true; }

// MPI allows this query before MPI_Init, so no job is needed. Only the text up to the first comma
// is kept, or all of it when there is none.
std::string mpiStatus() {
    char version[MPI_MAX_LIBRARY_VERSION_STRING];
    int length = 0;
    MPI_Get_library_version(version, &length);
    const std::string text(version, static_cast<std::size_t>(length));
    return "MPI: " + text.substr(0, text.find(','));
}

MpiJob::MpiJob() {
    MPI_Init(nullptr, nullptr);
    MPI_Comm_rank(MPI_COMM_WORLD, &rank_);
    MPI_Comm_size(MPI_COMM_WORLD, &size_);
}

MpiJob::~MpiJob() {
    // MPI_Finalize is collective and could wait for ranks that are still running or blocked, so a
    // failed run aborts the whole job first.
    if (failed_) MPI_Abort(MPI_COMM_WORLD, 1);
    MPI_Finalize();
}

void MpiJob::tellOtherRanks(const Message& message) const {
    for (int rank = 1; rank < size_; ++rank) sendTo(rank, message);
}

Message MpiJob::hearRankZero() const { return receiveFrom(0); }

void runOnRanks(const MpiJob& job, FightLedger& ledger, const FightFunction& fight, const RecordSink& sink,
                const std::string& stopAdvice) {
    Collector(job.size(), ledger, fight, sink, stopAdvice).run();
}

void runHandedOut(const MpiJob&, const FightFunction& fight) { runFightsHandedOut(fight); }

void tellFailure(const MpiJob&, const std::string& what) { sendTo(0, {MessageKind::FAILURE, what}); }

#else

bool mpiBuilt() { return false; }

std::string mpiStatus() { return "MPI is not built into this kelvaro-arena"; }

MpiJob::MpiJob() { throw std::runtime_error(mpiStatus()); }
MpiJob::~MpiJob() = default;
void MpiJob::tellOtherRanks(const Message&) const {}
Message MpiJob::hearRankZero() const { throw std::runtime_error(mpiStatus()); }

void runOnRanks(const MpiJob&, FightLedger&, const FightFunction&, const RecordSink&, const std::string&) {
    throw std::runtime_error(mpiStatus());
}

void runHandedOut(const MpiJob&, const FightFunction&) { throw std::runtime_error(mpiStatus()); }

void tellFailure(const MpiJob&, const std::string&) { throw std::runtime_error(mpiStatus()); }

#endif

}  // namespace arena
