#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

namespace {

struct Position {
    float x = 0;
    float y = 0;
};
struct Name {
    std::string value;
};
struct Tag {};

std::vector<std::string> calls;
void onPositionUpdated(entt::registry& reg, entt::entity e) {
    calls.push_back("update " + std::to_string(reg.get<Position>(e).x));
}
void onPositionDestroyed(entt::registry& reg, entt::entity e) {
    calls.push_back("destroy " + std::to_string(reg.get<Position>(e).x));
}

class RegistrySignals : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    entt::registry reg;
};

TEST_F(RegistrySignals, PatchRunsTheUpdateSignalOnceAfterTheChange) {
    reg.on_update<Position>().connect<&onPositionUpdated>();
    reg.on_update<Position>().connect<&onPositionUpdated>();  // a second connect keeps one connection
    const auto e = reg.create();
    reg.emplace<Position>(e);
    EXPECT_TRUE(calls.empty()) << "emplace is not an update";
    reg.patch<Position>(e, [](Position& p) { p.x = 5; });
    reg.replace<Position>(e, 7.0f, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"update 5.000000", "update 7.000000"}));
}

TEST_F(RegistrySignals, DestroySignalSeesTheComponentOnRemoveAndOnDestroy) {
    reg.on_destroy<Position>().connect<&onPositionDestroyed>();
    const auto a = reg.create();
    const auto b = reg.create();
    reg.emplace<Position>(a, 1.0f, 0.0f);
    reg.emplace<Position>(b, 2.0f, 0.0f);
    EXPECT_EQ(reg.remove<Position>(a), 1u);
    EXPECT_EQ(reg.remove<Position>(a), 0u);
    reg.destroy(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"destroy 1.000000", "destroy 2.000000"}));
    EXPECT_FALSE(reg.any_of<Position>(a));
}

TEST(Registry, RecyclingBumpsTheVersionAndInvalidatesTheOldHandle) {
    entt::registry reg;
    const auto first = reg.create();
    reg.destroy(first);
    const auto second = reg.create();
    EXPECT_EQ(entt::to_entity(first), entt::to_entity(second));
    EXPECT_NE(entt::to_version(first), entt::to_version(second));
    EXPECT_FALSE(reg.valid(first));
    EXPECT_TRUE(reg.valid(second));
    EXPECT_FALSE(reg.valid(entt::null));
    entt::entity none = entt::null;
    EXPECT_TRUE(none == entt::null);
    EXPECT_FALSE(second == entt::null);
}

TEST(Registry, ReferencesSurviveOtherEntitiesGainingAndLosingTheType) {
    entt::registry reg;
    const auto held = reg.create();
    auto& name = reg.emplace<Name>(held, "kept");
    std::vector<entt::entity> others;
    for (int i = 0; i < 5000; ++i) {
        others.push_back(reg.create());
        reg.emplace<Name>(others.back(), std::to_string(i));
    }
    for (std::size_t i = 0; i < others.size(); i += 2) reg.destroy(others[i]);
    EXPECT_EQ(name.value, "kept");
    EXPECT_EQ(&name, &reg.get<Name>(held));
    EXPECT_EQ(reg.get<Name>(others[1]).value, "1");
}

TEST(Registry, ViewsVisitOnlyEntitiesWithEveryComponent) {
    entt::registry reg;
    const auto both = reg.create();
    const auto onlyPos = reg.create();
    const auto excluded = reg.create();
    reg.emplace<Position>(both);
    reg.emplace<Name>(both, "both");
    reg.emplace<Position>(onlyPos);
    reg.emplace<Position>(excluded);
    reg.emplace<Name>(excluded, "excluded");
    reg.emplace<Tag>(excluded);

    std::vector<entt::entity> seen;
    reg.view<Position, Name>(entt::exclude<Tag>).each([&](entt::entity e, Position&, Name&) { seen.push_back(e); });
    EXPECT_EQ(seen, std::vector<entt::entity>{both});

    seen.clear();
    for (auto e : reg.view<Position, Name>()) seen.push_back(e);
    EXPECT_EQ(seen.size(), 2u);
}

TEST(Registry, EachAllowsDestroyingTheVisitedEntity) {
    entt::registry reg;
    for (int i = 0; i < 10; ++i) reg.emplace<Position>(reg.create(), static_cast<float>(i));
    int visits = 0;
    reg.view<Position>().each([&](entt::entity e, Position& p) {
        ++visits;
        if (static_cast<int>(p.x) % 2 == 0) reg.destroy(e);
    });
    EXPECT_EQ(visits, 10);
    EXPECT_EQ(reg.size<Position>(), 5u);
}

template <std::size_t N>
struct SeenFirstInAListener {};

template <std::size_t... N>
void touchUnseenTypes(entt::registry& reg, entt::entity e, std::index_sequence<N...>) {
    (static_cast<void>(reg.all_of<SeenFirstInAListener<N>>(e)), ...);
}

void touchManyUnseenTypes(entt::registry& reg, entt::entity e) {
    touchUnseenTypes(reg, e, std::make_index_sequence<96>{});
}

struct Later {
    int value = 0;
};

// The listener grows the registry's table of pools while destroy walks it.
TEST(Registry, DestroyListenerMayTouchComponentTypesNotSeenBefore) {
    entt::registry reg;
    const auto e = reg.create();
    reg.emplace<Position>(e);
    reg.emplace<Later>(e);
    reg.on_destroy<Position>().connect<&touchManyUnseenTypes>();
    reg.destroy(e);
    EXPECT_FALSE(reg.valid(e));
    EXPECT_EQ(reg.size<Later>(), 0u);
}

TEST(Registry, GetOrEmplaceAndEmplaceOrReplace) {
    entt::registry reg;
    const auto e = reg.create();
    reg.get_or_emplace<Name>(e, "first");
    reg.get_or_emplace<Name>(e, "ignored");
    EXPECT_EQ(reg.get<Name>(e).value, "first");
    reg.emplace_or_replace<Name>(e, "second");
    EXPECT_EQ(reg.get<Name>(e).value, "second");
    EXPECT_EQ(reg.try_get<Position>(e), nullptr);
}

struct Ping {
    int value;
};
struct Listener {
    std::vector<int> received;
    void onPing(const Ping& ping) { received.push_back(ping.value); }
};
std::vector<int> order;
void first(Ping&) { order.push_back(1); }

TEST(Dispatcher, TriggerDeliversSynchronouslyInConnectionOrder) {
    entt::dispatcher dispatcher;
    Listener listener;
    order.clear();
    dispatcher.sink<Ping>().connect<&first>();
    dispatcher.sink<Ping>().connect<&Listener::onPing>(listener);
    dispatcher.sink<Ping>().connect<&Listener::onPing>(listener);
    dispatcher.trigger(Ping{3});
    dispatcher.trigger<Ping>(4);
    EXPECT_EQ(listener.received, (std::vector<int>{3, 4}));
    EXPECT_EQ(order, (std::vector<int>{1, 1}));
}

}  // namespace
