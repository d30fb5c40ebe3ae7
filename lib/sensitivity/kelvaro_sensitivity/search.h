// The stages of the search: the groups and values still open, the requests of a stage within the
// budget, the answers put away, and the decision on each. Internal to the search.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "kelvaro_sensitivity/screening.h"

namespace sensitivity::detail {

// A group or a value still measured, with its sign patterns (a value has one).
struct Open {
    Node node;
    std::vector<Difference> patterns;
    int group = -1;  // in Result::groups, when screened as a group
};

class Search {
public:
    Search(const std::vector<Value>& values, const std::vector<Measure>& measures, const Settings& settings,
           const Evaluate& evaluate, const StageObserver& observe);

    // From the root of the groups until every value is decided or the budget runs out.
    Result run();
    // Every value alone on `samples` samples, decided in one stage.
    Result once(int samples);

private:
    // A node opened for measuring, its first pattern wanting `samples` samples a point.
    Open opened(const Node& node, long long samples);
    [[nodiscard]] long long stageCost() const;
    // Brings the stage's samples within the budget; false when nothing fits.
    bool fitBudget();
    // The samples the open nodes want, within the budget, asked in one call and put away; none
    // when nothing fits.
    std::optional<Stage> measure();
    void finish(Stage& stage);
    // One stage: the requests, their answers, the decisions; false when the budget stopped it.
    bool stage(bool refine);
    // Once every value is decided, a stage for the values placed next to one another in a ranking
    // whose intervals overlap, until the intervals part or each is narrower than the settings'
    // share of its effect; false when none is left or the budget stopped it.
    bool separate();
    // The values that want more samples to part from a neighbour, and how many.
    [[nodiscard]] std::map<int, long long> unseparated() const;
    // Brings a placed value's numbers up to its samples; false when they no longer place it, and
    // it is open again.
    bool remeasured(Open& open);
    // Puts each answer away at its side of its difference ([measure][sample]).
    void answer(const std::vector<Request>& requests, const std::vector<std::vector<double>>& answers,
                const std::vector<std::vector<std::vector<double>>*>& sides);
    // Whether the node is decided, or split (its children then open in its place).
    bool decideValue(Open& open, Stage& stage, bool refine);
    bool decideGroup(Open& open, Stage& stage, std::vector<Open>& next);
    // What a group's measured patterns say, over the measures still open: the bound of each that
    // they clear (-1 where they do not), whether they clear all, whether one shows an effect on a
    // measure they do not clear, whether one more stage could clear those, and its samples.
    struct Reading {
        std::vector<double> bounds;
        bool clearable = true;
        bool shows = false;
        bool promising = true;
        long long wanted = 0;
    };
    [[nodiscard]] Reading read(const Open& open, const std::vector<const Difference*>& patterns) const;
    void split(Open& open, Stage& stage, std::vector<Open>& next);
    // The random patterns a group needs besides the first, once the first would clear it.
    void addPatterns(Open& open) const;
    void clear(const Open& open, std::size_t measure, double bound, Stage& stage);
    void record(Open& open);
    void leaveUndecided();
    [[nodiscard]] bool undecided(const Node& node, std::size_t measure) const;
    // Narrow against its size, on enough pairs that differ.
    [[nodiscard]] bool placedBy(const Estimate& estimate) const;
    [[nodiscard]] Estimate estimate(const Difference& difference, std::size_t measure) const;
    [[nodiscard]] double spread(std::size_t measure) const;
    void fill(Effect& effect, const Estimate& estimate, double weight, long long samples) const;

    const std::vector<Value>& values_;
    const std::vector<Measure>& measures_;
    const Settings& settings_;
    const Evaluate& evaluate_;
    const StageObserver& observe_;
    std::vector<Open> open_;
    std::map<int, Open> alone_;  // values decided on their own samples, by index
    Result result_;
    // Per measure, every sample seen: count, mean and the sum of squared deviations (Welford).
    std::vector<double> seen_;
    std::vector<double> seenMean_;
    std::vector<double> seenSquares_;
};

}  // namespace sensitivity::detail
