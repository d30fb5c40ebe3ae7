// What a stage's samples decide: a value is placed, found to have no effect, or measured further;
// a group is cleared (every value of it has no effect), split, or measured further.
#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "kelvaro_sensitivity/search.h"

namespace sensitivity::detail {
namespace {

double largest(const Estimate& e) { return std::max(std::abs(e.low), std::abs(e.high)); }
bool excludesZero(const Estimate& e) { return e.low > 0 || e.high < 0; }

double percentOf(double x, double mean) {
    return mean == 0 ? std::numeric_limits<double>::quiet_NaN() : 100 * x / mean;
}

void setElasticity(Effect& effect) {
    const double a = percentOf(effect.low, effect.mean);
    const double b = percentOf(effect.high, effect.mean);
    effect.elasticity = percentOf(effect.estimate, effect.mean);
    effect.elasticityLow = std::min(a, b);
    effect.elasticityHigh = std::max(a, b);
}

// Patterns with samples enough for an interval.
std::vector<const Difference*> measured(const Open& open) {
    std::vector<const Difference*> out;
    for (const Difference& d : open.patterns) {
        if (d.samples() >= 2) out.push_back(&d);
    }
    return out;
}

double smallestWeight(const Node& node, const std::vector<Value>& values) {
    double least = std::numeric_limits<double>::infinity();
    for (const int v : node.values) least = std::min(least, weight(values[static_cast<std::size_t>(v)]));
    return least;
}

}  // namespace

bool Search::placedBy(const Estimate& e) const {
    return e.informative >= settings_.minInformative && e.high - e.low < settings_.placedWidth * std::abs(e.estimate);
}

bool Search::undecided(const Node& node, std::size_t measure) const {
    return std::any_of(node.values.begin(), node.values.end(), [&](int v) {
        return result_.effects[static_cast<std::size_t>(v)][measure].stage < 0;
    });
}

Estimate Search::estimate(const Difference& difference, std::size_t measure) const {
    return estimated(difference, measure, spread(measure), settings_);
}

void Search::fill(Effect& effect, const Estimate& estimate, double weight, long long samples) const {
    effect.estimate = estimate.estimate / weight;
    effect.low = estimate.low / weight;
    effect.high = estimate.high / weight;
    effect.bound = largest(estimate) / weight;
    effect.mean = estimate.mean;
    effect.samples = samples;
    setElasticity(effect);
}

bool Search::decideValue(Open& open, Stage& stage, bool refine) {
    const auto v = static_cast<std::size_t>(open.node.values.front());
    const double w = weight(values_[v]);
    Difference& d = open.patterns.front();
    if (d.samples() < 2) return false;
    long long wanted = 0;
    for (std::size_t m = 0; m < measures_.size(); ++m) {
        if (!undecided(open.node, m)) continue;
        const Estimate e = estimate(d, m);
        Effect& effect = result_.effects[v][m];
        fill(effect, e, w, d.samples());
        const double threshold = measures_[m].threshold * w;
        const double size = std::abs(e.estimate);
        const bool placed = placedBy(e);
        if (placed || largest(e) <= threshold) {
            effect.verdict = placed ? Verdict::PLACED : Verdict::NO_EFFECT;
            effect.stage = stage.number;
            ++(placed ? stage.placed : stage.noEffect);
            continue;
        }
        const double needed = std::max(threshold - size, settings_.placedWidth * size / 2);
        if (refine) wanted = std::max(wanted, nextSamples(d.samples(), (e.high - e.low) / 2, needed, settings_));
    }
    if (wanted == 0) return true;
    d.wanted = wanted;
    return false;
}

// A group is cleared on a measure when every one of its patterns bounds the effect below the
// threshold of its value with the smallest steps: a value of the group whose effect passes that
// bound escapes a random pattern with chance at most 1/2 (whatever the others do, one of its two
// sides moves the pattern by at least its own effect), so all of them with chance at most
// 2^-(patterns - 1). It is split when a pattern shows an effect on a measure it does not clear,
// or when one more stage's growth could not bring the bound under the threshold.
bool Search::decideGroup(Open& open, Stage& stage, std::vector<Open>& next) {
    record(open);
    const auto patterns = measured(open);
    if (patterns.empty()) return false;
    const Reading r = read(open, patterns);
    const bool complete = static_cast<int>(patterns.size()) >= settings_.patterns;
    for (std::size_t m = 0; complete && m < measures_.size(); ++m) {
        if (r.bounds[m] >= 0) clear(open, m, r.bounds[m], stage);
    }
    Group& group = result_.groups[static_cast<std::size_t>(open.group)];
    if (r.clearable && complete) {
        group.outcome = GroupOutcome::CLEARED;
        group.stage = stage.number;
        return true;
    }
    if (!r.clearable && (r.shows || !r.promising)) {
        split(open, stage, next);
        return true;
    }
    // Clearable on the first pattern: the others are measured on as many samples.
    if (r.clearable) addPatterns(open);
    const long long wanted = r.clearable ? open.patterns.front().samples() : r.wanted;
    for (Difference& d : open.patterns) d.wanted = std::max(d.samples(), wanted);
    return false;
}

Search::Reading Search::read(const Open& open, const std::vector<const Difference*>& patterns) const {
    const double least = smallestWeight(open.node, values_);
    Reading r{std::vector<double>(measures_.size(), -1), true, false, true, 0};
    for (std::size_t m = 0; m < measures_.size(); ++m) {
        if (!undecided(open.node, m)) continue;
        const double threshold = measures_[m].threshold * least;
        std::vector<Estimate> estimates;
        double bound = 0;
        for (const Difference* d : patterns) {
            estimates.push_back(estimate(*d, m));
            bound = std::max(bound, largest(estimates.back()));
        }
        if (bound <= threshold) {
            r.bounds[m] = bound;
            continue;
        }
        r.clearable = false;
        for (std::size_t k = 0; k < estimates.size(); ++k) {
            const Estimate& e = estimates[k];
            const double half = (e.high - e.low) / 2;
            const double needed = threshold - std::abs(e.estimate);
            const double ratio = needed > 0 ? half / needed : settings_.growth;
            r.shows = r.shows || excludesZero(e);
            r.promising = r.promising && ratio * ratio * 1.05 <= settings_.growth;
            r.wanted = std::max(r.wanted, nextSamples(patterns[k]->samples(), half, needed, settings_));
        }
    }
    return r;
}

void Search::addPatterns(Open& open) const {
    for (int k = static_cast<int>(open.patterns.size()); k < settings_.patterns; ++k) {
        open.patterns.push_back(differenceOf(pattern(open.node, values_, k, settings_.seed), measures_.size(), 0));
    }
}

void Search::split(Open& open, Stage& stage, std::vector<Open>& next) {
    Group& group = result_.groups[static_cast<std::size_t>(open.group)];
    group.outcome = GroupOutcome::SPLIT;
    group.stage = stage.number;
    ++stage.split;
    for (const Node& child : childrenOf(open.node, values_, settings_.patterns)) {
        bool any = false;
        for (std::size_t m = 0; m < measures_.size(); ++m) any = any || undecided(child, m);
        if (any) next.push_back(opened(child, settings_.firstSamples));
    }
}

void Search::clear(const Open& open, std::size_t measure, double bound, Stage& stage) {
    const Estimate together = estimate(open.patterns.front(), measure);
    long long samples = 0;
    for (const Difference& d : open.patterns) samples = std::max(samples, d.samples());
    for (const int v : open.node.values) {
        Effect& effect = result_.effects[static_cast<std::size_t>(v)][measure];
        const double w = weight(values_[static_cast<std::size_t>(v)]);
        effect.bound = bound / w;
        effect.estimate = 0;
        effect.low = -effect.bound;
        effect.high = effect.bound;
        effect.mean = together.mean;
        effect.samples = samples;
        effect.group = open.group;
        setElasticity(effect);
        if (stage.number < 0) continue;
        effect.verdict = Verdict::NO_EFFECT;
        effect.stage = stage.number;
        ++stage.noEffect;
    }
}

void Search::record(Open& open) {
    Group& group = result_.groups[static_cast<std::size_t>(open.group)];
    const auto patterns = measured(open);
    group.patterns = static_cast<int>(patterns.size());
    group.samples = 0;
    for (const Difference* d : patterns) group.samples = std::max(group.samples, d->samples());
    group.together.clear();
    group.togetherLow.clear();
    group.togetherHigh.clear();
    if (patterns.empty()) return;
    for (std::size_t m = 0; m < measures_.size(); ++m) {
        const Estimate e = estimate(open.patterns.front(), m);
        group.together.push_back(e.estimate / 2);
        group.togetherLow.push_back(e.low / 2);
        group.togetherHigh.push_back(e.high / 2);
    }
}

// What the samples say of the values still open when the budget ran out: a value measured alone
// keeps its last interval; one still in a group is within what the group's patterns bound.
void Search::leaveUndecided() {
    Stage none;
    none.number = -1;
    for (Open& open : open_) {
        if (open.node.single()) continue;
        record(open);
        const auto patterns = measured(open);
        for (std::size_t m = 0; m < measures_.size(); ++m) {
            if (!undecided(open.node, m)) continue;
            double bound = patterns.empty() ? std::numeric_limits<double>::infinity() : 0;
            for (const Difference* d : patterns) bound = std::max(bound, largest(estimate(*d, m)));
            if (!patterns.empty()) clear(open, m, bound, none);
        }
    }
}

std::map<int, long long> Search::unseparated() const {
    std::map<int, long long> wanted;
    const auto size = [](const Effect& e) { return std::abs(e.estimate); };
    for (std::size_t m = 0; m < measures_.size(); ++m) {
        std::vector<int> placed;
        for (const auto& [v, open] : alone_) {
            if (result_.effects[static_cast<std::size_t>(v)][m].verdict == Verdict::PLACED) placed.push_back(v);
        }
        std::stable_sort(placed.begin(), placed.end(), [&](int a, int b) {
            return size(result_.effects[static_cast<std::size_t>(a)][m]) > size(result_.effects[static_cast<std::size_t>(b)][m]);
        });
        for (std::size_t k = 1; k < placed.size(); ++k) {
            const Effect& a = result_.effects[static_cast<std::size_t>(placed[k - 1])][m];
            const Effect& b = result_.effects[static_cast<std::size_t>(placed[k])][m];
            // A placed interval excludes 0: its sizes run from its end nearer 0 to the other.
            const double aLeast = std::min(std::abs(a.low), std::abs(a.high));
            const double bMost = std::max(std::abs(b.low), std::abs(b.high));
            if (aLeast > bMost) continue;
            const double gap = (size(a) - size(b)) / 2;
            for (const int v : {placed[k - 1], placed[k]}) {
                const Effect& e = result_.effects[static_cast<std::size_t>(v)][m];
                if (e.high - e.low <= settings_.tiedWidth * size(e)) continue;
                const double needed = std::max(gap, settings_.tiedWidth * size(e) / 2);
                const long long more = nextSamples(e.samples, (e.high - e.low) / 2, needed, settings_);
                wanted[v] = std::max(wanted[v], more);
            }
        }
    }
    return wanted;
}

bool Search::remeasured(Open& open) {
    const auto v = static_cast<std::size_t>(open.node.values.front());
    const Difference& d = open.patterns.front();
    bool placed = true;
    for (std::size_t m = 0; m < measures_.size(); ++m) {
        Effect& effect = result_.effects[v][m];
        if (effect.verdict != Verdict::PLACED) continue;
        const Estimate e = estimate(d, m);
        fill(effect, e, weight(values_[v]), d.samples());
        if (placedBy(e)) continue;
        effect.verdict = Verdict::UNDECIDED;
        effect.stage = -1;
        placed = false;
    }
    return placed;
}

}  // namespace sensitivity::detail
