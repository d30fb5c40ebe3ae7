#include "combat/vitals.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "combat/combatant_state.h"
#include "content/colors.h"
#include "content/content.h"
#include "core/components.h"
#include "world/world_state.h"

namespace combat {

float bloodLossTimer = 0;

}  // namespace combat

namespace game {
namespace {

constexpr int bloodSplatterSprite = 217;

// Placing the location through a patch lets the tile-map hooks list the splatter on its tile.
void makeBloodSplatter(float x, float y, const std::string& ownerName) {
    SPDLOG_DEBUG("making blood splatter at {}, {}", x, y);
    const auto splatter = registry.create();
    registry.emplace<VFXComponent>(splatter);
    registry.emplace<BloodComponent>(splatter);
    registry.emplace<LocationComponent>(splatter);
    registry.patch<LocationComponent>(splatter, [&](LocationComponent& location) {
        location.x = x;
        location.y = y;
    });
    registry.emplace<InfoComponent>(splatter,
                                    InfoComponent{"blood splatter", fmt::format("{}'s blood", ownerName), "blood splatter"});
    SpriteComponentASCII sprite;
    sprite.spriteNumber = bloodSplatterSprite;
    sprite.spriteFrame = spriteDrawFrames[bloodSplatterSprite];
    sprite.fgColor = util::getColor("STEAM_LORDS_PALETTE_603b3a");
    sprite.noBackgroundColor = true;
    registry.emplace<SpriteComponentASCII>(splatter, sprite);
}

}  // namespace

void updateCombatantVitals(entt::entity combatant, float delta) {
    auto& cc = registry.get<CombatantComponent>(combatant);
    for (const auto& [state, active] : cc.applicableStates) {
        if (active) lastLonger(cc.stateDuration[state], delta);
    }
    for (const auto& [part, rate] : cc.bloodLossRatePerSecond) bleed(cc.totalBloodLoss[part], rate, delta);
    if (cc.bloodLossRatePerSecond.empty()) return;

    // One splatter at most every interval, under the first bleeding combatant after it runs out.
    if (bloodSplatterDue(combat::bloodLossTimer)) {
        combat::bloodLossTimer = 0;
        const auto& location = registry.get<LocationComponent>(combatant);
        const std::string owner = registry.get<InfoComponent>(combatant).name;  // copied: making the splatter grows the pools
        makeBloodSplatter(location.x, location.y, owner);
    }
    // Bleeding out kills in the frame it happens, not at the next turn, which may never come.
    dieIfBledOut(combatant);
}

}  // namespace game
