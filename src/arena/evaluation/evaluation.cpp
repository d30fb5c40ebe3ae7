#include "arena/evaluation/evaluation.h"

#include <nlohmann/json.hpp>

#include "arena/transport/configuration_process.h"
#include "arena/transport/records_file.h"

namespace arena {
namespace {

using json = nlohmann::json;

// Worker processes forked from the configuration's own process.
class ProcessEvaluation final : public Evaluation {
public:
    ProcessEvaluation(const std::string& name, const LoadedRun& run, int workers)
        : process_{name, [&run] { return run.prepareFights(); }, workers} {}

    void run(FightRange batch, FightLedger& ledger, const RecordSink& sink) override {
        process_.run(batch, ledger, sink);
    }

private:
    ConfigurationProcess process_;
};

// The ranks of an MPI job: nothing is forked, so the process holds one configuration's content
// at a time and loads this one again when another was loaded since.
class RankEvaluation final : public Evaluation {
public:
    RankEvaluation(const MpiJob& mpi, const LoadedRun& run, const std::string& stopAdvice)
        : mpi_{mpi}, run_{run}, message_{runMessage(run.run())}, stopAdvice_{stopAdvice}, id_{++lastId} {}

    // The other ranks are told first, so that every rank loads the content at once.
    void run(FightRange batch, FightLedger& ledger, const RecordSink& sink) override {
        mpi_.tellOtherRanks({MessageKind::RUN, message_});
        if (loadedId != id_) load();
        FightLedger part(batch);
        for (int index = batch.begin; index < batch.end; ++index) {
            if (ledger.received(index)) part.receive(index);
        }
        runOnRanks(mpi_, part, fight_,
                   [&](const FightRecord& record, const std::string& line) {
                       ledger.receive(record.index);
                       sink(record, line);
                   },
                   stopAdvice_);
    }

private:
    void load() {
        fight_ = run_.prepareFights();
        loadedId = id_;
    }

    static inline int lastId = 0;
    static inline int loadedId = 0;  // the evaluation whose content this process holds

    const MpiJob& mpi_;
    LoadedRun run_;
    std::string message_;
    std::string stopAdvice_;
    int id_;
    FightFunction fight_;
};

}  // namespace

std::unique_ptr<Evaluation> processEvaluation(const std::string& name, const LoadedRun& run, int workers) {
    return std::make_unique<ProcessEvaluation>(name, run, workers);
}

std::unique_ptr<Evaluation> rankEvaluation(const MpiJob& mpi, const LoadedRun& run, const std::string& stopAdvice) {
    return std::make_unique<RankEvaluation>(mpi, run, stopAdvice);
}

std::string runMessage(const RunConfiguration& run) {
    json message = configurationJson(run);
    json files = json::object();
    for (const auto& [index, path] : run.saved.files) files[std::to_string(index)] = path;
    message["saved"] = {{"directory", run.saved.directory}, {"files", files}};
    return message.dump();
}

RunConfiguration runOfMessage(const std::string& text) {
    const std::string from = "rank 0's message";
    json message;
    try {
        message = json::parse(text);
    } catch (const json::exception& e) {
        throw std::runtime_error(from + ": not JSON: " + e.what());
    }
    json header = message;
    header.erase("saved");
    RunConfiguration run = configurationFrom(from, header);
    try {
        run.saved.directory = message.at("saved").at("directory").get<std::string>();
        for (const auto& [index, path] : message.at("saved").at("files").items()) {
            run.saved.files[std::stoi(index)] = path.get<std::string>();
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(from + ": \"saved\": " + e.what());
    }
    return run;
}

}  // namespace arena
