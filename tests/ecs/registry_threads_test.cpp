// Component types are numbered process-wide on first use; registries on several threads meet
// new types at the same moment and must each find their own pools afterwards.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <utility>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

namespace {

template <int N>
struct Fresh {
    int value = 0;
};

constexpr int threadCount = 4;

// Stores base + N in the pool of each Fresh<N>, so a type that ended up in another type's pool
// would show a wrong value in findsAll.
template <int... N>
void emplaceAll(entt::registry& reg, entt::entity e, int base, std::integer_sequence<int, N...>) {
    (reg.emplace<Fresh<N>>(e, base + N), ...);
}

template <int... N>
bool findsAll(entt::registry& reg, entt::entity e, int base, std::integer_sequence<int, N...>) {
    // The null check runs first and && stops there, so get is reached only for a component that
    // exists.
    return ((reg.try_get<Fresh<N>>(e) != nullptr && reg.get<Fresh<N>>(e).value == base + N) && ...);
}

template <int... N>
std::set<std::size_t> indices(std::integer_sequence<int, N...>) {
    return {entt::internal::type_index<Fresh<N>>()...};
}

TEST(RegistryThreads, TypesFirstSeenOnSeveralThreadsAtOnceGetOneIndexEach) {
    using types = std::make_integer_sequence<int, 24>;
    std::atomic<int> ready{0};
    // One int per thread, each written only by its own thread and read after the joins; a
    // vector<bool> would pack neighbours into shared bytes and race.
    std::vector<int> found(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            entt::registry reg;
            const auto e = reg.create();
            // Each thread counts itself in and spins until all four have a registry and an entity,
            // so the first emplaces overlap.
            ++ready;
            while (ready < threadCount) std::this_thread::yield();
            emplaceAll(reg, e, t * 100, types{});
            found[t] = findsAll(reg, e, t * 100, types{});
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(found, std::vector<int>(threadCount, 1));
    // The set drops duplicates, so two types sharing an index would leave fewer than 24.
    EXPECT_EQ(indices(types{}).size(), 24u);
}

}  // namespace
