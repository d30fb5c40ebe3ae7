// Items and the heat field. An item above its flashpoint burns: it is held at its burning
// temperature, takes burn damage at its burn rate and smokes its cell until the damage
// reaches its maximum. Every item step it also trades heat with its cell; the cell's heat
// capacity dwarfs any item's, so items follow the cell's temperature while the cell
// barely notices them.
#include <cstdint>

#include <spdlog/spdlog.h>

#include "core/components/location.h"
#include "environment/cellular_automata.h"
#include "world/world_state.h"

namespace ca_sim {

namespace {

constexpr float tickScale = 10000000.0f;
constexpr float itemStepThreshold = 1.0f;
constexpr double cellHeatCapacity = 100500000.0;
constexpr float exchangeFraction = 0.05f;
constexpr float idleCooling = 0.1f;
constexpr double degreesPerHeatUnit = 100.0;

bool burntOut(const HeatSimulationComponent& hsc) { return hsc.currentBurnDamage >= hsc.burnDamageMaximum; }

// The first round of burning heats the item by an amount that grows with how far it is
// above its flashpoint, tapering off and capped at the damage maximum.
void ignite(HeatSimulationComponent& hsc) {
    hsc.isBurning = true;
    const double temp = (hsc.currentTemperature - hsc.flashpoint) / 100.0;
    const double itemDamage = temp * hsc.burnRate;
    const double maximum = hsc.burnDamageMaximum;
    const double rawBurn = temp > 2 * maximum ? maximum : (1 - 0.25 * temp / maximum) * temp;
    const float burn = clamp(static_cast<float>(rawBurn), 0.0f, static_cast<float>(hsc.burnDamageMaximum));
    SPDLOG_DEBUG("burn value is {}", burn);
    hsc.currentTemperature += burn * static_cast<float>(hsc.burnsAtCelcius / 10);
    hsc.currentBurnDamage += static_cast<float>(itemDamage);
}

}  // namespace

void processEntity(entt::entity e, float dt) {
    currentTicksItemFire += dt / tickScale;
    if (currentTicksItemFire > itemStepThreshold) {
        currentTicksItemFire = itemStepThreshold;
    }
    if (currentTicksItemFire != itemStepThreshold) {
        return;
    }
    currentTicksItemFire = 0;

    auto* hsc = registry.try_get<HeatSimulationComponent>(e);
    const auto* location = registry.try_get<LocationComponent>(e);
    if (hsc == nullptr || location == nullptr) {
        SPDLOG_WARN("Entity {} has no heat or location to simulate", e);
        return;
    }
    const int x = static_cast<int>(location->x);
    const int y = static_cast<int>(location->y);
    if (x < 0 || y < 0 || x >= static_cast<int>(heat.size()) || y >= static_cast<int>(heat[x].size())) {
        SPDLOG_WARN("Entity {} at ({}, {}) is outside the heat grid", e, x, y);
        return;
    }
    processItemBurning(x, y, *hsc, true);
    conductHeatBetweenCellAndItem(x, y, *hsc);
}

void processItemBurning(int x, int y, HeatSimulationComponent& hsc, bool generateSmoke) {
    if (hsc.flashpoint < 0) {
        return;
    }
    if (hsc.isBurning) {
        if (burntOut(hsc)) {
            hsc.isBurning = false;
        } else {
            hsc.currentTemperature = static_cast<float>(hsc.burnsAtCelcius);
        }
        if (generateSmoke) {
            addRandomSmokeTile(x, y);
        }
    }
    if (hsc.currentTemperature >= hsc.flashpoint) {
        if (burntOut(hsc)) {
            hsc.isBurning = false;
        } else {
            ignite(hsc);
        }
    }
    if (hsc.currentTemperature > 0 && !hsc.isBurning) {
        hsc.currentTemperature -= idleCooling;
        if (hsc.currentTemperature < 0) {
            hsc.currentTemperature = 0;
        }
    }
}

// Energy leaves the hotter side, a fraction of the temperature gap times the hotter
// side's capacity. When that overshoots (the two swap order) both settle at the
// capacity-weighted mean, which keeps the total energy.
void conductHeatBetweenCellAndItem(int x, int y, HeatSimulationComponent& hsc) {
    const double itemHeatCapacity = static_cast<double>(static_cast<std::int64_t>(hsc.specificHeat) * hsc.mass);
    // An item without mass or specific heat holds no energy; dividing by its capacity
    // would turn its temperature into NaN.
    if (itemHeatCapacity <= 0) {
        return;
    }
    float& cell = heat[x][y];
    double energyFlow = hsc.currentTemperature / degreesPerHeatUnit - cell;
    energyFlow *= energyFlow > 0 ? itemHeatCapacity : cellHeatCapacity;
    energyFlow *= static_cast<double>(exchangeFraction);

    hsc.currentTemperature += static_cast<float>(-(energyFlow / itemHeatCapacity) * degreesPerHeatUnit);
    SPDLOG_DEBUG("detracting temp {} from item", energyFlow / itemHeatCapacity * degreesPerHeatUnit);
    cell += static_cast<float>(energyFlow / cellHeatCapacity);
    SPDLOG_DEBUG("adding temp {} to cell", energyFlow / cellHeatCapacity);

    const double itemHeat = hsc.currentTemperature / degreesPerHeatUnit;
    if ((energyFlow > 0 && itemHeat < cell) || (energyFlow <= 0 && itemHeat > cell)) {
        const double averageTemp =
            (cellHeatCapacity * cell + itemHeatCapacity * itemHeat) / (cellHeatCapacity + itemHeatCapacity);
        cell = static_cast<float>(averageTemp);
        hsc.currentTemperature = static_cast<float>(degreesPerHeatUnit * averageTemp);
    }
}

}  // namespace ca_sim
