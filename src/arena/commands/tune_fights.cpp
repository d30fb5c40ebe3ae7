#include "arena/commands/tune_fights.h"

#include <nlohmann/json.hpp>

namespace arena {
namespace {

using json = nlohmann::json;

// Cannot be mistaken for a batch, whose JSON text starts with "{".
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

std::string keyOf(const TuneBatch& b) {
    return json{{"overrides", b.overrides}, {"seed", b.seed}, {"fights", b.fights}}.dump();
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

LoadedRun& TuneFights::loaded(const TuneBatch& batch) {
    const std::string key = keyOf(batch);
    if (!loaded_ || loadedKey_ != key) {
        loaded_.reset();
        loaded_.emplace(specOf(batch));
        loaded_->describe();
        loadedKey_ = key;
    }
    return *loaded_;
}

void TuneFights::run(const TuneBatch& batch, FightLedger& ledger, const RecordSink& sink) {
    if (job_ != nullptr) static_cast<void>(job_->share(textOf(batch)));
    runHere(batch, ledger, sink);
}

void TuneFights::runHere(const TuneBatch& batch, FightLedger& ledger, const RecordSink& sink) {
    const std::string key = keyOf(batch);
    if (evaluation_ == nullptr || evaluated_ != key) {
        evaluation_.reset();  // a worker host's process ends before the next one starts
        evaluation_ = prepareEvaluation(batch.name, loaded(batch), transport_);
        evaluated_ = key;
    }
    evaluation_->run(batch.range, ledger, sink);
}

void TuneFights::stop(int status) {
    if (job_ != nullptr) static_cast<void>(job_->share(std::string(stopWord) + " " + std::to_string(status)));
}

int TuneFights::serve() {
    while (true) {
        const std::string text = job_->share({});
        // For "stop 3" the rest is " 3", and stoi skips the space.
        if (text.starts_with(stopWord)) return std::stoi(text.substr(std::string(stopWord).size()));
        const TuneBatch batch = batchOf(text);
        FightLedger ledger(batch.range);
        runHere(batch, ledger, [](const FightRecord&, const std::string&) {});
    }
}

}  // namespace arena
