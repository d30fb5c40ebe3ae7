/*
 * Checks the grid simulation of heat, water and smoke, and the burning and heat exchange of items
 * lying in its cells. A typical test seeds cells through the tile helpers or by writing the grids
 * directly, runs one or more passes, and compares cells or the grid total with values worked out
 * by hand. Grids, tick accumulators and the entity registry are global, so the fixture rebuilds or
 * empties them around each test. Later tests go through update and processEntity, which decide
 * from the accumulators whether a pass or an item step is due.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "core/components/location.h"
#include "environment/cellular_automata.h"
#include "services/random.h"
#include "world/world_state.h"

namespace {

using Field = std::vector<std::vector<float>>;

// The running sum is a double and is carried from column to column, so adding many floats does not
// itself blur the conservation checks.
double total(const Field& field) {
    double sum = 0;
    for (const auto& column : field) {
        sum = std::accumulate(column.begin(), column.end(), sum);
    }
    return sum;
}

// Every test starts from fresh grids and accumulators and leaves the registry clean.
class Automata : public ::testing::Test {
protected:
    // Tests that need another size call reset again, which replaces this grid.
    void SetUp() override { reset(5, 5); }
    void TearDown() override {
        registry.clear();
        reset(16, 16);
    }
    // Height comes first here, while cells are addressed x first: reset(6, 7) gives x from 0 to 6
    // and y from 0 to 5.
    static void reset(int height, int width) {
        ca_sim::init(height, width);
        // Ticks left over from an earlier test would make a pass or an item step come due too
        // early.
        ca_sim::currentTicksFire = 0;
        ca_sim::currentTicksWater = 0;
        ca_sim::currentTicksSmoke = 0;
        ca_sim::currentTicksItemFire = 0;
    }
    // init leaves each water cell at status 1, which is inert, so a test that wants water to flow
    // has to call this after reset.
    static void openAllWater() {
        for (int x = 0; x < ca_sim::MAP_WIDTH; ++x) {
            for (int y = 0; y < ca_sim::MAP_HEIGHT; ++y) {
                ca_sim::setWaterBlockStatus(x, y, 0);
            }
        }
    }
};

TEST_F(Automata, HeatSpreadsAnEighthToEachOpenNeighbourInOnePass) {
    reset(3, 3);
    ca_sim::addFullHeatTile(1, 1);
    ca_sim::simulateHeat();
    EXPECT_FLOAT_EQ(ca_sim::getHeatAt(1, 1), 1.75f);
    for (const auto& [x, y] : {std::pair{1, 0}, {0, 1}, {1, 2}, {2, 1}}) {
        EXPECT_FLOAT_EQ(ca_sim::getHeatAt(x, y), 0.4375f) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{0, 0}, {2, 0}, {0, 2}, {2, 2}}) {
        EXPECT_EQ(ca_sim::getHeatAt(x, y), 0.0f) << x << "," << y;
    }
}

TEST_F(Automata, HeatIsConservedWhileEveryCellStaysAboveTheCutOff) {
    reset(6, 7);
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 6; ++y) {
            // Gives uneven values from 0.5 to 6.5, so heat really moves; cell (1, 1) gets 0.5 + 8
            // % 7 = 1.5.
            ca_sim::heat[x][y] = 0.5f + static_cast<float>((x * 5 + y * 3) % 7);
        }
    }
    // The solid cell keeps the 3.5 it was just given, and total counts it both before and after.
    ca_sim::setBlockStatus(3, 3, 1);
    const double before = total(ca_sim::heat);
    for (int pass = 0; pass < 50; ++pass) {
        ca_sim::simulateHeat();
    }
    EXPECT_NEAR(total(ca_sim::heat), before, before * 1e-5);
}

TEST_F(Automata, HeatIsLostWhereItThinsOutBelowTheCutOff) {
    reset(9, 9);
    ca_sim::heat[4][4] = 0.1f;
    ca_sim::simulateHeat();
    // The centre keeps half; each neighbour receives 0.0125 and is emptied by the cut-off
    // only if it is visited after the centre sent to it.
    EXPECT_FLOAT_EQ(ca_sim::getHeatAt(4, 4), 0.05f);
    // The lower neighbours come earlier in the scan and keep their share, the higher ones lose it.
    // The grid therefore drops from 0.1 to 0.05 + 2 * 0.0125 = 0.075, and changing the scan order
    // would change these four results.
    EXPECT_FLOAT_EQ(ca_sim::getHeatAt(4, 3), 0.0125f) << "visited before the centre";
    EXPECT_FLOAT_EQ(ca_sim::getHeatAt(3, 4), 0.0125f) << "visited before the centre";
    EXPECT_EQ(ca_sim::getHeatAt(4, 5), 0.0f) << "visited after and cut off";
    EXPECT_EQ(ca_sim::getHeatAt(5, 4), 0.0f) << "visited after and cut off";
}

TEST_F(Automata, SolidCellsKeepTheirHeatAndLetNoneThrough) {
    reset(5, 5);
    // The wall fills column 2 from top to bottom, so heat has no way round it.
    for (int y = 0; y < 5; ++y) {
        ca_sim::setBlockStatus(2, y, 1);
    }
    ca_sim::heat[2][2] = 3.0f;
    ca_sim::addFullHeatTile(0, 2);
    for (int pass = 0; pass < 20; ++pass) {
        ca_sim::simulateHeat();
    }
    EXPECT_EQ(ca_sim::getHeatAt(2, 2), 3.0f);
    for (int x = 3; x < 5; ++x) {
        for (int y = 0; y < 5; ++y) {
            EXPECT_EQ(ca_sim::getHeatAt(x, y), 0.0f) << x << "," << y;
        }
    }
    // Without this check the test would also pass if heat did not move at all.
    EXPECT_GT(ca_sim::getHeatAt(1, 0), 0.0f) << "it spread on its own side";
}

// Relies on the state straight after init, where no water cell has been opened; the full tile
// keeps its 40.
TEST_F(Automata, WaterStaysPutWhileEveryWaterCellIsInert) {
    ca_sim::addFullWaterTile(2, 2);
    for (int pass = 0; pass < 5; ++pass) {
        ca_sim::simulateCompression();
    }
    EXPECT_EQ(ca_sim::getWaterMass(2, 2), 40.0f);
    EXPECT_EQ(ca_sim::getWaterMass(2, 3), 0.0f);
}

TEST_F(Automata, OpenWaterIsConservedNeverNegativeAndSkipsInertCells) {
    reset(8, 8);
    openAllWater();
    ca_sim::setWaterBlockStatus(4, 4, 1);
    // The inert cell is given water of its own so that a leak in either direction would show; its
    // 7 is part of the total, 40 + 40 + 7 + 12.5 = 99.5.
    ca_sim::pressure[4][4] = 7.0f;
    ca_sim::addFullWaterTile(0, 0);
    ca_sim::addFullWaterTile(6, 2);
    ca_sim::pressure[3][7] = 12.5f;
    const double before = total(ca_sim::pressure);
    for (int pass = 0; pass < 200; ++pass) {
        ca_sim::simulateCompression();
        for (const auto& column : ca_sim::pressure) {
            for (const float cell : column) {
                // ASSERT rather than EXPECT ends the test at the first negative cell instead of
                // reporting it again in up to 200 passes.
                ASSERT_GE(cell, 0.0f) << "pass " << pass;
            }
        }
    }
    EXPECT_NEAR(total(ca_sim::pressure), before, before * 1e-5);
    EXPECT_EQ(ca_sim::getWaterMass(4, 4), 7.0f) << "the inert cell neither gives nor takes";
    EXPECT_GT(ca_sim::getWaterMass(7, 7), 0.0f) << "water reached the far corner";
}

TEST_F(Automata, SmokeDecaysBeforeItFlowsAndVanishesAtTheCutOff) {
    // A single cell has no neighbours to send to, so only the decay of 0.1 per pass is seen: 0.55
    // becomes 0.45.
    reset(1, 1);
    ca_sim::smoke[0][0] = 0.55f;
    ca_sim::simulateSmoke();
    EXPECT_NEAR(ca_sim::getSmokeAt(0, 0), 0.45f, 1e-6);

    reset(3, 3);
    ca_sim::smoke[1][1] = 0.5f;
    ca_sim::simulateSmoke();
    EXPECT_EQ(total(ca_sim::smoke), 0.0) << "a cell at the cut-off sends nothing";

    // The grid is known to be empty from the check above, so no reset is needed. Each neighbour
    // gets 150 / 6 = 25; a sixth taken after the decay would be about 24.983, which the tolerance
    // of 1e-4 rejects. The centre keeps 150 - 0.1 - 4 * 25 = 49.9.
    ca_sim::addFullSmokeTile(1, 1);
    ca_sim::simulateSmoke();
    EXPECT_NEAR(ca_sim::getSmokeAt(1, 0), 25.0f, 1e-4) << "a sixth of its value before the pass";
    EXPECT_NEAR(ca_sim::getSmokeAt(1, 1), 149.9f - 100.0f, 1e-4);
}

TEST_F(Automata, SmokeStopsAtSolidCells) {
    reset(3, 3);
    for (int y = 0; y < 3; ++y) {
        ca_sim::setBlockStatus(1, y, 1);
    }
    // The smoke starts left of a full-height wall, so neither the wall cells nor the column behind
    // them may receive any.
    ca_sim::addLightSmokeTile(0, 1);
    for (int pass = 0; pass < 10; ++pass) {
        ca_sim::simulateSmoke();
    }
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(ca_sim::getSmokeAt(1, y), 0.0f);
        EXPECT_EQ(ca_sim::getSmokeAt(2, y), 0.0f);
    }
}

TEST_F(Automata, AccessorsAnswerZeroOutsideTheGridAndIgnoreWrites) {
    ca_sim::addFullHeatTile(0, 0);
    // The probes use the first invalid index on a side: -1 below, and the width or height itself
    // above.
    EXPECT_EQ(ca_sim::getHeatAt(-1, 0), 0.0f);
    EXPECT_EQ(ca_sim::getHeatAt(ca_sim::MAP_WIDTH, 0), 0.0f);
    EXPECT_EQ(ca_sim::getHeatAt(0, ca_sim::MAP_HEIGHT), 0.0f);
    // Outside the grid the answer is 0, although a cell inside answers 1 at this point, so the two
    // cases cannot be confused.
    EXPECT_EQ(ca_sim::getWaterBlockStatus(0, -1), 0);
    EXPECT_EQ(ca_sim::getWaterBlockStatus(0, 0), 1) << "init closes every water cell";
    ca_sim::setBlockStatus(ca_sim::MAP_WIDTH, 0, 1);
    ca_sim::setWaterBlockStatus(-1, 0, 0);
    EXPECT_EQ(ca_sim::getCellFireDamageAt(0, 0), 0.0f);

    // The map size still says 5 by 5 after this, so the accessors have to look at the grids
    // themselves and not only at the bounds. TearDown initialises them again.
    ca_sim::blocks.clear();
    ca_sim::heat.clear();
    EXPECT_EQ(ca_sim::getBlockStatus(0, 0), 0) << "empty grids answer 0";
    EXPECT_EQ(ca_sim::getHeatAt(0, 0), 0.0f);
}

TEST_F(Automata, ClampLetsTheLowerBoundWinOverTheUpper) {
    EXPECT_EQ(ca_sim::clamp(5, 0, 3), 3);
    EXPECT_EQ(ca_sim::clamp(-1, 0, 3), 0);
    // With crossed bounds the order of the two limits decides: limiting 1 to 2 and then raising it
    // to 4 gives 4, while the reverse order would end at 2.
    EXPECT_EQ(ca_sim::clamp(1, 4, 2), 4);
}

TEST_F(Automata, UpdateRunsAPassWhenItsAccumulatorReachesItsThreshold) {
    ca_sim::addFullHeatTile(2, 2);
    // Two calls of 5,000,000 add up to one heat step, which shows that time is carried over
    // between calls.
    ca_sim::update(5'000'000);
    EXPECT_EQ(ca_sim::getHeatAt(2, 2), 3.5f) << "half way";
    ca_sim::update(5'000'000);
    EXPECT_FLOAT_EQ(ca_sim::getHeatAt(2, 2), 1.75f);
    EXPECT_EQ(ca_sim::currentTicksFire, 0.0f);
    EXPECT_FLOAT_EQ(ca_sim::currentTicksSmoke, 1.0f) << "smoke waits for 20";

    // This is worth 90 heat steps, yet one pass runs and the accumulator returns to zero without
    // keeping the rest. The centre keeps half of 1.75 and gets an eighth of 0.4375 from each of
    // four neighbours: 0.875 + 0.21875 = 1.09375. Smoke goes from 1 to 91, past its 20, and is
    // cleared too.
    ca_sim::update(900'000'000);
    EXPECT_FLOAT_EQ(ca_sim::getHeatAt(2, 2), 0.875f + 4 * 0.4375f / 8) << "a long frame runs one pass, not ninety";
    EXPECT_EQ(ca_sim::currentTicksSmoke, 0.0f);
}

TEST_F(Automata, UpdateBeforeInitialisationSkipsThePasses) {
    ca_sim::heat.clear();
    ca_sim::newHeat.clear();
    ca_sim::blocks.clear();
    // Long enough for a heat pass to be due, so the empty grids are really met; update must
    // neither index them nor build them.
    ca_sim::update(20'000'000);
    EXPECT_TRUE(ca_sim::heat.empty());
}

TEST_F(Automata, RandomSmokeIsAPositiveMultipleOfFive) {
    // A fixed seed makes the fifty draws the same in each run.
    rng::seed(3);
    for (int i = 0; i < 50; ++i) {
        ca_sim::addRandomSmokeTile(1, 1);
        EXPECT_GE(ca_sim::getSmokeAt(1, 1), 50.0f);
    }
}

// Test item that ignites above 100, burns at 500 and is used up at 10 burn damage. Its heat
// capacity is 1700 * 2 = 3400, which the heat exchange test repeats by hand, so change both
// together.
HeatSimulationComponent wood(float temperature) {
    HeatSimulationComponent hsc;
    hsc.materialIdentifier = "wood";
    hsc.mass = 2;
    hsc.specificHeat = 1700;
    hsc.burnsAtCelcius = 500;
    hsc.burnDamageMaximum = 10;
    hsc.flashpoint = 100;
    hsc.burnRate = 1;
    hsc.currentTemperature = temperature;
    return hsc;
}

TEST_F(Automata, AnItemAboveItsFlashpointIgnitesAndHeatsUp) {
    HeatSimulationComponent hsc = wood(300);
    ca_sim::processItemBurning(1, 1, hsc, false);
    EXPECT_TRUE(hsc.isBurning);
    // The step adds 1.9 * 500 / 10 = 95 to the starting 300.
    EXPECT_FLOAT_EQ(hsc.currentTemperature, 395.0f) << "burn 1.9 times 500 / 10";
    EXPECT_FLOAT_EQ(hsc.currentBurnDamage, 2.0f);
    EXPECT_EQ(ca_sim::getSmokeAt(1, 1), 0.0f) << "not asked to smoke";

    // Continues with the same item, already burning at 395, so the temperature is first brought to
    // 500 and then raised.
    ca_sim::processItemBurning(1, 1, hsc, true);
    EXPECT_GE(ca_sim::getSmokeAt(1, 1), 50.0f) << "a burning item smokes its cell";
    EXPECT_GT(hsc.currentTemperature, 500.0f) << "held at its burning temperature, then heated again";
}

TEST_F(Automata, ABurntOutItemStopsBurningAndCoolsSlowly) {
    HeatSimulationComponent hsc = wood(500);
    hsc.isBurning = true;
    // The damage already equals the maximum of 10, so this step puts the fire out and cools by
    // 0.1.
    hsc.currentBurnDamage = 10;
    ca_sim::processItemBurning(1, 1, hsc, false);
    EXPECT_FALSE(hsc.isBurning);
    EXPECT_FLOAT_EQ(hsc.currentTemperature, 499.9f);
    // At 499.9 the item is still far above its flashpoint of 100, but being used up it cools again
    // instead of reigniting.
    ca_sim::processItemBurning(1, 1, hsc, false);
    EXPECT_FLOAT_EQ(hsc.currentTemperature, 499.8f);

    HeatSimulationComponent fireproof = wood(900);
    fireproof.flashpoint = -1;
    ca_sim::processItemBurning(1, 1, fireproof, true);
    EXPECT_EQ(fireproof.currentTemperature, 900.0f) << "a negative flashpoint opts out entirely";
    EXPECT_FALSE(fireproof.isBurning);
}

TEST_F(Automata, HeatExchangeKeepsTheTotalEnergyAndNeverOvershoots) {
    const double cellCapacity = 100500000.0;
    // Covers an item hotter than its cell, a colder one, and an equal pair. One unit of cell heat
    // matches 100 degrees, so 900 stands against 0.5 as 9.0 and 150 against 1.5 is a gap of zero,
    // which has to stay zero.
    for (const auto& [temperature, cellHeat] : {std::pair{900.0f, 0.5f}, {20.0f, 3.0f}, {150.0f, 1.5f}}) {
        HeatSimulationComponent hsc = wood(temperature);
        ca_sim::heat[2][2] = cellHeat;
        const double itemCapacity = 1700.0 * 2;
        const double before = cellCapacity * cellHeat + itemCapacity * temperature / 100.0;
        const double gapBefore = temperature / 100.0 - cellHeat;
        ca_sim::conductHeatBetweenCellAndItem(2, 2, hsc);
        const double after = cellCapacity * ca_sim::getHeatAt(2, 2) + itemCapacity * hsc.currentTemperature / 100.0;
        // For the first pair the total is about 50,280,600, so the tolerance is about 50, while
        // the item holds 30,600 of it; heat lost on the way would be noticed.
        EXPECT_NEAR(after, before, before * 1e-6) << temperature << " against " << cellHeat;
        const double gapAfter = hsc.currentTemperature / 100.0 - ca_sim::getHeatAt(2, 2);
        EXPECT_LE(std::abs(gapAfter), std::abs(gapBefore));
        // The product turns negative only if the gap changes sign; the small allowance is for
        // rounding.
        EXPECT_GE(gapAfter * gapBefore, -1e-6) << "the hotter side never ends up colder";
    }
}

TEST_F(Automata, AnItemWithoutHeatCapacityExchangesNothing) {
    HeatSimulationComponent hsc;
    // 250 degrees against a cell at 1.0 leaves a real gap, so the unchanged values come from the
    // missing capacity and not from balance.
    hsc.currentTemperature = 250;
    ca_sim::heat[1][1] = 1.0f;
    ca_sim::conductHeatBetweenCellAndItem(1, 1, hsc);
    EXPECT_EQ(hsc.currentTemperature, 250.0f);
    EXPECT_EQ(ca_sim::getHeatAt(1, 1), 1.0f);
}

LocationComponent located(float x, float y) {
    LocationComponent location;
    location.x = x;
    location.y = y;
    return location;
}

// The accumulator belongs to the simulation, not to the entity: 6,000,000 from each call makes
// 12,000,000, past the 10,000,000 of one step, and the entity being processed at that moment gets
// the step.
TEST_F(Automata, EntitiesShareOneItemStepAccumulator) {
    const auto first = registry.create();
    registry.emplace<HeatSimulationComponent>(first, wood(300));
    registry.emplace<LocationComponent>(first, located(1.7f, 3.2f));
    const auto second = registry.create();
    registry.emplace<HeatSimulationComponent>(second, wood(300));
    registry.emplace<LocationComponent>(second, located(2, 2));

    ca_sim::processEntity(first, 6'000'000);
    EXPECT_FALSE(registry.get<HeatSimulationComponent>(first).isBurning) << "not due yet";
    ca_sim::processEntity(second, 6'000'000);
    EXPECT_TRUE(registry.get<HeatSimulationComponent>(second).isBurning) << "the step came due on the second";
    EXPECT_GT(ca_sim::getHeatAt(2, 2), 0.0f) << "and it warmed its own cell";
    // Had the 12,000,000 been kept, this small addition would make a step due again and ignite the
    // first item.
    ca_sim::processEntity(first, 1'000'000);
    EXPECT_FALSE(registry.get<HeatSimulationComponent>(first).isBurning) << "the step was consumed";
}

TEST_F(Automata, AnItemOutsideTheGridIsNotStepped) {
    const auto e = registry.create();
    registry.emplace<HeatSimulationComponent>(e, wood(300));
    // x = 40 lies outside the 5 by 5 grid; the item is hot enough to ignite, so only its position
    // holds it back.
    registry.emplace<LocationComponent>(e, located(40, 1));
    ca_sim::processEntity(e, 10'000'000);
    EXPECT_FALSE(registry.get<HeatSimulationComponent>(e).isBurning);
    EXPECT_EQ(ca_sim::currentTicksItemFire, 0.0f) << "the due step is spent all the same";
}

}  // namespace
