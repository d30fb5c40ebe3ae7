#include "arena/evaluation/last_configuration.h"

namespace arena {

bool LastConfiguration::load(const RunConfiguration& run) {
    if (asked_ == run) return false;
    evaluation_.reset();  // a configuration's process ends before the next one starts
    loaded_.reset();
    asked_.reset();
    loaded_.emplace(run);
    loaded_->describe();
    asked_ = run;
    return true;
}

const RunConfiguration& LastConfiguration::described(const RunConfiguration& run) {
    load(run);
    return loaded_->run();
}

void LastConfiguration::run(const std::string& name, const RunConfiguration& run, FightRange batch,
                            FightLedger& ledger, const RecordSink& sink) {
    if (load(run) || evaluation_ == nullptr) evaluation_ = job_.evaluate(name, *loaded_);
    evaluation_->run(batch, ledger, sink);
}

}  // namespace arena
