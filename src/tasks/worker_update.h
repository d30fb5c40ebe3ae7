// The per-frame worker state machine: idle workers pick up tasks, moving workers
// walk a tile per move tick, arrived workers do their task, fighters take turns.
#pragma once

#include <vector>

#include <boost/container/small_vector.hpp>

#include <kelvaro_ecs/ecs.hpp>

#include "core/components.h"

namespace task_system {

// dt in seconds; runs only while the game is not paused.
void update(float dt);

// The coming steps in which update(dt) would only advance the workers' timers (idle, move and
// action ticks), at most `most`: none of them due, no task waiting, nobody dead or working.
// advance() then makes `steps` of them (no more than count()) with the very same arithmetic.
// Valid until anything else changes the workers.
class QuietSteps {
public:
    QuietSteps(float dt, int most);
    [[nodiscard]] int count() const { return count_; }
    void advance(int steps) const;

private:
    enum class Due { IDLE_TICK, MOVE_TICK, TURN };
    struct Timer {
        float* value;
        float amount;  // added each step
        Due due;
        const EntityStateComponent* state;
        const CombatantComponent* fighter;
    };
    [[nodiscard]] bool due(const Timer& timer, float& value) const;
    void countSteps(int most);

    int count_ = 0;
    boost::container::small_vector<Timer, 8> timers_;
};

// Whether telling this non-attacker that it cannot attack (event::CannotAttackEvent, which the
// combat driver does each step) would change nothing: standDown alone listens, and has already
// reset its queue.
[[nodiscard]] bool standingDownChangesNothing(entt::entity worker);

}  // namespace task_system
