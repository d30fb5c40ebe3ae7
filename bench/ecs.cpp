// What the ECS layer costs on 1M entities, each workload next to the same work done by hand
// on plain vectors. Medians over repetitions:
//   bench_ecs --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

#include "ratio_report.h"

namespace {

constexpr int entityCount = 1'000'000;
// Must divide entityCount exactly: the churn loops run each batch to start + churnBatch without
// comparing against handles.size(). Here 1,000,000 / 1,000 gives 1,000 full batches; with 1,500
// the last batch would start at 999,000 and index 500 slots past the end.
constexpr int churnBatch = 1'000;

struct Position {
    float x = 0, y = 0;
};
// The defaults are non-zero so that a velocity created without arguments still moves its position,
// and so that one removed and emplaced again has the same value as before.
struct Velocity {
    float dx = 1, dy = 1;
};
// Position and velocity sit side by side in one record, so the vector versions reach both through
// a single index.
struct Plain {
    Position position;
    Velocity velocity;
};

// The hand-written counterpart of a registry: records by index, a version per index and a free list.
struct PlainWorld {
    std::vector<Plain> items;
    // Runs parallel to items: both grow together in create() and neither shrinks, so an index
    // valid in one is valid in the other.
    std::vector<std::uint32_t> versions;
    std::vector<std::uint32_t> freeList;

    // Takes the most recently freed index first and grows the vectors only when none is free. The
    // version is left alone here, since destroy() has already raised it for the next owner of the
    // index.
    std::uint32_t create() {
        if (!freeList.empty()) {
            const auto index = freeList.back();
            freeList.pop_back();
            items[index] = {};
            return index;
        }
        items.push_back({});
        versions.push_back(0);
        return static_cast<std::uint32_t>(items.size() - 1);
    }
    // The index must be in use. Nothing checks this, and destroying it twice would put it on the
    // free list twice, so that two later create() calls would return the same index.
    void destroy(std::uint32_t index) {
        items[index] = {};
        ++versions[index];
        freeList.push_back(index);
    }
};

int updates = 0;
void onPositionUpdated(entt::registry&, entt::entity) { ++updates; }
void onPlainUpdated(std::uint32_t) { ++updates; }

// Handles come back in creation order, which the churn and lookup benchmarks rely on to visit
// entities in the same sequence as the vector versions.
std::vector<entt::entity> fill(entt::registry& reg) {
    std::vector<entt::entity> handles;
    handles.reserve(entityCount);
    for (int i = 0; i < entityCount; ++i) {
        const auto e = reg.create();
        reg.emplace<Position>(e);
        reg.emplace<Velocity>(e);
        handles.push_back(e);
    }
    return handles;
}

// On an empty world this hands out the indices 0 to entityCount - 1 in order, so callers can
// rebuild them by counting and the results are dropped.
void fill(PlainWorld& world) {
    for (int i = 0; i < entityCount; ++i) world.create();
}

// Every second entity loses its velocity, then all of them get it back in the same order.
void churnVelocities(entt::registry& reg, const std::vector<entt::entity>& handles) {
    // All 500,000 removals finish before the first velocity returns. The registry ends with the
    // same components and values as before, so a later iteration differs only by what the churn
    // did to their storage.
    for (std::size_t i = 0; i < handles.size(); i += 2) reg.remove<Velocity>(handles[i]);
    for (std::size_t i = 0; i < handles.size(); i += 2) reg.emplace<Velocity>(handles[i]);
}

void moveAll(entt::registry& reg) {
    reg.view<Position, Velocity>().each([](Position& p, Velocity& v) {
        p.x += v.dx;
        p.y += v.dy;
    });
}

void moveAll(std::vector<Plain>& plain) {
    for (auto& item : plain) {
        item.position.x += item.velocity.dx;
        item.position.y += item.velocity.dy;
    }
}

void BM_CreateWithTwoComponents_Ecs(benchmark::State& state) {
    for (auto _ : state) {
        // The registry lives inside the timed loop, so each iteration starts from nothing and also
        // pays for tearing it down; the vector version does the same. The shared fill() is not
        // used because it would add the cost of building a handle list.
        entt::registry reg;
        for (int i = 0; i < entityCount; ++i) {
            const auto e = reg.create();
            reg.emplace<Position>(e);
            reg.emplace<Velocity>(e);
        }
        benchmark::DoNotOptimize(reg.size<Position>());
    }
}

void BM_CreateWithTwoComponents_Vector(benchmark::State& state) {
    for (auto _ : state) {
        PlainWorld world;
        fill(world);
        benchmark::DoNotOptimize(world.items.data());
        // The free list needs no such treatment: nothing is destroyed here, so it stays empty.
        benchmark::DoNotOptimize(world.versions.data());
    }
}

void BM_IterateTwoComponentView_Ecs(benchmark::State& state) {
    entt::registry reg;
    fill(reg);
    for (auto _ : state) {
        moveAll(reg);
        benchmark::ClobberMemory();
    }
}

void BM_IterateTwoComponentView_Vector(benchmark::State& state) {
    // Value-initialised records already hold position 0,0 and velocity 1,1, the same state that
    // fill() gives the registry.
    std::vector<Plain> plain(entityCount);
    for (auto _ : state) {
        moveAll(plain);
        benchmark::ClobberMemory();
    }
}

void BM_IterateOneComponentView_Ecs(benchmark::State& state) {
    entt::registry reg;
    fill(reg);
    for (auto _ : state) {
        reg.view<Position>().each([](Position& p) {
            p.x += 1;
            p.y += 2;
        });
        benchmark::ClobberMemory();
    }
}

void BM_IterateOneComponentView_Vector(benchmark::State& state) {
    // Holds bare positions rather than Plain records, so the sweep does not stride over velocities
    // it never reads.
    std::vector<Position> positions(entityCount);
    for (auto _ : state) {
        for (auto& p : positions) {
            p.x += 1;
            p.y += 2;
        }
        benchmark::ClobberMemory();
    }
}

void BM_PatchWithUpdateListener_Ecs(benchmark::State& state) {
    entt::registry reg;
    const auto handles = fill(reg);
    reg.on_update<Position>().connect<&onPositionUpdated>();
    for (auto _ : state) {
        // The change goes through patch() because writing through a plain reference would not
        // raise the update signal.
        for (const auto e : handles) reg.patch<Position>(e, [](Position& p) { p.x += 1; });
        benchmark::ClobberMemory();
    }
}

// The listener is called through a pointer the compiler cannot see through, as the signal does.
void BM_PatchWithUpdateListener_Vector(benchmark::State& state) {
    std::vector<Plain> plain(entityCount);
    auto* listener = &onPlainUpdated;
    benchmark::DoNotOptimize(listener);
    for (auto _ : state) {
        for (std::uint32_t i = 0; i < plain.size(); ++i) {
            plain[i].position.x += 1;
            listener(i);
        }
        benchmark::ClobberMemory();
    }
}

void BM_DestroyAll_Ecs(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        // Held by pointer so that reset() can free the registry while the clock is paused. As a
        // plain local it would be destroyed at the end of the loop body, after timing has resumed.
        auto reg = std::make_unique<entt::registry>();
        const auto handles = fill(*reg);
        state.ResumeTiming();
        for (const auto e : handles) reg->destroy(e);
        benchmark::DoNotOptimize(reg->alive());
        state.PauseTiming();
        reg.reset();
        state.ResumeTiming();
    }
}

