#include "arena/commands/options.h"

#include <cmath>
#include <set>

#include <fmt/format.h>

#include "arena/commands/effect_option.h"
#include "arena/report/measures.h"
#include "arena/report/tune_measures.h"
#include "arena/tune/tuned_content.h"
#include "kelvaro_stats/sequential.h"

namespace arena {
namespace {

void checkSequential(Options& options) {
    CompareOptions& c = options.compare;
    if (c.maxFights == 0) throw UsageError("--until-decided expects --max-fights N");
    if (c.primary.empty()) throw UsageError("--until-decided expects --primary MEASURE");
    if (c.sweep) throw UsageError("--sweep runs a fixed number of fights: not with --until-decided");
    if (options.run.shard.count > 1) {
        throw UsageError("--shard: --until-decided looks at the fights in order; a shard of it has no meaning");
    }
    if (c.fightsGiven) {
        throw UsageError("--fights: --until-decided runs batches until the sequential test decides, at most --max-fights "
                         "a side; it takes no --fights");
    }
    if (c.effectText.empty()) {
        const Measure& measure = *measureShortNamed(c.primary);
        throw UsageError(fmt::format("--until-decided expects --effect, the smallest change of {} that matters: {}",
                                     measure.label, effectExample(measure)));
    }
    const long long burnIn = stats::SequentialDesign{}.burnIn;
    if (c.maxFights < burnIn) {
        throw UsageError(fmt::format("--max-fights must be at least {}: the sequential test's first look comes after {} "
                                     "fights a side",
                                     burnIn, burnIn));
    }
    resolveEffect(c);
    options.run.fights = c.maxFights;
}

}  // namespace

void checkCompare(Options& options) {
    CompareOptions& c = options.compare;
    if (c.untilDecided) {
        checkSequential(options);
    } else {
        for (const auto& [given, name] : {std::pair{c.maxFights > 0, "--max-fights"}, std::pair{!c.effectText.empty(), "--effect"},
                                          std::pair{!c.effectBase.empty(), "--effect-base"}, std::pair{c.batchGiven, "--batch"}}) {
            if (given) throw UsageError(fmt::format("{} goes with --until-decided", name));
        }
    }
    if (options.run.fights < 2) throw UsageError("a comparison needs at least 2 fights a side");
}

void checkExplain(const Options& options) {
    const ExplainOptions& e = options.explain;
    if (e.fight && e.topGiven) {
        throw UsageError("--fight N explains that fight, --top K the K the change moved most: give one of them");
    }
    if (e.fight && options.compare.fightsGiven) {
        throw UsageError(fmt::format("--fights: with --fight {} explain runs that fight alone", *e.fight));
    }
    if (!e.fight && options.compare.top == 0) throw UsageError("--top: explain expects at least 1 fight to explain");
}

void checkTune(const Options& options) {
    if (options.tune.parameters.empty()) throw UsageError("tune expects at least one --param or --scale");
    if (options.tune.targets.empty()) throw UsageError("tune expects at least one --target");
    std::set<std::string> seen;
    for (const auto& t : options.tune.targets) {
        if (!seen.insert(t.measure->label).second) {
            throw UsageError(fmt::format("{}: a second target of {}", t.option, t.measure->label));
        }
        const MeasureRange range = rangeOf(*t.measure, options.run.timeLimitSeconds);
        if (t.value < range.low || t.value > range.high) {
            throw UsageError(fmt::format("{}: {} is {} to {}, so {} cannot be reached", t.option, t.measure->label, range.low,
                                         std::isinf(range.high) ? "any number above" : fmt::format("{}", range.high),
                                         t.value));
        }
    }
    if (options.tune.validationSeed == options.run.seed) {
        throw UsageError(fmt::format("--validation-seed {} is the search's --seed: the check needs fights the search "
                                     "never ran",
                                     *options.tune.validationSeed));
    }
    if (options.tune.maxFights < options.tune.firstFights) {
        throw UsageError(fmt::format("--max-fights {} is fewer than --first-fights {}", options.tune.maxFights,
                                     options.tune.firstFights));
    }
    // A folder already holding something is bad input: refused before any content is read.
    if (options.tune.contentPath.empty()) return;
    if (const auto taken = contentFolderTaken(options.tune.contentPath)) throw UsageError(*taken);
}

}  // namespace arena
