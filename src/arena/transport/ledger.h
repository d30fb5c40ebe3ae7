// The bookkeeping of a run's fights, the same whatever carries them (worker processes, MPI
// ranks, shard files): which fights are due, which are out and with whom, which came back.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "arena/fight/fight_range.h"

namespace arena {

class FightLedger {
public:
    explicit FightLedger(FightRange range);

    [[nodiscard]] FightRange range() const { return range_; }
    // Throws std::runtime_error naming the fight when it is not of this range or came already.
    void receive(int index);
    [[nodiscard]] bool received(int index) const { return received_[index - range_.begin]; }
    [[nodiscard]] int receivedCount() const { return receivedCount_; }
    [[nodiscard]] bool complete() const { return receivedCount_ == range_.size(); }

    // Up to `most` fights neither back nor out, lowest first, now out with `holder`.
    std::vector<int> handOut(int holder, int most);
    // The fights out with `holder` and not back, no longer out: a holder that is gone. They are
    // handed out again first; how many they are is given back.
    int takeBack(int holder);
    // A share of the fights not yet handed out, so that the holders finish together: large
    // batches while much is left, single fights at the end.
    [[nodiscard]] int batchSize(int holders) const;
    // Out with `holder` and not back, lowest first: its first is the one under way.
    [[nodiscard]] std::vector<int> outstanding(int holder) const;
    // Every fight out with any holder.
    [[nodiscard]] std::vector<FightRange> outstanding() const;
    // Fights not back, as ranges.
    [[nodiscard]] std::vector<FightRange> missing() const;

private:
    FightRange range_;
    std::vector<bool> received_;
    int receivedCount_ = 0;
    int cursor_;  // every fight below it is back or out, or taken back
    std::map<int, std::set<int>> out_;
    std::set<int> takenBack_;
};

}  // namespace arena
