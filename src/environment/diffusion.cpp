// The three diffusion passes share one shape: copy the field, let every open cell trade
// with its open orthogonal neighbours using the values from before the pass, copy back.
//
// A flow from a cell to a neighbour is clamp(k * (F - Fn), F / a, Fn / b). With a = b (heat
// and smoke) and non-negative values the lower bound always wins, so a cell sends a fixed
// share of its old value to each open neighbour: an eighth of its heat, a sixth of its
// smoke. Water (a = 5, b = 3) sends each open neighbour between a fifth and about 0.235
// of its old value, so never more than it holds, and no water is created or lost. Heat and smoke are not
// conserved: a cell at or below the cut-off is emptied (what it received this pass
// included), and smoke decays by 0.1 per pass.
#include <spdlog/spdlog.h>

#include "environment/cellular_automata.h"

namespace ca_sim {

namespace {

using Field = std::vector<std::vector<float>>;
using Gate = std::vector<std::vector<int>>;

constexpr int closedCell = 1;

// Each rule is a type so that its cut-off and constants compile into its pass.
struct HeatRule {
    static constexpr const char* name = "heat";
    static constexpr float flowFactor = 0.4f;
    static constexpr float ownDivisor = 8;
    static constexpr float neighbourDivisor = 8;
    // Applies the cut-off to a cell of the working copy; true when it emptied the cell.
    static bool cutOff(float& cell) {
        if (cell <= 0.02f) {
            cell = 0;
            return true;
        }
        return false;
    }
};

struct WaterRule {
    static constexpr const char* name = "water";
    static constexpr float flowFactor = 0.8f;
    static constexpr float ownDivisor = 5;
    static constexpr float neighbourDivisor = 3;
    static bool cutOff(float& /*cell*/) { return false; }
};

struct SmokeRule {
    static constexpr const char* name = "smoke";
    static constexpr float flowFactor = 0.0001f;
    static constexpr float ownDivisor = 6;
    static constexpr float neighbourDivisor = 6;
    static bool cutOff(float& cell) {
        if (cell <= 0.5f) {
            cell = 0;
            return true;
        }
        cell -= 0.1f;
        if (cell < 0) {
            cell = 0;
        }
        return false;
    }
};

template <typename Rule>
void trade(float own, float neighbour, int neighbourGate, float& ownWork, float& neighbourWork) {
    if (neighbourGate == closedCell) {
        return;
    }
    const double scaled = static_cast<double>(Rule::flowFactor) * static_cast<double>(own - neighbour);
    const float flow = clamp(static_cast<float>(scaled), own / Rule::ownDivisor, neighbour / Rule::neighbourDivisor);
    ownWork -= flow;
    neighbourWork += flow;
}

// One column and its working copy and gate, read through raw pointers in the sweep.
struct Column {
    const float* field = nullptr;
    float* work = nullptr;
    const int* gate = nullptr;
};

Column column(const Field& field, Field& work, const Gate& gate, int x) {
    return {field[x].data(), work[x].data(), gate[x].data()};
}

// Neighbours in the order north, west, south, east; every flow reads the field as it
// was before the pass.
template <typename Rule>
void diffuse(Field& field, Field& work, const Gate& gate) {
    if (static_cast<int>(field.size()) != MAP_WIDTH || static_cast<int>(gate.size()) != MAP_WIDTH) {
        SPDLOG_WARN("The {} pass ran before the grids were initialised; skipped", Rule::name);
        return;
    }
    work = field;
    for (int x = 0; x < MAP_WIDTH; ++x) {
        const int height = static_cast<int>(work[x].size());
        const Column own = column(field, work, gate, x);
        const Column west = x > 0 ? column(field, work, gate, x - 1) : Column{};
        const Column east = x + 1 < MAP_WIDTH ? column(field, work, gate, x + 1) : Column{};
        for (int y = 0; y < height; ++y) {
            float& cell = own.work[y];
            if (own.gate[y] == closedCell || Rule::cutOff(cell)) {
                continue;
            }
            const float value = own.field[y];
            if (y > 0) {
                trade<Rule>(value, own.field[y - 1], own.gate[y - 1], cell, own.work[y - 1]);
            }
            if (west.field != nullptr) {
                trade<Rule>(value, west.field[y], west.gate[y], cell, west.work[y]);
            }
            if (y + 1 < height) {
                trade<Rule>(value, own.field[y + 1], own.gate[y + 1], cell, own.work[y + 1]);
            }
            if (east.field != nullptr) {
                trade<Rule>(value, east.field[y], east.gate[y], cell, east.work[y]);
            }
        }
    }
    field = work;
}

}  // namespace

void simulateHeat() { diffuse<HeatRule>(heat, newHeat, blocks); }
void simulateCompression() { diffuse<WaterRule>(pressure, newPressure, waterBlocks); }
void simulateSmoke() { diffuse<SmokeRule>(smoke, newSmoke, blocks); }

}  // namespace ca_sim
