#include "arena/evaluation/evaluation.h"

#include "arena/evaluation/side_host.h"

namespace arena {
namespace {

// Worker processes forked from the configuration's own process.
class WorkerEvaluation final : public Evaluation {
public:
    WorkerEvaluation(const std::string& name, const LoadedRun& described, int workers)
        : host_{name, described, workers} {}

    void run(FightRange batch, FightLedger& ledger, const RecordSink& sink) override {
        std::vector<int> received;
        for (int index = batch.begin; index < batch.end; ++index) {
            if (ledger.received(index)) received.push_back(index);
        }
        host_.run(batch, received, [&](const FightRecord& record, const std::string& line) {
            ledger.receive(record.index);
            sink(record, line);
        });
    }

private:
    SideHost host_;
};

// The ranks of an MPI job: nothing is forked, so the process holds one configuration's content
// at a time and loads this one again when another was loaded since.
class RankEvaluation final : public Evaluation {
public:
    RankEvaluation(const LoadedRun& described, const Transport& transport)
        : run_{described}, transport_{transport}, id_{++lastId} {
        load();
    }

    void run(FightRange batch, FightLedger& ledger, const RecordSink& sink) override {
        if (loadedId != id_) load();
        FightLedger part(batch);
        for (int index = batch.begin; index < batch.end; ++index) {
            if (ledger.received(index)) part.receive(index);
        }
        runOnRanks(*transport_.job, part, fight_,
                   [&](const FightRecord& record, const std::string& line) {
                       ledger.receive(record.index);
                       sink(record, line);
                   },
                   transport_.stopAdvice);
    }

private:
    void load() {
        fight_ = run_.prepareFights();
        loadedId = id_;
    }

    static inline int lastId = 0;
    static inline int loadedId = 0;  // the evaluation whose content this process holds

    LoadedRun run_;
    Transport transport_;
    int id_;
    FightFunction fight_;
};

}  // namespace

std::unique_ptr<Evaluation> prepareEvaluation(const std::string& name, const LoadedRun& described,
                                              const Transport& transport) {
    if (transport.job != nullptr) return std::make_unique<RankEvaluation>(described, transport);
    return std::make_unique<WorkerEvaluation>(name, described, transport.workers);
}

}  // namespace arena
