// What the ECS layer costs: create, iterate a two-component view and patch with a
// connected update signal, each next to the same work on a plain vector of structs.
#include <benchmark/benchmark.h>

#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "ratio_report.h"

namespace {

constexpr int entityCount = 1'000'000;

struct Position {
    float x = 0, y = 0;
};
struct Velocity {
    float dx = 1, dy = 1;
};
struct Plain {
    Position position;
    Velocity velocity;
};

int updates = 0;
void onPositionUpdated(entt::registry&, entt::entity) { ++updates; }

void fill(entt::registry& reg) {
    for (int i = 0; i < entityCount; ++i) {
        const auto e = reg.create();
        reg.emplace<Position>(e);
        reg.emplace<Velocity>(e);
    }
}

void BM_CreateWithTwoComponents_Ecs(benchmark::State& state) {
    for (auto _ : state) {
        entt::registry reg;
        fill(reg);
        benchmark::DoNotOptimize(reg.size<Position>());
    }
}

void BM_CreateWithTwoComponents_Vector(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<Plain> plain;
        for (int i = 0; i < entityCount; ++i) plain.push_back({});
        benchmark::DoNotOptimize(plain.data());
    }
}

void BM_IterateTwoComponentView_Ecs(benchmark::State& state) {
    entt::registry reg;
    fill(reg);
    for (auto _ : state) {
        reg.view<Position, Velocity>().each([](Position& p, Velocity& v) {
            p.x += v.dx;
            p.y += v.dy;
        });
        benchmark::ClobberMemory();
    }
}

void BM_IterateTwoComponentView_Vector(benchmark::State& state) {
    std::vector<Plain> plain(entityCount);
    for (auto _ : state) {
        for (auto& item : plain) {
            item.position.x += item.velocity.dx;
            item.position.y += item.velocity.dy;
        }
        benchmark::ClobberMemory();
    }
}

void BM_PatchWithUpdateSignal_Ecs(benchmark::State& state) {
    entt::registry reg;
    fill(reg);
    reg.on_update<Position>().connect<&onPositionUpdated>();
    const auto entities = reg.view<Position>().entities();
    for (auto _ : state) {
        for (const auto e : entities) reg.patch<Position>(e, [](Position& p) { p.x += 1; });
        benchmark::ClobberMemory();
    }
}

void BM_PatchWithUpdateSignal_Vector(benchmark::State& state) {
    std::vector<Plain> plain(entityCount);
    for (auto _ : state) {
        for (auto& item : plain) {
            item.position.x += 1;
            ++updates;
        }
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_CreateWithTwoComponents_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateWithTwoComponents_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateTwoComponentView_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateTwoComponentView_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchWithUpdateSignal_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchWithUpdateSignal_Vector)->Unit(benchmark::kMillisecond);

}  // namespace

RATIO_BENCHMARK_MAIN("Vector")
