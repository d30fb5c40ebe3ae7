#include "arena/commands/tune_fights.h"

#include <nlohmann/json.hpp>

namespace arena {
namespace {

using json = nlohmann::json;

constexpr const char* stopWord = "stop";

std::string textOf(const TuneBatch& b) {
    return json{{"name", b.name}, {"overrides", b.overrides}, {"seed", b.seed}, {"fights", b.fights},
                {"begin", b.range.begin}, {"end", b.range.end}}
        .dump();
}

TuneBatch batchOf(const std::string& text) {
    const json j = json::parse(text);
    return {j.at("name").get<std::string>(), j.at("overrides").get<std::vector<std::string>>(),
            j.at("seed").get<std::uint32_t>(), j.at("fights").get<int>(), {j.at("begin").get<int>(), j.at("end").get<int>()}};
}

}  // namespace

TuneFights::TuneFights(const Options& run, MpiJob* job, std::string stopAdvice)
    : run_{run}, job_{job}, transport_{job, run.workers, std::move(stopAdvice)} {}

RunConfiguration TuneFights::specOf(const TuneBatch& batch) const {
    RunConfiguration runSpec = run_.run;
    runSpec.overrides.clear();
    for (const auto& text : batch.overrides) runSpec.overrides.push_back(overrides::parse(text));
    runSpec.seed = batch.seed;
    runSpec.fights = batch.fights;
    runSpec.shard = {};
    return runSpec;
}

RunConfiguration TuneFights::headerOf(const TuneBatch& batch) const { return describeRun(specOf(batch)); }

void TuneFights::run(const TuneBatch& batch, FightLedger& ledger, const RecordSink& sink) {
    if (job_ != nullptr) static_cast<void>(job_->share(textOf(batch)));
    runHere(batch, ledger, sink);
}

void TuneFights::runHere(const TuneBatch& batch, FightLedger& ledger, const RecordSink& sink) {
    json key{{"overrides", batch.overrides}, {"seed", batch.seed}, {"fights", batch.fights}};
    if (evaluation_ == nullptr || loaded_ != key.dump()) {
        evaluation_.reset();  // a worker host's process ends before the next one starts
        evaluation_ = prepareEvaluation(batch.name, headerOf(batch), transport_);
        loaded_ = key.dump();
    }
    evaluation_->run(batch.range, ledger, sink);
}

void TuneFights::stop(int status) {
    if (job_ != nullptr) static_cast<void>(job_->share(std::string(stopWord) + " " + std::to_string(status)));
}

int TuneFights::serve() {
    while (true) {
        const std::string text = job_->share({});
        if (text.starts_with(stopWord)) return std::stoi(text.substr(std::string(stopWord).size()));
        const TuneBatch batch = batchOf(text);
        FightLedger ledger(batch.range);
        runHere(batch, ledger, [](const FightRecord&, const std::string&) {});
    }
}

}  // namespace arena
