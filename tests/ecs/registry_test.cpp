/*
 * Drives the entity registry, its component pools, its signals and the event dispatcher through
 * their public calls. Free listener functions write to the global calls vector, which the
 * RegistrySignals fixture empties before each of its tests; the dispatcher tests clear order
 * themselves. Many tests use thousands of entities so that a pool spans several pages and holds
 * tombstones, the slots left by removed components. A long random run is compared with a plain
 * map, and the last tests go from save() through various writes to restore() and look for anything
 * that did not come back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <type_traits>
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
// Reads the component through the registry, so the text shows whether the signal ran before or
// after the change. std::to_string prints six decimals, hence "5.000000".
void onPositionUpdated(entt::registry& reg, entt::entity e) {
    calls.push_back("update " + std::to_string(reg.get<Position>(e).x));
}
// get works here because the signal runs while the component is still in its pool.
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
    // replace counts as an update as well, and the listener must already find the new x of 7.
    reg.replace<Position>(e, 7.0f, 1.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"update 5.000000", "update 7.000000"}));
}

void onPositionUpdatedToo(entt::registry&, entt::entity) { calls.push_back("too"); }

TEST_F(RegistrySignals, ReconnectingAListenerMovesItToTheEnd) {
    reg.on_update<Position>().connect<&onPositionUpdated>();
    reg.on_update<Position>().connect<&onPositionUpdatedToo>();
    // The second connect drops the earlier place and adds the listener behind the other one, so
    // "too" comes first.
    reg.on_update<Position>().connect<&onPositionUpdated>();
    const auto e = reg.create();
    reg.emplace<Position>(e, 3.0f, 0.0f);
    // A patch without a function changes nothing and still raises the signal.
    reg.patch<Position>(e);
    EXPECT_EQ(calls, (std::vector<std::string>{"too", "update 3.000000"}));
}

TEST_F(RegistrySignals, DestroySignalSeesTheComponentOnRemoveAndOnDestroy) {
    reg.on_destroy<Position>().connect<&onPositionDestroyed>();
    const auto a = reg.create();
    const auto b = reg.create();
    reg.emplace<Position>(a, 1.0f, 0.0f);
    reg.emplace<Position>(b, 2.0f, 0.0f);
    EXPECT_EQ(reg.remove<Position>(a), 1u);
    // Nothing is left to remove, so the result is 0 and the listener must stay quiet: calls holds
    // a single entry for a.
    EXPECT_EQ(reg.remove<Position>(a), 0u);
    reg.destroy(b);
    EXPECT_EQ(calls, (std::vector<std::string>{"destroy 1.000000", "destroy 2.000000"}));
    EXPECT_FALSE(reg.any_of<Position>(a));
}

TEST(Registry, RecyclingBumpsTheVersionAndInvalidatesTheOldHandle) {
    entt::registry reg;
    const auto first = reg.create();
    reg.destroy(first);
    // The index just given back is the one free index, so it is handed out again. The version
    // alone then tells the old handle from the new one.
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
    // This reference is held while 5000 more components arrive and half of them go. A pool that
    // moved its contents to grow, or filled gaps with its last component, would leave it dangling.
    auto& name = reg.emplace<Name>(held, "kept");
    std::vector<entt::entity> others;
    for (int i = 0; i < 5000; ++i) {
        others.push_back(reg.create());
        reg.emplace<Name>(others.back(), std::to_string(i));
    }
    for (std::size_t i = 0; i < others.size(); i += 2) reg.destroy(others[i]);
    EXPECT_EQ(name.value, "kept");
    EXPECT_EQ(&name, &reg.get<Name>(held));
    // A neighbour of destroyed entities must also still find its own value.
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
    // The third entity has both components as well, so the Tag filter is what keeps it out; the
    // same view without the filter finds two.
    reg.view<Position, Name>(entt::exclude<Tag>).each([&](entt::entity e, Position&, Name&) { seen.push_back(e); });
    EXPECT_EQ(seen, std::vector<entt::entity>{both});

    seen.clear();
    for (auto e : reg.view<Position, Name>()) seen.push_back(e);
    EXPECT_EQ(seen.size(), 2u);
}

// A reader of const components must leave the change counts alone, or a cache keyed on them
// would never hit; the writable components of the same view still count.
TEST(Registry, ConstViewsAndGetsReadWithoutMarking) {
    entt::registry reg;
    std::vector<entt::entity> e;
    for (int i = 0; i < 40; ++i) {
        e.push_back(reg.create());
        reg.emplace<Position>(e.back(), static_cast<float>(i));
        // Entities 0, 3 and so on up to 39 get a Name, which makes 14. Entity 5, destroyed below,
        // is not among them.
        if (i % 3 == 0) reg.emplace<Name>(e.back(), "n" + std::to_string(i));
    }
    reg.destroy(e[5]);  // a tombstone: the walk checks each owner
    // Taken after the set-up, so that from here on a difference can come only from the reads and
    // writes below.
    const auto positions = std::as_const(reg).changes<Position>();
    const auto names = std::as_const(reg).changes<Name>();

    float sum = 0;
    reg.view<const Position>().each([&](const Position& p) { sum += p.x; });
    // 0 to 39 add up to 780, and the destroyed entity took its 5 with it.
    EXPECT_EQ(sum, 780.0f - 5.0f);
    const auto view = reg.view<const Position, const Name>();
    // A plain reference here would let a caller write without the change being counted.
    static_assert(std::is_same_v<decltype(view.get<const Name>(e[3])), const Name&>);
    EXPECT_EQ(view.get<const Name>(e[3]).value, "n3");
    EXPECT_EQ(std::as_const(reg).get<Position>(e[4]).x, 4.0f);
    EXPECT_EQ(std::as_const(reg).changes<Position>(), positions);

    int named = 0;
    // Name is asked for as const and Position is not, so one walk must leave the first count alone
    // and raise the second.
    reg.view<const Name, Position>().each([&](const Name&, Position& p) {
        p.y = 2;
        ++named;
    });
    EXPECT_EQ(named, 14);
    EXPECT_EQ(std::as_const(reg).changes<Name>(), names);
    EXPECT_NE(std::as_const(reg).changes<Position>(), positions);
}

TEST(Registry, EachAllowsDestroyingTheVisitedEntity) {
    entt::registry reg;
    for (int i = 0; i < 10; ++i) reg.emplace<Position>(reg.create(), static_cast<float>(i));
    int visits = 0;
    reg.view<Position>().each([&](entt::entity e, Position& p) {
        ++visits;
        // Destroying the visited entity must not make the walk skip another one, as could happen
        // if the last component were moved into the gap. All 10 are visited and the 5 with an odd
        // x remain.
        if (static_cast<int>(p.x) % 2 == 0) reg.destroy(e);
    });
    EXPECT_EQ(visits, 10);
    EXPECT_EQ(reg.size<Position>(), 5u);
}

// Each N makes a type of its own, so one index sequence can bring in many types that the registry
// has not met.
template <std::size_t N>
struct SeenFirstInAListener {};

template <std::size_t... N>
void touchUnseenTypes(entt::registry& reg, std::index_sequence<N...>) {
    (static_cast<void>(reg.storage_for<SeenFirstInAListener<N>>()), ...);
}

// Adds 96 pools in one call, which makes the registry's table grow in the middle of a destroy.
void touchManyUnseenTypes(entt::registry& reg, entt::entity) {
    touchUnseenTypes(reg, std::make_index_sequence<96>{});
}

struct Later {
    int value = 0;
};

// The listener grows the registry's table of pools while destroy walks it.
TEST(Registry, DestroyListenerMayTouchComponentTypesNotSeenBefore) {
    entt::registry reg;
    const auto e = reg.create();
    reg.emplace<Position>(e);
    // Later is used after Position and so is emptied after it. The size of 0 at the end shows that
    // destroy still reached it once the listener had changed the table.
    reg.emplace<Later>(e);
    reg.on_destroy<Position>().connect<&touchManyUnseenTypes>();
    reg.destroy(e);
    EXPECT_FALSE(reg.valid(e));
    EXPECT_EQ(reg.size<Later>(), 0u);
}

// Pools are emptied in the order their types were first used: one nobody listens to, then
// the watched one, then one after it that the listener still sees.
struct QuietBefore {
    int value = 0;
};
struct Watched {
    int value = 0;
};
struct QuietAfter {
    int value = 0;
};
// Notes which neighbours the entity still has when the signal runs; std::to_string turns each bool
// into 0 or 1.
void onWatchedDestroyed(entt::registry& reg, entt::entity e) {
    calls.push_back("watched " + std::to_string(reg.get<Watched>(e).value) + " before " +
                    std::to_string(reg.all_of<QuietBefore>(e)) + " after " + std::to_string(reg.all_of<QuietAfter>(e)));
}

TEST_F(RegistrySignals, DestroyEmptiesPoolsBeforeAndAfterAWatchedOne) {
    // Asking for the storage counts as the first use, so these three lines fix the order of the
    // pools before a component exists.
    reg.storage_for<QuietBefore>();
    reg.on_destroy<Watched>().connect<&onWatchedDestroyed>();
    reg.storage_for<QuietAfter>();
    const auto keep = reg.create();
    const auto e = reg.create();
    // e's QuietBefore and QuietAfter sit away from e's index, its Watched at it.
    reg.emplace<QuietBefore>(e, 1);
    reg.emplace<QuietBefore>(keep, 2);
    reg.emplace<Watched>(keep, 3);
    reg.emplace<Watched>(e, 4);
    reg.emplace<QuietAfter>(e, 5);
    reg.destroy(e);
    // QuietBefore was already emptied and QuietAfter not yet, as the order of first use demands.
    EXPECT_EQ(calls, (std::vector<std::string>{"watched 4 before 0 after 1"}));
    // What is left belongs to keep: one QuietBefore, one Watched and no QuietAfter.
    EXPECT_EQ(reg.size<QuietBefore>() + reg.size<Watched>() + reg.size<QuietAfter>(), 2u);
    EXPECT_EQ(reg.get<QuietBefore>(keep).value, 2);
    EXPECT_EQ(reg.get<Watched>(keep).value, 3);
}

TEST(Registry, GetOrEmplaceAndEmplaceOrReplace) {
    entt::registry reg;
    const auto e = reg.create();
    reg.get_or_emplace<Name>(e, "first");
    // An existing component is kept and the arguments are ignored, in contrast to
    // emplace_or_replace below, which overwrites it.
    reg.get_or_emplace<Name>(e, "ignored");
    EXPECT_EQ(reg.get<Name>(e).value, "first");
    reg.emplace_or_replace<Name>(e, "second");
    EXPECT_EQ(reg.get<Name>(e).value, "second");
    EXPECT_EQ(reg.try_get<Position>(e), nullptr);
    EXPECT_FALSE(reg.all_of<Tag>(e));
    // The inner parentheses keep the comma between the template arguments from splitting the
    // macro's argument.
    EXPECT_FALSE((reg.any_of<Tag, Position>(e)));
}

// A seeded run of creates, destroys, emplaces and removes over two types, checked against a
// plain map: tombstones, their reuse and both free lists must never mix up owners or values.
struct Hp {
    int value;
};
struct Mana {
    int value;
};

// What the map believes about one entity; an empty optional means that the registry must not have
// that component either.
struct Modelled {
    std::optional<int> hp;
    std::optional<int> mana;
};

// Builds the rows that three views should give from the model and compares them with what the
// views do give. An ASSERT that fails in here leaves this helper but not the calling test.
void expectMatchesModel(entt::registry& reg, const std::map<entt::entity, Modelled>& model,
                        const std::vector<entt::entity>& dead) {
    using Row = std::pair<entt::entity, std::vector<int>>;
    std::vector<Row> wantBoth, wantHp, wantManaOnly, gotBoth, gotHp, gotManaOnly;
    for (const auto& [e, m] : model) {
        ASSERT_TRUE(reg.valid(e));
        ASSERT_EQ(reg.any_of<Hp>(e), m.hp.has_value());
        ASSERT_EQ(reg.try_get<Mana>(e) != nullptr, m.mana.has_value());
        if (m.hp) wantHp.push_back({e, {*m.hp}});
        if (m.hp && m.mana) wantBoth.push_back({e, {*m.hp, *m.mana}});
        if (!m.hp && m.mana) wantManaOnly.push_back({e, {*m.mana}});
    }
    // A destroyed handle has to stay invalid although its index has been given to others since.
    for (const auto e : dead) ASSERT_FALSE(reg.valid(e));
    reg.view<Hp, Mana>().each([&](entt::entity e, Hp& hp, Mana& mana) { gotBoth.push_back({e, {hp.value, mana.value}}); });
    reg.view<Hp>().each([&](entt::entity e, Hp& hp) { gotHp.push_back({e, {hp.value}}); });
    reg.view<Mana>(entt::exclude<Hp>).each([&](entt::entity e, Mana& mana) { gotManaOnly.push_back({e, {mana.value}}); });
    // A view follows the order of its pool, so its rows are sorted. The wanted rows are in order
    // already, because a std::map is walked by key.
    for (auto* rows : {&gotBoth, &gotHp, &gotManaOnly}) std::sort(rows->begin(), rows->end());
    EXPECT_EQ(gotBoth, wantBoth);
    EXPECT_EQ(gotHp, wantHp);
    EXPECT_EQ(gotManaOnly, wantManaOnly);
    EXPECT_EQ(reg.size<Hp>(), wantHp.size());
    // Entities without components count as alive too, so the whole model is the measure here.
    EXPECT_EQ(reg.alive(), model.size());
}

TEST(Registry, ChurnKeepsEveryComponentWithItsOwner) {
    entt::registry reg;
    std::map<entt::entity, Modelled> model;
    std::vector<entt::entity> live;
    std::vector<entt::entity> dead;
    // A fixed seed, and the standard fixes what mt19937 yields for it, so a failure comes back at
    // the same step.
    std::mt19937 rng{11};
    // Goes up with each write, so a value that ends up with the wrong owner cannot match by
    // accident.
    int nextValue = 0;
    for (int step = 0; step < 40000; ++step) {
        // With fewer than 2500 alive, 35 rolls in 100 create and 10 destroy (35 to 44), so the
        // number climbs. From 2500 on, 15 create and 30 destroy (15 to 44), so it falls back.
        const auto roll = rng() % 100;
        // Grows to a few pages of components, then wobbles around that size.
        const bool grow = live.empty() || (live.size() < 2500 && roll < 35) || roll < 15;
        if (grow) {
            const auto e = reg.create();
            live.push_back(e);
            model[e] = {};
            if (roll % 2 == 0) model[e].hp = reg.emplace<Hp>(e, ++nextValue).value;
            continue;
        }
        const auto slot = rng() % live.size();
        const auto e = live[slot];
        auto& m = model[e];
        if (roll < 45) {
            reg.destroy(e);
            // m refers to this entry and dangles from here on; the rest of the branch works with e
            // and slot.
            model.erase(e);
            // The last handle takes the freed place, which keeps live without gaps and avoids
            // shifting the handles behind it.
            live[slot] = live.back();
            live.pop_back();
            dead.push_back(e);
        } else if (roll < 60) {
            if (!m.hp) m.hp = reg.emplace<Hp>(e, ++nextValue).value;
        } else if (roll < 70) {
            // The number returned has to agree with the model whether or not there was something
            // to remove.
            EXPECT_EQ(reg.remove<Hp>(e), m.hp ? 1u : 0u);
            m.hp.reset();
        } else if (roll < 85) {
            // The model says that there is no Mana, so this takes the creating side of
            // get_or_emplace.
            if (!m.mana) m.mana = reg.get_or_emplace<Mana>(e, ++nextValue).value;
        } else if (roll < 95) {
            EXPECT_EQ(reg.remove<Mana>(e), m.mana ? 1u : 0u);
            m.mana.reset();
        } else if (m.hp) {
            reg.patch<Hp>(e, [&](Hp& hp) { hp.value = ++nextValue; });
            m.hp = nextValue;
        }
        // A full comparison walks the entire model, so it runs on each 2000th step and once more
        // after the loop.
        if (step % 2000 == 0) expectMatchesModel(reg, model, dead);
    }
    expectMatchesModel(reg, model, dead);
}

// Components either sit at their entity's index or were moved elsewhere; look-ups take a
// different path for each layout and must agree on every handle, live, stale or without one.
struct HpLayout {
    const char* name;
    // May add entities to the vector. An Hp is given its entity's index as its value, so a look-up
    // that lands on the wrong slot is betrayed by the number.
    void (*arrange)(entt::registry&, std::vector<entt::entity>&);
};

const HpLayout hpLayouts[] = {
    {"every one at its entity's index",
     [](entt::registry& reg, std::vector<entt::entity>& all) {
         for (const auto e : all) reg.emplace<Hp>(e, static_cast<int>(entt::to_entity(e)));
     }},
    {"a few moved into tombstones",
     [](entt::registry& reg, std::vector<entt::entity>& all) {
         for (const auto e : all) reg.emplace<Hp>(e, static_cast<int>(entt::to_entity(e)));
         // Takes the Hp from entities 10, 510 and so on up to 2510 and gives one to a new entity
         // each time. The new component fills the slot just left, away from its own entity's
         // index.
         for (std::size_t i = 10; i < all.size(); i += 500) {
             reg.remove<Hp>(all[i]);
             all.push_back(reg.create());
             reg.emplace<Hp>(all.back(), static_cast<int>(entt::to_entity(all.back())));
         }
     }},
    {"most of them moved",
     [](entt::registry& reg, std::vector<entt::entity>& all) {
         // Handing them out from the last entity backwards makes positions run against indices.
         // Each third entity gets none, so look-ups that find nothing are covered as well.
         for (auto e = all.rbegin(); e != all.rend(); ++e) {
             if (entt::to_entity(*e) % 3 != 0) reg.emplace<Hp>(*e, static_cast<int>(entt::to_entity(*e)));
         }
     }},
    {"most of them moved, the first hundred at their index",
     [](entt::registry& reg, std::vector<entt::entity>& all) {
         for (std::size_t i = 0; i < 100; ++i) reg.emplace<Hp>(all[i], static_cast<int>(entt::to_entity(all[i])));
         // Stops before the first hundred, which already have an Hp from the loop above.
         for (auto e = all.rbegin(); e != all.rend() - 100; ++e) {
             if (entt::to_entity(*e) % 3 != 0) reg.emplace<Hp>(*e, static_cast<int>(entt::to_entity(*e)));
         }
     }},
};

TEST(Registry, LookupsFindEachComponentWhereverItSits) {
    for (const auto& layout : hpLayouts) {
        SCOPED_TRACE(layout.name);
        entt::registry reg;
        std::vector<entt::entity> all;
        for (int i = 0; i < 3000; ++i) all.push_back(reg.create());
        layout.arrange(reg, all);
        // A destroyed entity's index comes back with a new version, and that one has no Hp.
        const auto stale = all[1];
        // Indices count up from 0 in a new registry, so this is entity 1, and each of the layouts
        // gives it an Hp. Otherwise the checks on the stale handle would show little.
        ASSERT_TRUE(reg.all_of<Hp>(stale) || entt::to_entity(stale) % 3 == 0);
        reg.destroy(stale);
        const auto reborn = reg.create();
        ASSERT_EQ(entt::to_entity(reborn), entt::to_entity(stale));
        // The loop below then also meets a live entity on a reused index that must come out
        // without an Hp.
        all[1] = reborn;

        std::size_t withHp = 0;
        for (const auto e : all) {
            const bool has = reg.all_of<Hp>(e);
            ASSERT_EQ(reg.try_get<Hp>(e) != nullptr, has);
            if (!has) continue;
            ++withHp;
            ASSERT_EQ(reg.get<Hp>(e).value, static_cast<int>(entt::to_entity(e)));
            // Compares addresses, since two look-ups could give equal values from different
            // places.
            ASSERT_EQ(reg.try_get<Hp>(e), &reg.get<Hp>(e));
        }
        EXPECT_EQ(withHp, reg.size<Hp>());
        EXPECT_FALSE(reg.all_of<Hp>(stale));
        EXPECT_EQ(reg.remove<Hp>(stale), 0u);
        // Now there is an Hp at that index again, and a look-up that ignored the version would
        // find it for the stale handle too.
        reg.emplace<Hp>(reborn, 1);
        EXPECT_FALSE(reg.all_of<Hp>(stale)) << "the old version stays without one";
        EXPECT_EQ(reg.get<Hp>(reborn).value, 1);
        std::size_t visited = 0;
        // A component that the walk reported under a dead handle would make visited fall short of
        // the pool's size.
        reg.view<Hp>().each([&](entt::entity e, Hp&) { visited += reg.valid(e) ? 1 : 0; });
        EXPECT_EQ(visited, reg.size<Hp>());
    }
}

TEST(Registry, WhatIsTakenAndGivenBackInTheSameOrderLinesUpAgain) {
    entt::registry reg;
    std::vector<entt::entity> all;
    for (int i = 0; i < 3000; ++i) {
        all.push_back(reg.create());
        reg.emplace<Position>(all.back());
        reg.emplace<Hp>(all.back(), i);
    }
    for (std::size_t i = 0; i < all.size(); i += 2) reg.remove<Hp>(all[i]);
    // Given back in the order of removal. For the pools to line up, the slot freed first must be
    // filled first; handing out the latest one first would reverse them.
    for (std::size_t i = 0; i < all.size(); i += 2) reg.emplace<Hp>(all[i], -1);
    // A batch dies and as many are born: they get the oldest free indices first.
    std::vector<std::uint32_t> freed;
    // 434 entities, from 100 to 1399 in steps of 3.
    for (std::size_t i = 100; i < 1400; i += 3) {
        freed.push_back(entt::to_entity(all[i]));
        reg.destroy(all[i]);
    }
    for (const auto index : freed) {
        const auto e = reg.create();
        ASSERT_EQ(entt::to_entity(e), index);
        // The entities were made in order in a new registry, so an index is also the place in this
        // vector.
        all[index] = e;
        reg.emplace<Position>(e);
        reg.emplace<Hp>(e, 0);
    }
    const auto& positions = reg.storage_for<Position>();
    const auto& hps = reg.storage_for<Hp>();
    // position() tells where in its pool an entity's component sits. The Position pool lost
    // components in the second batch alone and the Hp pool in both, yet the two must agree.
    for (const auto e : all) ASSERT_EQ(positions.position(e), hps.position(e)) << entt::to_entity(e);
    EXPECT_EQ((reg.view<Position, Hp>().entities().size()), all.size());
}

// A world made again in a cleared registry must play as one made in a new registry.
TEST(Registry, AClearedRegistryHandsOutIndicesAndPositionsAsANewOne) {
    // Returns what two registries are compared by. An entity without an Hp gets a 0 as position,
    // and versions are left out, so they may differ between the two.
    const auto build = [](entt::registry& reg) {
        std::vector<std::pair<std::uint32_t, std::uint32_t>> made;  // index, position of its Hp
        for (int i = 0; i < 1500; ++i) {
            const auto e = reg.create();
            if (i % 3 != 1) reg.emplace<Hp>(e, i);
            made.push_back({entt::to_entity(e), reg.all_of<Hp>(e) ? reg.storage_for<Hp>().position(e) : 0u});
        }
        return made;
    };
    entt::registry fresh;
    entt::registry reused;
    const auto first = build(reused);
    // Removes some components first, so that clear() also has tombstones to forget. The handles
    // are rebuilt with version 0, that of an index used for the first time. Some, such as number
    // 7, have no Hp, and for them nothing happens.
    for (std::size_t i = 0; i < first.size(); i += 7) reused.remove<Hp>(entt::make_entity(first[i].first, 0));
    reused.clear();
    EXPECT_EQ(reused.alive(), 0u);
    EXPECT_EQ(build(reused), build(fresh));
}

TEST(Registry, RecyclingAnIndexWrapsItsVersionAndKeepsEveryHandleApart) {
    entt::registry reg;
    auto e = reg.create();
    reg.emplace<Position>(e, 0.0f, 0.0f);
    // A tombstone that stays, so views check every owner they walk.
    const auto gone = reg.create();
    reg.emplace<Position>(gone);
    reg.remove<Position>(gone);
    for (int round = 1; round < 5000; ++round) {
        reg.destroy(e);
        // The index just freed is the one that is free, so the rounds go through the versions of a
        // single index.
        const auto next = reg.create();
        ASSERT_EQ(entt::to_entity(next), entt::to_entity(e));
        ASSERT_FALSE(reg.valid(e));
        // Whatever version comes up, the handle must not turn into the value that stands for no
        // entity.
        ASSERT_NE(next, entt::null);
        reg.emplace<Position>(next, static_cast<float>(round), 0.0f);
        std::vector<float> seen;
        reg.view<Position>().each([&](Position& p) { seen.push_back(p.x); });
        // One value, and this round's: the view must neither miss the new component nor meet one
        // left from an earlier round.
        ASSERT_EQ(seen, std::vector<float>{static_cast<float>(round)}) << "round " << round;
        e = next;
    }
}

// The first visit destroys every entity with an even x, all of them still ahead of the walk.
template <typename... Extra>
std::vector<int> visitsWhenTheFirstVisitDestroysTheEvenOnes() {
    entt::registry reg;
    std::vector<entt::entity> all;
    for (int i = 0; i < 3000; ++i) {
        all.push_back(reg.create());
        reg.emplace<Position>(all.back(), static_cast<float>(i));
        (reg.emplace<Extra>(all.back()), ...);
    }
    std::vector<int> seen;
    reg.view<Position, Extra...>().each([&](Position& p, Extra&...) {
        // The walk must start at an entity with an odd x. Its component then outlives the loop
        // below, so p can still be read afterwards, and an even number in the result would show
        // that a destroyed entity was visited.
        if (seen.empty()) {
            for (const auto e : all) {
                if (static_cast<int>(reg.get<Position>(e).x) % 2 == 0) reg.destroy(e);
            }
        }
        seen.push_back(static_cast<int>(p.x));
    });
    // The order of the visits is not what is tested.
    std::sort(seen.begin(), seen.end());
    return seen;
}

TEST(Registry, EachSkipsEntitiesDestroyedAheadOfTheWalk) {
    std::vector<int> odd;
    for (int i = 1; i < 3000; i += 2) odd.push_back(i);
    EXPECT_EQ(visitsWhenTheFirstVisitDestroysTheEvenOnes<>(), odd) << "one component";
    // The extra Tag makes the view join two pools, which must skip destroyed entities just as
    // well.
    EXPECT_EQ(visitsWhenTheFirstVisitDestroysTheEvenOnes<Tag>(), odd) << "two components";
}

TEST(Registry, EachMayGiveTheWalkedTypeToNewEntities) {
    entt::registry reg;
    for (int i = 0; i < 1500; ++i) reg.emplace<Position>(reg.create(), static_cast<float>(i));
    int visits = 0;
    reg.view<Position>().each([&](entt::entity, Position& p) {
        ++visits;
        // The new component goes into the pool being walked. If the walk reached it, it would add
        // another in turn and might not come to an end.
        reg.emplace<Position>(reg.create(), p.x + 1500);
    });
    EXPECT_EQ(visits, 1500) << "components added during the walk wait for the next one";
    EXPECT_EQ(reg.size<Position>(), 3000u);
    float sum = 0;
    reg.view<Position>().each([&](Position& p) { sum += p.x; });
    // x now runs from 0 to 2999. The sum, 4498500, is small enough for a float to hold each step
    // of it exactly.
    EXPECT_EQ(sum, 2999.0f * 3000.0f / 2.0f);
}

// The constructor throws on request, which lets an emplace fail at the moment the component is
// made.
struct Fussy {
    explicit Fussy(bool refuse, int v = 0) : value{v} {
        if (refuse) throw std::runtime_error("refused");
    }
    int value;
};

TEST(Registry, AComponentWhoseConstructorThrowsLeavesTheStorageAsItWas) {
    entt::registry reg;
    const auto a = reg.create();
    const auto b = reg.create();
    const auto c = reg.create();
    reg.emplace<Fussy>(a, false, 1);
    EXPECT_THROW(reg.emplace<Fussy>(b, true), std::runtime_error) << "at the end of the pool";
    EXPECT_FALSE(reg.any_of<Fussy>(b));
    reg.emplace<Fussy>(b, false, 2);
    // Leaves a tombstone for the next failure to aim at. After that failure the slot must still be
    // free and usable.
    reg.remove<Fussy>(a);
    EXPECT_THROW(reg.emplace<Fussy>(c, true), std::runtime_error) << "into a tombstone";
    EXPECT_FALSE(reg.any_of<Fussy>(c));
    reg.emplace<Fussy>(c, false, 3);
    reg.emplace<Fussy>(a, false, 4);
    std::vector<int> seen;
    reg.view<Fussy>().each([&](Fussy& f) { seen.push_back(f.value); });
    std::sort(seen.begin(), seen.end());
    // The 1 went with the remove, and the two refused components left nothing behind.
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(reg.size<Fussy>(), 3u);
}

// Counts the objects that exist, so one destroyed twice or not at all leaves the number off. With
// no move constructor declared, a move goes through the counted copy constructor.
struct Counted {
    static inline int live = 0;
    Counted() { ++live; }
    Counted(const Counted&) { ++live; }
    Counted& operator=(const Counted&) = default;
    ~Counted() { --live; }
};

TEST(Registry, EveryComponentIsDestroyedExactlyOnce) {
    {
        entt::registry reg;
        std::vector<entt::entity> all;
        for (int i = 0; i < 2100; ++i) {
            all.push_back(reg.create());
            reg.emplace<Counted>(all.back());
        }
        for (std::size_t i = 0; i < all.size(); i += 3) reg.remove<Counted>(all[i]);
        for (std::size_t i = 1; i < all.size(); i += 3) reg.destroy(all[i]);
        // These are multiples of 3, which lost their component in the first loop but are still
        // alive. Of 2100, 700 were never touched and 350 get a new one, so 1050 exist.
        for (std::size_t i = 0; i < all.size(); i += 6) reg.emplace<Counted>(all[i]);
        EXPECT_EQ(Counted::live, static_cast<int>(reg.size<Counted>()));
    }
    EXPECT_EQ(Counted::live, 0) << "the storage skips its tombstones when it goes";
}

int destroyCalls = 0;
// The counter lets the first call alone destroy the entity, so a signal raised from inside that
// destroy cannot go round for ever.
void destroyOwnerOnce(entt::registry& reg, entt::entity e) {
    if (destroyCalls++ == 0) reg.destroy(e);
}

TEST(Registry, DestroyListenerThatDestroysTheSameEntityFreesItsIndexOnce) {
    entt::registry reg;
    const auto e = reg.create();
    reg.emplace<Position>(e);
    reg.emplace<Later>(e);
    reg.on_destroy<Position>().connect<&destroyOwnerOnce>();
    destroyCalls = 0;
    reg.destroy(e);
    EXPECT_FALSE(reg.valid(e));
    EXPECT_EQ(reg.size<Later>(), 0u);
    // Had the index been freed twice, both of these would receive it.
    const auto first = reg.create();
    const auto second = reg.create();
    EXPECT_NE(entt::to_entity(first), entt::to_entity(second));
    EXPECT_EQ(reg.alive(), 2u);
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
    // The same method on the same object is connected once, however often it is asked for, so each
    // ping arrives a single time.
    dispatcher.sink<Ping>().connect<&Listener::onPing>(listener);
    dispatcher.trigger(Ping{3});
    // Builds the Ping from the argument and delivers it like the ready-made one above.
    dispatcher.trigger<Ping>(4);
    EXPECT_EQ(listener.received, (std::vector<int>{3, 4}));
    EXPECT_EQ(order, (std::vector<int>{1, 1}));
}

void second(Ping&) { order.push_back(2); }

TEST(Dispatcher, ReconnectingAListenerMovesItToTheEnd) {
    entt::dispatcher dispatcher;
    order.clear();
    dispatcher.sink<Ping>().connect<&first>();
    dispatcher.sink<Ping>().connect<&second>();
    // Moves this listener behind the other one, giving 2 and then 1, by the same rule as for the
    // registry's signals.
    dispatcher.sink<Ping>().connect<&first>();
    dispatcher.trigger(Ping{1});
    EXPECT_EQ(order, (std::vector<int>{2, 1}));
}

// The first listener disconnects the last one and connects a newcomer while the signal runs.
struct Member {
    int id;
    std::vector<int>* log;
    entt::signal<int>* sig;
    // Null in all members but the first, so the others do no more than log their id.
    Member* last;
    Member* newcomer;
    void on(int) {
        log->push_back(id);
        if (last == nullptr) return;
        entt::sink<int> sink{*sig};
        sink.disconnect<&Member::on>(*last);
        sink.connect<&Member::on>(*newcomer);
        // Cleared so that the exchange happens in the first call and not again in the second.
        last = nullptr;
    }
};

class SignalChangedWhileRunning : public ::testing::TestWithParam<int> {};

TEST_P(SignalChangedWhileRunning, TakesEffectFromTheNextCall) {
    const int count = GetParam();
    entt::signal<int> sig;
    std::vector<int> log;
    // One more than are connected: the spare is the newcomer. The vector must not grow later,
    // because the signal and the two pointers below hold addresses of its elements.
    std::vector<Member> members(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i <= count; ++i) members[static_cast<std::size_t>(i)] = {i, &log, &sig, nullptr, nullptr};
    // With a count of 1 the first member is also the last and disconnects itself while it is
    // running.
    members[0].last = &members[static_cast<std::size_t>(count) - 1];
    members[0].newcomer = &members[static_cast<std::size_t>(count)];
    entt::sink<int> sink{sig};
    for (int i = 0; i < count; ++i) sink.connect<&Member::on>(members[static_cast<std::size_t>(i)]);

    std::vector<int> firstCall(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) firstCall[static_cast<std::size_t>(i)] = i;
    sig.publish(0);
    // The member just disconnected is still called and the newcomer is not. With a count of 2 the
    // log reads 0, 1 here and 0, 2 after the second publish.
    EXPECT_EQ(log, firstCall);

    std::vector<int> secondCall(firstCall.begin(), firstCall.end() - 1);
    secondCall.push_back(count);
    log.clear();
    sig.publish(0);
    EXPECT_EQ(log, secondCall);
}

// Up to 8 listeners the signal copies its list onto the stack, past that onto the heap.
INSTANTIATE_TEST_SUITE_P(ListenerCounts, SignalChangedWhileRunning, ::testing::Values(1, 2, 8, 9, 20));

struct NotCopyable {
    std::unique_ptr<int> value;
};

void onNameDestroyed(entt::registry&, entt::entity) { calls.push_back("name destroyed"); }

TEST_F(RegistrySignals, RestorePutsBackHandlesComponentsAndOrderWithoutSignals) {
    std::vector<entt::entity> e;
    for (int i = 0; i < 5; ++i) {
        e.push_back(reg.create());
        reg.emplace<Position>(e.back(), static_cast<float>(i), 0.0f);
        // 40 characters are more than the usual standard libraries keep inside a string, so each
        // Name owns memory that the copy and the restore have to duplicate.
        reg.emplace<Name>(e.back(), std::string(40, static_cast<char>('a' + i)));
    }
    reg.destroy(e[2]);
    reg.remove<Position>(e[1]);
    reg.emplace<Position>(e[1], 10.0f, 0.0f);  // reuses the tombstone: walk order and handle order now differ
    const auto order = reg.view<Position, Name>().entities();
    const auto saved = reg.save();
    // Made after the save, so restoring must forget it. The same handle, index and version, is
    // expected from the first create afterwards.
    const auto recycled = reg.create();

    // Connected after the save and still expected to work after the restore, so connections are
    // not part of what is saved.
    reg.on_destroy<Name>().connect<&onNameDestroyed>();
    reg.patch<Position>(e[0], [](Position& p) { p.x = 99; });
    reg.get<Name>(e[4]).value = "changed";
    reg.remove<Name>(e[1]);
    reg.destroy(e[3]);
    reg.emplace<Tag>(e[0]);
    for (int i = 0; i < 3000; ++i) reg.emplace<Position>(reg.create());  // past a page of every kind
    // The remove and the destroy above have run the listener, and those entries must not be taken
    // for the restore's.
    calls.clear();
    reg.restore(saved);

    EXPECT_TRUE(calls.empty()) << "restoring runs no signal";
    EXPECT_EQ(reg.alive(), 4u);
    EXPECT_FALSE(reg.valid(e[2]));
    EXPECT_TRUE(reg.valid(e[3]));
    // This adds an entity without components, so the sizes checked below are not affected.
    EXPECT_EQ(reg.create(), recycled) << "the free list and versions come back too";
    EXPECT_EQ((reg.view<Position, Name>().entities()), order);
    EXPECT_EQ(reg.get<Position>(e[0]).x, 0);
    EXPECT_EQ(reg.get<Position>(e[1]).x, 10);
    EXPECT_EQ(reg.get<Name>(e[4]).value, std::string(40, 'e'));
    EXPECT_EQ(reg.get<Name>(e[1]).value, std::string(40, 'b'));
    EXPECT_EQ(reg.size<Tag>(), 0u) << "a pool made since the save is emptied";
    // Five were made, and one went with the destroyed entity. The Position taken from e[1] had
    // been given back before the save.
    EXPECT_EQ(reg.size<Position>(), 4u);

    reg.destroy(e[3]);
    EXPECT_EQ(calls, (std::vector<std::string>{"name destroyed"})) << "listeners stay connected";
    reg.restore(saved);
    EXPECT_EQ(reg.get<Name>(e[3]).value, std::string(40, 'd')) << "the same copy restores again";
}

// Restoring visits only what was handed out for writing since the copy: every way of reaching a
// component must count, and a restore from another copy must still put everything back.
struct WriteThrough {
    const char* name;
    // Some ways write to the entity given, others ignore it and write through a view.
    void (*write)(entt::registry&, entt::entity);
};

class RestoreAfterWriting : public ::testing::TestWithParam<WriteThrough> {};

TEST_P(RestoreAfterWriting, PutsBackTheWrittenComponent) {
    entt::registry reg;
    std::vector<entt::entity> e;
    for (int i = 0; i < 2100; ++i) {  // more than two pages
        e.push_back(reg.create());
        reg.emplace<Position>(e.back(), static_cast<float>(i), 1.0f);
        if (i % 3 == 0) reg.emplace<Name>(e.back(), "n" + std::to_string(i));
    }
    const auto saved = reg.save();
    // The second round writes and restores from the same copy again, so the first restore must not
    // leave the registry blind to later writes.
    for (int round = 0; round < 2; ++round) {
        // 2049 is divisible by 3, so this entity has a Name besides its Position, and it lies
        // beyond the second page.
        GetParam().write(reg, e[2049]);
        reg.restore(saved);
        EXPECT_EQ(reg.get<Position>(e[2049]).x, 2049.0f) << "round " << round;
        EXPECT_EQ(reg.get<Position>(e[2049]).y, 1.0f);
        EXPECT_EQ(reg.get<Name>(e[2049]).value, "n2049");
    }
    // A copy taken in between: restoring the first one again must not trust marks kept for the second.
    reg.get<Position>(e[7]).x = -7;
    // Holds -7 where the first copy holds 7, so going back and forth between the two shows which
    // one a restore really used.
    const auto between = reg.save();
    reg.restore(saved);
    EXPECT_EQ(reg.get<Position>(e[7]).x, 7.0f);
    reg.restore(between);
    EXPECT_EQ(reg.get<Position>(e[7]).x, -7.0f);
    // The copy restored last was the other one. Both this new write and e[7], untouched since
    // then, must come back from the first copy.
    GetParam().write(reg, e[2049]);
    reg.restore(saved);
    EXPECT_EQ(reg.get<Position>(e[7]).x, 7.0f);
    EXPECT_EQ(reg.get<Position>(e[2049]).x, 2049.0f);
    EXPECT_EQ(reg.get<Name>(e[2049]).value, "n2049");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RestoreAfterWriting,
    ::testing::Values(
        WriteThrough{"Get", [](entt::registry& reg, entt::entity e) { reg.get<Position>(e).x = -1; }},
        WriteThrough{"TryGet", [](entt::registry& reg, entt::entity e) { reg.try_get<Name>(e)->value = "x"; }},
        WriteThrough{"Patch", [](entt::registry& reg, entt::entity e) { reg.patch<Position>(e, [](Position& p) { p.y = 5; }); }},
        WriteThrough{"EachLinedUp",
                     [](entt::registry& reg, entt::entity) { reg.view<Position>().each([](Position& p) { p.x += 0.5f; }); }},
        WriteThrough{"EachOfTwoPools",
                     [](entt::registry& reg, entt::entity) {
                         // Visits the entities that have both components, each third one, and
                         // writes to both pools in a single walk.
                         reg.view<Name, Position>().each([](Name& n, Position& p) {
                             n.value += "!";
                             p.y = 0;
                         });
                     }},
        WriteThrough{"RemoveAndEmplace",
                     [](entt::registry& reg, entt::entity e) {
                         reg.remove<Name>(e);
                         reg.remove<Position>(e);
                         // Puts a component of another entity into the pool after two were taken
                         // out, so restoring has to bring back owners as well as values.
                         reg.emplace<Position>(reg.create(), 3.0f, 3.0f);
                     }},
        WriteThrough{"DestroyAndCreate",
                     [](entt::registry& reg, entt::entity e) {
                         reg.destroy(e);
                         // Takes over the index of the entity just destroyed under a new version.
                         // The restore must make the old handle valid again.
                         const auto fresh = reg.create();
                         reg.emplace<Name>(fresh, "fresh");
                         reg.emplace<Position>(fresh);
                     }}),
    [](const ::testing::TestParamInfo<WriteThrough>& info) { return std::string(info.param.name); });

TEST(RegistrySave, AComponentThatCannotBeCopiedIsRefused) {
    entt::registry reg;
    reg.emplace<NotCopyable>(reg.create());
    // The registry accepts the type, and the refusal comes when a copy is asked for. The cast to
    // void marks the result as unused on purpose.
    EXPECT_THROW((void)reg.save(), std::logic_error);
}

}  // namespace
