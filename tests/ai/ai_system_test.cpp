/*
 * Tests the AI tick timer, with its period read from the configuration, and how behaviour tree
 * decorators turn a child's status into their own. The timer tests work on process-wide variables,
 * so their fixture puts these back after each test.
 */
#include <gtest/gtest.h>

#include "ai/ai_system.h"
#include "content/content.h"

namespace {

// The second test expects the period 0.5 without setting it, so TearDown must restore that value
// as well as the configuration.
class AiTick : public ::testing::Test {
protected:
    void SetUp() override { saved = configJSON; }
    void TearDown() override {
        configJSON = saved;
        ai_system::aiUpdateTickInSeconds = 0.5f;
        ai_system::aiUpdateTickTotal = 0;
    }
    json saved;
};

TEST_F(AiTick, AccumulatorResetsWhenItReachesThePeriod) {
    configJSON = {{"global_tick_settings", {{"ai_tick_rate_seconds", 0.25}}}};
    ai_system::init();
    ai_system::updateHumanAI(0.1f);
    EXPECT_FLOAT_EQ(ai_system::aiUpdateTickTotal, 0.1f);
    ai_system::updateHumanAI(0.1f);
    EXPECT_FLOAT_EQ(ai_system::aiUpdateTickTotal, 0.2f);
    ai_system::updateHumanAI(0.1f);
    EXPECT_FLOAT_EQ(ai_system::aiUpdateTickTotal, 0.0f);
}

TEST_F(AiTick, AMissingOrNonNumericPeriodThrowsAndKeepsTheDefault) {
    // The key is missing, then its whole section, then the value is text. Checking the period
    // after each shows that a failed init leaves it alone.
    for (const json& config : {json{{"global_tick_settings", json::object()}}, json::object(),
                               json{{"global_tick_settings", {{"ai_tick_rate_seconds", "fast"}}}}}) {
        configJSON = config;
        EXPECT_THROW(ai_system::init(), std::runtime_error) << config.dump();
        EXPECT_FLOAT_EQ(ai_system::aiUpdateTickInSeconds, 0.5f);
    }
}

TEST(BehaviourTreeLayer, DecoratorsMapTheirChildsResult) {
    struct Fixed : BT::TreeNode {
        explicit Fixed(BT::NodeStatus s) : BT::TreeNode("fixed"), s_{s} {}
        BT::NodeStatus tick() override { return s_; }
        BT::NodeStatus s_;
    };
    using S = BT::NodeStatus;
    // RUNNING passes through all three unchanged.
    const std::tuple<S, S, S, S> cases[] = {
        // child, force success, force failure, keep running until failure
        {S::SUCCESS, S::SUCCESS, S::FAILURE, S::RUNNING},
        {S::FAILURE, S::SUCCESS, S::FAILURE, S::FAILURE},
        {S::RUNNING, S::RUNNING, S::RUNNING, S::RUNNING},
    };
    for (const auto& [child, success, failure, keepRunning] : cases) {
        // Each decorator is handed its child as a unique_ptr, so none can be shared.
        BT::ForceSuccessNode fs{"fs"};
        fs.setChild(std::make_unique<Fixed>(child));
        BT::ForceFailureNode ff{"ff"};
        ff.setChild(std::make_unique<Fixed>(child));
        BT::KeepRunningUntilFailureNode kr{"kr"};
        kr.setChild(std::make_unique<Fixed>(child));
        EXPECT_EQ(fs.executeTick(), success);
        EXPECT_EQ(ff.executeTick(), failure);
        EXPECT_EQ(kr.executeTick(), keepRunning);
    }
    EXPECT_EQ(CheckBattery(), BT::NodeStatus::SUCCESS);
}

}  // namespace