void BM_DestroyAll_Vector(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<PlainWorld>();
        fill(*world);
        world->freeList.reserve(entityCount);  // a hand-written world would keep its capacity
        state.ResumeTiming();
        // A freshly filled world uses exactly these indices, so no handle list is needed.
        for (std::uint32_t i = 0; i < entityCount; ++i) world->destroy(i);
        benchmark::DoNotOptimize(world->freeList.data());
        benchmark::ClobberMemory();
        state.PauseTiming();
        world.reset();
        state.ResumeTiming();
    }
}

// Batches of entities die and as many are born into their recycled indices.
void BM_CreateDestroyChurn_Ecs(benchmark::State& state) {
    entt::registry reg;
    auto handles = fill(reg);
    for (auto _ : state) {
        for (std::size_t start = 0; start < handles.size(); start += churnBatch) {
            for (std::size_t i = start; i < start + churnBatch; ++i) reg.destroy(handles[i]);
            for (std::size_t i = start; i < start + churnBatch; ++i) {
                // The old handle died in the loop above, so its slot must take the new one; the
                // next pass over the list then destroys only living entities.
                handles[i] = reg.create();
                reg.emplace<Position>(handles[i]);
                reg.emplace<Velocity>(handles[i]);
            }
        }
        benchmark::DoNotOptimize(handles.data());
    }
}

