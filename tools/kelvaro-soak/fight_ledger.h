// Keeps account of every fight in the soak run: a fighter is engaged from the frame it
// leaves the idle state until it returns to it or dies; a fight has ended properly when
// each opponent it had by then is dead or out of range.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

namespace soak {

class FightLedger {
public:
    explicit FightLedger(float range) : range_{range} {}

    // Looks at every fighter after a frame; `now` is the simulated time in seconds.
    void observe(const std::vector<entt::entity>& fighters, float now);

    int endedByDeath() const { return endedByDeath_; }
    int endedOutOfRange() const { return endedOutOfRange_; }
    int ongoing() const { return static_cast<int>(open_.size()); }
    float longestOngoingSeconds(float now) const;
    // One line for each fight that ended with a living opponent still in range.
    const std::vector<std::string>& faults() const { return faults_; }
    // One line for each fighter engaged for longer than `seconds`: where it is, what it
    // walks to and where its opponents are, to tell a long fight from a stuck one.
    std::vector<std::string> describeEngagedLongerThan(float seconds, float now) const;

private:
    struct Engagement {
        std::set<entt::entity> opponents;
        float since = 0;
    };
    void close(entt::entity fighter, const Engagement& engagement, float now);

    float range_;
    std::map<entt::entity, Engagement> open_;
    int endedByDeath_ = 0;
    int endedOutOfRange_ = 0;
    std::vector<std::string> faults_;
};

}  // namespace soak
