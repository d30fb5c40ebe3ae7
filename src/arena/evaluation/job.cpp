#include "arena/evaluation/job.h"

#include <functional>
#include <optional>
#include <stdexcept>

#include <fmt/format.h>

namespace arena {
namespace {

// What the other ranks run: the configuration rank 0 names, its content read here and checked
// to be the one rank 0 read.
LoadedRun loadedOnThisRank(const std::string& message) {
    LoadedRun loaded(runOfMessage(message));
    const std::string hash = loaded.run().contentHash;
    loaded.describe();
    if (loaded.run().contentHash != hash) {
        throw std::runtime_error(fmt::format("the content under {} is not rank 0's: its hash is {} here and {} there",
                                             loaded.run().assetsDirectory, loaded.run().contentHash, hash));
    }
    return loaded;
}

}  // namespace

int Job::run(Verb& verb, std::ostream& err) {
    int status = attempt(err, false, [&] {
        const std::vector<std::string> refused = verb.refusals();
        for (const auto& line : refused) err << "kelvaro-arena: " << line << "\n";
        return refused.empty() ? 0 : exitUsage;
    });
    if (status == 0) {
        status = attempt(err, false, [&] {
            if (mpi_ != nullptr && workers_ > 0) {
                throw std::runtime_error("--workers: under MPI every rank runs fights itself; start one rank per core");
            }
            verb.prepare();
            return 0;
        });
    }
    if (status == 0) status = attempt(err, true, [&] { return verb.work(); });
    if (mpi_ != nullptr && !mpi_->failed()) mpi_->tellOtherRanks({MessageKind::STOP, std::to_string(status)});
    return status;
}

// A failure under way ends an MPI job at once: the other ranks may be waiting for rank 0.
int Job::attempt(std::ostream& err, bool underWay, const std::function<int()>& step) {
    try {
        return step();
    } catch (const std::exception& error) {
        if (underWay && mpi_ != nullptr) mpi_->fail();
        err << "kelvaro-arena: " << error.what() << "\n" << (underWay ? resumeAdvice() : "");
        return exitFailure;
    }
}

int Job::follow() {
    std::string loadedMessage;
    FightFunction fight;
    while (true) {
        const Message message = mpi_->hearRankZero();
        if (message.kind == MessageKind::STOP) return std::stoi(message.text);
        try {
            if (message.kind != MessageKind::RUN) throw std::runtime_error("rank 0 said " + messageLine(message));
            if (message.text != loadedMessage) {
                loadedMessage.clear();
                fight = loadedOnThisRank(message.text).prepareFights();
                loadedMessage = message.text;
            }
        } catch (const std::exception& error) {
            tellFailure(*mpi_, fmt::format("rank {}: {}", mpi_->rank(), error.what()));
            continue;  // rank 0 ends the job
        }
        runHandedOut(*mpi_, fight);
    }
}

void Job::keepsRecords(std::string files, std::string resumePath) {
    recordsFiles_ = std::move(files);
    resumePath_ = std::move(resumePath);
}

std::string Job::resumeAdvice() const {
    if (resumePath_.empty()) return {};
    return fmt::format("kelvaro-arena: every fight that came back is in {}: the same command with --resume {} runs "
                       "the rest\n",
                       recordsFiles_, resumePath_);
}

std::unique_ptr<Evaluation> Job::evaluate(const std::string& name, const LoadedRun& run) const {
    if (mpi_ != nullptr) return rankEvaluation(*mpi_, run, resumeAdvice());
    return processEvaluation(name, run, workers_);
}

}  // namespace arena
