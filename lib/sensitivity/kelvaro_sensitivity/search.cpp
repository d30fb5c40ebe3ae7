#include "kelvaro_sensitivity/search.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace sensitivity::detail {
namespace {

constexpr double infinite = std::numeric_limits<double>::infinity();

}  // namespace

Search::Search(const std::vector<Value>& values, const std::vector<Measure>& measures, const Settings& settings,
               const Evaluate& evaluate, const StageObserver& observe)
    : values_{values}, measures_{measures}, settings_{settings}, evaluate_{evaluate}, observe_{observe},
      seen_(measures.size()), seenMean_(measures.size()), seenSquares_(measures.size()) {
    Effect unknown;
    unknown.bound = infinite;
    unknown.low = -infinite;
    unknown.high = infinite;
    result_.effects.assign(values.size(), std::vector<Effect>(measures.size(), unknown));
}

Open Search::opened(const Node& node, long long samples) {
    Open o{node, {}, -1};
    o.patterns.push_back(differenceOf(pattern(node, values_, 0, settings_.seed), measures_.size(), samples));
    if (!node.single()) {
        o.group = static_cast<int>(result_.groups.size());
        result_.groups.push_back({node.path, node.values, GroupOutcome::UNDECIDED, 0, 0, -1, {}, {}, {}});
    }
    return o;
}

Result Search::run() {
    const Node root = rootOf(values_);
    if (screened(root, settings_.patterns)) {
        open_.push_back(opened(root, settings_.firstSamples));
    } else {
        for (const Node& child : childrenOf(root, values_, settings_.patterns)) {
            open_.push_back(opened(child, settings_.firstSamples));
        }
    }
    if (stageCost() > settings_.budget) {
        throw std::invalid_argument("a budget of " + std::to_string(settings_.budget) + " samples is below the first stage's " +
                                    std::to_string(stageCost()));
    }
    for (;;) {
        while (!open_.empty() && stage(true)) {
        }
        if (!open_.empty() || !settings_.separate || !separate()) break;
    }
    leaveUndecided();
    return result_;
}

Result Search::once(int samples) {
    for (std::size_t v = 0; v < values_.size(); ++v) {
        open_.push_back(opened({{values_[v].name}, {static_cast<int>(v)}, 0}, samples));
    }
    if (stageCost() > settings_.budget) {
        throw std::invalid_argument("a budget of " + std::to_string(settings_.budget) + " samples is below the " +
                                    std::to_string(stageCost()) + " of one look at every value");
    }
    stage(false);
    leaveUndecided();
    return result_;
}

long long Search::stageCost() const {
    long long cost = 0;
    for (const Open& o : open_) {
        for (const Difference& d : o.patterns) cost += 2 * std::max(0LL, d.wanted - d.samples());
    }
    return cost;
}

bool Search::fitBudget() {
    const long long cost = stageCost();
    const long long available = settings_.budget - result_.spent;
    if (cost <= available) return cost > 0;
    result_.budgetReached = true;
    const double share = static_cast<double>(available) / static_cast<double>(cost);
    for (Open& o : open_) {
        for (Difference& d : o.patterns) {
            const auto more = static_cast<long long>(std::floor(static_cast<double>(d.wanted - d.samples()) * share));
            d.wanted = d.samples() + (more >= 2 ? more : 0);
        }
    }
    return stageCost() > 0;
}

std::optional<Stage> Search::measure() {
    if (!fitBudget()) return std::nullopt;
    Stage s;
    s.number = static_cast<int>(result_.stages.size());
    std::vector<Request> requests;
    std::vector<std::vector<std::vector<double>>*> sides;
    for (Open& o : open_) {
        (o.node.single() ? s.values : s.groups) += 1;
        for (Difference& d : o.patterns) {
            const long long have = d.samples();
            const int count = static_cast<int>(d.wanted - have);
            if (count <= 0) continue;
            requests.push_back({d.up, have, count, 0});
            requests.push_back({mirrored(d.up), have, count, settings_.paired ? 0 : 1});
            sides.push_back(&d.atUp);
            sides.push_back(&d.atDown);
            s.samples += 2LL * count;
        }
    }
    answer(requests, evaluate_(requests), sides);
    result_.spent += s.samples;
    s.requests = static_cast<int>(requests.size());
    s.spent = result_.spent;
    return s;
}

void Search::finish(Stage& stage) {
    for (const auto& effects : result_.effects) {
        stage.open += std::any_of(effects.begin(), effects.end(), [](const Effect& e) { return e.stage < 0; }) ? 1 : 0;
    }
    result_.stages.push_back(stage);
    if (observe_) observe_(stage);
}

bool Search::stage(bool refine) {
    auto s = measure();
    if (!s) return false;
    std::vector<Open> next;
    for (Open& o : open_) {
        const bool done = o.node.single() ? decideValue(o, *s, refine) : decideGroup(o, *s, next);
        if (!done) {
            next.push_back(std::move(o));
        } else if (o.node.single() && settings_.separate) {
            alone_.emplace(o.node.values.front(), std::move(o));
        }
    }
    open_ = std::move(next);
    finish(*s);
    return true;
}

bool Search::separate() {
    for (const auto& [v, samples] : unseparated()) {
        Open& o = alone_.at(v);
        o.patterns.front().wanted = samples;
        open_.push_back(std::move(o));
        alone_.erase(v);
    }
    if (open_.empty()) return false;
    auto s = measure();
    std::vector<Open> next;
    for (Open& o : open_) {
        if (s && !remeasured(o)) {
            next.push_back(std::move(o));
        } else {
            alone_.emplace(o.node.values.front(), std::move(o));
        }
    }
    open_ = std::move(next);
    if (s) finish(*s);
    return s.has_value();
}

void Search::answer(const std::vector<Request>& requests, const std::vector<std::vector<double>>& answers,
                    const std::vector<std::vector<std::vector<double>>*>& sides) {
    if (answers.size() != requests.size()) {
        throw std::runtime_error("the evaluation answered " + std::to_string(answers.size()) + " of " +
                                 std::to_string(requests.size()) + " requests");
    }
    const std::size_t measures = measures_.size();
    for (std::size_t r = 0; r < requests.size(); ++r) {
        const auto& numbers = answers[r];
        if (numbers.size() != static_cast<std::size_t>(requests[r].count) * measures) {
            throw std::runtime_error("the evaluation answered request " + std::to_string(r) + " with " +
                                     std::to_string(numbers.size()) + " numbers, not " +
                                     std::to_string(requests[r].count) + " samples of " + std::to_string(measures) +
                                     " measures");
        }
        for (std::size_t k = 0; k < numbers.size(); ++k) {
            const double x = numbers[k];
            const std::size_t m = k % measures;
            if (!std::isfinite(x)) {
                throw std::runtime_error("the evaluation answered request " + std::to_string(r) + " with " +
                                         std::to_string(x) + " for " + measures_[m].name + " of sample " +
                                         std::to_string(requests[r].first + static_cast<long long>(k / measures)));
            }
            (*sides[r])[m].push_back(x);
            seen_[m] += 1;
            const double delta = x - seenMean_[m];
            seenMean_[m] += delta / seen_[m];
            seenSquares_[m] += delta * (x - seenMean_[m]);
        }
    }
}

double Search::spread(std::size_t measure) const {
    return seen_[measure] > 1 ? std::sqrt(seenSquares_[measure] / (seen_[measure] - 1)) : 0;
}

}  // namespace sensitivity::detail
