#include "combat/cave_opponents.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <vector>

#include "core/components.h"
#include "world/world_state.h"

namespace combat {

bool seekOpponentsByPath = false;

namespace {

struct Candidate {
    entt::entity entity;
    int x;
    int y;
    bool engaged;
};

bool isLiveCombatant(entt::entity e) {
    if (e == entt::null || !registry.valid(e)) return false;
    const auto* combatant = registry.try_get<CombatantComponent>(e);
    return combatant != nullptr && !combatant->isDead;
}

entt::entity firstLiveTarget(const CombatantComponent& combatant) {
    for (const auto target : combatant.listOfTargets) {
        if (isLiveCombatant(target)) return target;
    }
    return entt::null;
}

// Everyone with a living target other than `fighter`, and those targets.
std::vector<entt::entity> engagedBesides(entt::entity fighter) {
    std::vector<entt::entity> engaged;
    for (const auto other : registry.view<CombatantComponent>()) {
        const auto& combatant = registry.get<CombatantComponent>(other);
        if (other == fighter || combatant.isDead) continue;
        for (const auto target : combatant.listOfTargets) {
            if (target == fighter || !isLiveCombatant(target)) continue;
            engaged.push_back(other);
            engaged.push_back(target);
        }
    }
    return engaged;
}

std::vector<Candidate> candidatesFor(entt::entity fighter) {
    const auto engaged = engagedBesides(fighter);
    std::vector<Candidate> candidates;
    for (const auto other : registry.view<LocationComponent, CombatantComponent>()) {
        const auto& combatant = registry.get<CombatantComponent>(other);
        if (other == fighter || !combatant.canAttack || combatant.isDead) continue;
        const auto& at = registry.get<LocationComponent>(other);
        const bool busy = std::find(engaged.begin(), engaged.end(), other) != engaged.end();
        candidates.push_back({other, static_cast<int>(at.x), static_cast<int>(at.y), busy});
    }
    return candidates;
}

class Grid {
public:
    Grid() : width_{static_cast<int>(map.size())}, height_{map.empty() ? 0 : static_cast<int>(map[0].size())} {}

    [[nodiscard]] int cells() const { return width_ * height_; }
    [[nodiscard]] bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    [[nodiscard]] int index(int x, int y) const { return x * height_ + y; }
    [[nodiscard]] int x(int index) const { return index / height_; }
    [[nodiscard]] int y(int index) const { return index % height_; }
    [[nodiscard]] bool passable(int x, int y) const {
        if (!inside(x, y)) return false;
        const auto* tile = registry.try_get<TileComponent>(map[static_cast<std::size_t>(x)][static_cast<std::size_t>(y)]);
        return tile == nullptr || !tile->isImpassable;
    }

private:
    int width_;
    int height_;
};

constexpr std::array<std::array<int, 2>, 8> steps = {
    {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}}};

// A breadth-first walk outwards from (x, y), one ring of equal path length at a time.
entt::entity nearestReachable(int startX, int startY, const std::vector<Candidate>& candidates) {
    const Grid grid;
    if (!grid.passable(startX, startY)) return entt::null;
    std::vector<int> distance(static_cast<std::size_t>(grid.cells()), -1);
    std::vector<int> ring{grid.index(startX, startY)};
    distance[static_cast<std::size_t>(ring.front())] = 0;
    std::vector<bool> found(candidates.size(), false);
    std::size_t left = candidates.size();
    // With nobody free, the first one reached is the answer.
    const bool anyFree = std::any_of(candidates.begin(), candidates.end(), [](const Candidate& c) { return !c.engaged; });
    entt::entity nearestEngaged = entt::null;
    for (int length = 0; !ring.empty() && left > 0; ++length) {
        for (std::size_t k = 0; k < candidates.size(); ++k) {
            const auto& candidate = candidates[k];
            if (found[k] || !grid.inside(candidate.x, candidate.y)) continue;
            if (distance[static_cast<std::size_t>(grid.index(candidate.x, candidate.y))] != length) continue;
            found[k] = true;
            --left;
            if (!candidate.engaged || !anyFree) return candidate.entity;
            if (nearestEngaged == entt::null) nearestEngaged = candidate.entity;
        }
        std::vector<int> next;
        for (const int cell : ring) {
            for (const auto& [dx, dy] : steps) {
                const int nx = grid.x(cell) + dx;
                const int ny = grid.y(cell) + dy;
                if (!grid.passable(nx, ny)) continue;
                auto& seen = distance[static_cast<std::size_t>(grid.index(nx, ny))];
                if (seen >= 0) continue;
                seen = length + 1;
                next.push_back(grid.index(nx, ny));
            }
        }
        ring = std::move(next);
    }
    return nearestEngaged;
}

}  // namespace

entt::entity nearestOpponentByPath(entt::entity fighter) {
    const auto& combatant = registry.get<CombatantComponent>(fighter);
    if (registry.get<EntityStateComponent>(fighter).workerState != WorkerState::IDLE) {
        if (const auto current = firstLiveTarget(combatant); current != entt::null) return current;
    }
    const auto candidates = candidatesFor(fighter);
    if (candidates.empty()) return entt::null;
    const auto& here = registry.get<LocationComponent>(fighter);
    return nearestReachable(static_cast<int>(here.x), static_cast<int>(here.y), candidates);
}

}  // namespace combat
