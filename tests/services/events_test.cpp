/*
 * Tests the global event dispatcher and the logging listeners that event::init connects to it. An
 * event is triggered, the listeners run at once, and the test compares the captured log lines or
 * the shared call list with what it expects. The dispatcher outlives the single test, so the
 * fixture replaces it before and after each one; a test that wants the standard listeners has to
 * call event::init itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/event_listeners.h"
#include "services/events.h"
#include "support/log_capture.h"
#include "world/world_state.h"

namespace {

// Written by the recorder and by the tests themselves, so one list shows the order of both.
std::vector<std::string> calls;

struct Recorder {
    void onCollision(const event::CollisionEvent&) { calls.push_back("recorder"); }
    // The coordinate is cut to an integer to keep the text short: 4.0 gives "move to 4".
    void onMove(const event::MoveEvent& e) { calls.push_back("move to " + std::to_string(static_cast<int>(e.x))); }
};

class EventBus : public ::testing::Test {
protected:
    void SetUp() override {
        // A new dispatcher drops the connections that earlier tests or start-up code made.
        event::dispatcher = entt::dispatcher{};
        calls.clear();
    }
    // The dispatcher keeps a pointer to the fixture's recorder once it is connected, so that
    // connection has to go before the recorder is destroyed.
    void TearDown() override { event::dispatcher = entt::dispatcher{}; }
    Recorder recorder;
};

TEST_F(EventBus, CollisionReachesTheDiagnosticListenerFirstThenTheDefaultThenLaterSubscribers) {
    event::init();
    event::dispatcher.sink<event::CollisionEvent>().connect<&Recorder::onCollision>(recorder);
    // The capture begins after init, so the comparison covers only what the trigger logs.
    testsupport::LogCapture log;
    event::dispatcher.trigger(event::CollisionEvent{entt::entity{3}, entt::entity{8}});
    // The diagnostic and the default listener write the same text, so one collision gives two
    // identical lines.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"Collision event triggered: entity1: 3, entity2: 8",
                                                      "Collision event triggered: entity1: 3, entity2: 8"}));
    EXPECT_EQ(calls, std::vector<std::string>{"recorder"});
}

TEST_F(EventBus, TriggerReturnsOnlyAfterEveryListenerRan) {
    event::dispatcher.sink<event::MoveEvent>().connect<&Recorder::onMove>(recorder);
    // The test's own entries bracket the trigger. Were the event queued for later delivery,
    // "after" would come before "move to 4".
    calls.push_back("before");
    event::dispatcher.trigger(event::MoveEvent{entt::entity{1}, 4.0f, 5.0f});
    calls.push_back("after");
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "move to 4", "after"}));
}

TEST_F(EventBus, InitTwiceKeepsOneConnectionPerListener) {
    event::init();
    // The second call must replace or skip the existing connections; if it added to them, the
    // lines below would appear twice as often. The collision line is there twice even after a
    // single init, because it has two listeners.
    event::init();
    testsupport::LogCapture log;
    event::dispatcher.trigger(event::TouchEvent{entt::entity{1}, entt::entity{2}, game::BodyPart::LEFT_ARM,
                                                game::BodyPart::HEAD});
    event::dispatcher.trigger(event::CollisionEvent{entt::entity{1}, entt::entity{2}});
    event::dispatcher.trigger(event::MoveEvent{entt::entity{1}, 2.5f, 7.0f});
    event::dispatcher.trigger(event::DropEvent{entt::entity{4}, entt::entity{9}});
    event::dispatcher.trigger(event::CombatEvent{entt::entity{1}, entt::entity{2}, game::ActionEvent::STRIKE_KICK});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Touch event triggered: entity1: 1, entity2: 2",
                               "Collision event triggered: entity1: 1, entity2: 2",
                               "Collision event triggered: entity1: 1, entity2: 2",
                               "Move event triggered: entity: 1, location: 2.5,7",
                               "Drop event triggered: parent: 4, object dropped: 9",
                               "Combat event triggered: attacker: 1, defender: 2, action: STRIKE_KICK",
                           }));
}

TEST_F(EventBus, EnvironmentalDamageListsItsWoundsByBodyPart) {
    event::init();
    testsupport::LogCapture log;
    // Without wounds only the heading line is logged.
    event::dispatcher.trigger(event::GenericEnvironmentalDamageEvent{entt::entity{6}, {}});
    // The leg is given first but the head is logged first, so the listing follows the body part
    // and not the order in which the wounds were passed.
    event::dispatcher.trigger(event::GenericEnvironmentalDamageEvent{
        entt::entity{6},
        {{game::BodyPart::RIGHT_LEG, game::WoundType::OPEN_WOUND_CUT}, {game::BodyPart::HEAD, game::WoundType::OPEN_WOUND_GRAZE}}});
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "Generic environmental damage event triggered: entity: 6",
                               "Generic environmental damage event triggered: entity: 6",
                               ":: Body part: HEAD, wound type: OPEN_WOUND_GRAZE",
                               ":: Body part: RIGHT_LEG, wound type: OPEN_WOUND_CUT",
                           }));
}

// Here init is left out on purpose: with nothing connected, the trigger must neither fail nor log.
TEST_F(EventBus, AnEventWithoutListenersIsDroppedSilently) {
    testsupport::LogCapture log;
    event::dispatcher.trigger(event::TriggerStateChangeEvent{entt::entity{1}, entt::entity{2}, WorkerState::FIGHTING});
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