void BM_CreateDestroyChurn_Vector(benchmark::State& state) {
    PlainWorld world;
    fill(world);
    std::vector<std::uint32_t> handles(entityCount);
    for (std::uint32_t i = 0; i < entityCount; ++i) handles[i] = i;
    for (auto _ : state) {
        for (std::size_t start = 0; start < handles.size(); start += churnBatch) {
            for (std::size_t i = start; i < start + churnBatch; ++i) world.destroy(handles[i]);
            // The free list is last in, first out, so a batch comes back reversed: after
            // destroying 0 to 999, handles[0] becomes 999 and handles[999] becomes 0. The next
            // pass reverses it again. Each batch reuses what it freed, so items never grows.
            for (std::size_t i = start; i < start + churnBatch; ++i) handles[i] = world.create();
        }
        benchmark::DoNotOptimize(handles.data());
        benchmark::ClobberMemory();
    }
}

// Every entity has a position, every second one a velocity; lookups come in a shuffled order.
void BM_RandomGetAndTryGet_Ecs(benchmark::State& state) {
    entt::registry reg;
    std::vector<entt::entity> handles;
    for (int i = 0; i < entityCount; ++i) {
        handles.push_back(reg.create());
        // Each position gets its own x, so the sum depends on which entities are really looked up.
        reg.emplace<Position>(handles.back(), static_cast<float>(i), 0.0f);
        if (i % 2 == 0) reg.emplace<Velocity>(handles.back());
    }
    // The vector version shuffles a list of the same length with the same seed, so both sides
    // visit their entities in the same permutation.
    std::shuffle(handles.begin(), handles.end(), std::mt19937{7});
    for (auto _ : state) {
        float sum = 0;
        for (const auto e : handles) {
            sum += reg.get<Position>(e).x;
            // Half of the lookups find no velocity and get a null pointer, so this branch is taken
            // for 500,000 entities, in an order that the shuffle makes irregular.
            if (const auto* v = reg.try_get<Velocity>(e)) sum += v->dx;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_RandomGetAndTryGet_Vector(benchmark::State& state) {
    std::vector<Position> positions;
    // One slot per entity, empty for odd indices, so the entity's index serves both vectors
    // without a search.
    std::vector<std::optional<Velocity>> velocities;
    std::vector<std::uint32_t> handles;
    for (int i = 0; i < entityCount; ++i) {
        handles.push_back(static_cast<std::uint32_t>(i));
        positions.push_back({static_cast<float>(i), 0.0f});
        velocities.push_back(i % 2 == 0 ? std::optional<Velocity>{Velocity{}} : std::nullopt);
    }
    std::shuffle(handles.begin(), handles.end(), std::mt19937{7});
    // Makes the compiler treat the vectors' contents as unknown, so it cannot use the values
    // written during set-up to simplify the timed lookups.
    benchmark::DoNotOptimize(positions.data());
    benchmark::DoNotOptimize(velocities.data());
    for (auto _ : state) {
        float sum = 0;
        for (const auto index : handles) {
            sum += positions[index].x;
            if (const auto& v = velocities[index]) sum += v->dx;
        }
        benchmark::DoNotOptimize(sum);
    }
}

void BM_IterateTwoComponentViewAfterChurn_Ecs(benchmark::State& state) {
    entt::registry reg;
    // The churn runs once, before timing starts; the loop measures only iteration over the storage
    // it leaves behind.
    churnVelocities(reg, fill(reg));
    for (auto _ : state) {
        moveAll(reg);
        benchmark::ClobberMemory();
    }
}

// Losing and regaining a field changes nothing in a vector of records.
void BM_IterateTwoComponentViewAfterChurn_Vector(benchmark::State& state) {
    std::vector<Plain> plain(entityCount);
    for (auto _ : state) {
        moveAll(plain);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(BM_CreateWithTwoComponents_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateWithTwoComponents_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateTwoComponentView_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateTwoComponentView_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateOneComponentView_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateOneComponentView_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchWithUpdateListener_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatchWithUpdateListener_Vector)->Unit(benchmark::kMillisecond);
// Each iteration fills a world first, untimed: a fixed count keeps the run short.
BENCHMARK(BM_DestroyAll_Ecs)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DestroyAll_Vector)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_CreateDestroyChurn_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateDestroyChurn_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomGetAndTryGet_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RandomGetAndTryGet_Vector)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateTwoComponentViewAfterChurn_Ecs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IterateTwoComponentViewAfterChurn_Vector)->Unit(benchmark::kMillisecond);

}  // namespace

// The argument is the name suffix of the hand-written versions. Every _Ecs benchmark above has a
// partner whose name differs only in that suffix, so keep the stems identical when renaming or
// adding one.
RATIO_BENCHMARK_MAIN("Vector")
