// The three diffusion passes share one shape: copy the field, let every open cell trade
// with its open orthogonal neighbours using the values from before the pass, copy back.
//
// A flow from a cell to a neighbour is clamp(k * (F - Fn), F / a, Fn / b). With a = b (heat
// and smoke) and non-negative values the lower bound always wins, so a cell sends a fixed
// share of its old value to each open neighbour: an eighth of its heat, a sixth of its
// smoke. Water (a = 5, b = 3) sends between a fifth and about 0.235 of its old value,
// never more than it holds, and no water is ever created or lost. Heat and smoke are not
// conserved: a cell at or below the cut-off is emptied (what it received this pass
// included), and smoke decays by 0.1 per pass.
#include <spdlog/spdlog.h>

#include "environment/cellular_automata.h"

namespace ca_sim {

namespace {

using Field = std::vector<std::vector<float>>;
using Gate = std::vector<std::vector<int>>;

constexpr int closedCell = 1;

// Applies the pass's cut-off to a cell of the working copy; true when it emptied the cell.
using CutOff = bool (*)(float& cell);

bool heatCutOff(float& cell) {
    if (cell <= 0.02f) {
        cell = 0;
        return true;
    }
    return false;
}

bool noCutOff(float& /*cell*/) { return false; }

bool smokeCutOff(float& cell) {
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

struct DiffusionRule {
    const char* name;
    float flowFactor;
    float ownDivisor;
    float neighbourDivisor;
    CutOff cutOff;
};

constexpr DiffusionRule heatRule{"heat", 0.4f, 8, 8, heatCutOff};
constexpr DiffusionRule waterRule{"water", 0.8f, 5, 3, noCutOff};
constexpr DiffusionRule smokeRule{"smoke", 0.0001f, 6, 6, smokeCutOff};

float flowBetween(float own, float neighbour, const DiffusionRule& rule) {
    const double scaled = static_cast<double>(rule.flowFactor) * static_cast<double>(own - neighbour);
    return clamp(static_cast<float>(scaled), own / rule.ownDivisor, neighbour / rule.neighbourDivisor);
}

void exchange(Field& field, Field& work, const Gate& gate, const DiffusionRule& rule, int x, int y, int nx, int ny) {
    if (gate[nx][ny] == closedCell) {
        return;
    }
    const float flow = flowBetween(field[x][y], field[nx][ny], rule);
    work[x][y] -= flow;
    work[nx][ny] += flow;
}

void diffuse(Field& field, Field& work, const Gate& gate, const DiffusionRule& rule) {
    if (static_cast<int>(field.size()) != MAP_WIDTH || static_cast<int>(gate.size()) != MAP_WIDTH) {
        SPDLOG_WARN("The {} pass ran before the grids were initialised; skipped", rule.name);
        return;
    }
    work = field;
    for (int x = 0; x < MAP_WIDTH; ++x) {
        const int height = static_cast<int>(work[x].size());
        for (int y = 0; y < height; ++y) {
            if (gate[x][y] == closedCell || rule.cutOff(work[x][y])) {
                continue;
            }
            if (y - 1 >= 0) {
                exchange(field, work, gate, rule, x, y, x, y - 1);
            }
            if (x - 1 >= 0) {
                exchange(field, work, gate, rule, x, y, x - 1, y);
            }
            if (y + 1 < height) {
                exchange(field, work, gate, rule, x, y, x, y + 1);
            }
            if (x + 1 < MAP_WIDTH) {
                exchange(field, work, gate, rule, x, y, x + 1, y);
            }
        }
    }
    field = work;
}

}  // namespace

void simulateHeat() { diffuse(heat, newHeat, blocks, heatRule); }
void simulateCompression() { diffuse(pressure, newPressure, waterBlocks, waterRule); }
void simulateSmoke() { diffuse(smoke, newSmoke, blocks, smokeRule); }

}  // namespace ca_sim
