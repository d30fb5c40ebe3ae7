#include <gtest/gtest.h>

#include "core/components.h"
#include "services/events.h"
#include "services/time_system.h"
#include "support/small_world.h"
#include "ui/fight_chapters.h"
#include "ui/fight_log.h"
#include "ui/message_log.h"
#include "world/world_state.h"

namespace {

using namespace gui::chapters;

const Fighter ana{entt::entity{1}, "Ana Holt"};
const Fighter bo{entt::entity{2}, "Bo Rask"};
const Fighter cal{entt::entity{3}, "Cal Orm"};

TEST(FightChapters, DurationsReadInHoursMinutesAndSeconds) {
    const std::pair<double, const char*> cases[] = {
        {0, "0 s"}, {45.9, "45 s"}, {60, "1 min 0 s"}, {77.2, "1 min 17 s"}, {3725, "1 h 2 min 5 s"}, {-3, "0 s"},
    };
    for (const auto& [seconds, words] : cases) EXPECT_EQ(formatDuration(seconds), words) << seconds;
}

TEST(FightChapters, HeadersAndSummariesNameTheFightersAndTheTally) {
    Book book;
    const auto* fight = startFight(book, ana, bo, 10, 7);
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(headerLine(*fight), "Fight 1: Ana Holt against Bo Rask");
    EXPECT_EQ(summaryLine("Lorawyn Holanwick", "blood loss", 77, 38),
              "Lorawyn Holanwick died of blood loss after 1 min 17 s, 38 exchanges");
    EXPECT_EQ(summaryLine("Bo Rask", "blood loss", 3, 1), "Bo Rask died of blood loss after 3 s, 1 exchange");
}

TEST(FightChapters, AFightRestartedByAChaseIsStillOneChapter) {
    Book book;
    ASSERT_NE(startFight(book, ana, bo, 0, 1), nullptr);
    EXPECT_EQ(startFight(book, bo, ana, 5, 9), nullptr) << "the same two, either way round";
    const auto* second = startFight(book, cal, ana, 6, 12);
    ASSERT_NE(second, nullptr) << "a third creature joining is a fight of its own";
    EXPECT_EQ(second->number, 2);
    EXPECT_EQ(book.fights.size(), 2u);
}

TEST(FightChapters, ADeathClosesTheFightWithItsLengthAndExchanges) {
    Book book;
    startFight(book, ana, bo, 100, 0);
    startFight(book, cal, bo, 150, 5);
    for (int i = 0; i < 3; ++i) countExchange(book, ana.entity, bo.entity);
    countExchange(book, bo.entity, ana.entity);
    countExchange(book, cal.entity, bo.entity);
    countExchange(book, ana.entity, cal.entity);  // not fighting each other: counts nowhere
    EXPECT_EQ(book.fights[0].exchanges, 4);
    const auto summaries = endFights(book, bo.entity, "blood loss", 177.5);
    EXPECT_EQ(summaries, (std::vector<std::string>{"Bo Rask died of blood loss after 1 min 17 s, 4 exchanges",
                                                   "Bo Rask died of blood loss after 27 s, 1 exchange"}));
    EXPECT_TRUE(book.fights[0].over);
    EXPECT_TRUE(endFights(book, bo.entity, "blood loss", 200).empty()) << "a fight ends once";
    EXPECT_TRUE(endFights(book, entt::entity{9}, "blood loss", 200).empty());
    ASSERT_NE(startFight(book, ana, bo, 300, 40), nullptr) << "after the end the two may meet again";
}

// The chapters kept from the bus: the start event opens one, exchanges count, a death closes it.
class FightChaptersOnTheBus : public ::testing::Test {
protected:
    void SetUp() override {
        savedLog_ = gui::textLog;
        gui::fightBook = {};
        timeSystem.totalElapsedSeconds = 0;
        event::dispatcher = entt::dispatcher{};
        gui::connectFightChapters();
        a = creature("Ana Holt");
        b = creature("Bo Rask");
    }
    void TearDown() override {
        event::dispatcher = entt::dispatcher{};
        gui::textLog = savedLog_;
        gui::fightBook = {};
        timeSystem.totalElapsedSeconds = 0;
        gui::updateTextLogScroll = false;
    }
    static entt::entity creature(const std::string& name) {
        const auto e = registry.create();
        registry.emplace<InfoComponent>(e).name = name;
        return e;
    }
    std::vector<std::string> linesSince(std::size_t first) const {
        std::vector<std::string> lines;
        for (auto i = first; i < gui::textLog.size(); ++i) lines.push_back(gui::textLog[i].text);
        return lines;
    }

    testsupport::SmallWorld world{3, 3};
    entt::entity a = entt::null, b = entt::null;

private:
    std::vector<util::TextLogEntry> savedLog_;
};

TEST_F(FightChaptersOnTheBus, TheLogTellsWhereEachFightBeginsAndHowItEnds) {
    const auto first = gui::textLog.size();
    timeSystem.totalElapsedSeconds += 12;
    event::dispatcher.trigger(event::TriggerStateChangeEvent{a, b, WorkerState::FIGHTING});
    event::dispatcher.trigger(event::TriggerStateChangeEvent{a, b, WorkerState::FIGHTING});
    gui::appendToLog("Ana Holt jabs at Bo Rask!");
    for (int i = 0; i < 38; ++i) event::dispatcher.trigger(event::CombatEvent{a, b, game::ActionEvent::STRIKE_PUNCH_JAB});
    timeSystem.totalElapsedSeconds += 77.4;
    gui::appendToLog("[color:255:0:0]Bo Rask has died from blood loss.[/color]");
    event::dispatcher.trigger(event::CreatureDiedEvent{b});
    EXPECT_EQ(linesSince(first), (std::vector<std::string>{"Fight 1: Ana Holt against Bo Rask",
                                                           "Ana Holt jabs at Bo Rask!",
                                                           "Bo Rask has died from blood loss.",
                                                           "Bo Rask died of blood loss after 1 min 17 s, 38 exchanges"}));
    ASSERT_EQ(gui::fightBook.fights.size(), 1u);
    EXPECT_EQ(gui::fightBook.fights[0].headerEntry, first) << "the Fights list jumps to the header";
}

TEST_F(FightChaptersOnTheBus, OtherStateChangesOpenNoChapter) {
    const auto first = gui::textLog.size();
    event::dispatcher.trigger(event::TriggerStateChangeEvent{a, b, WorkerState::IDLE});
    event::dispatcher.trigger(event::CreatureDiedEvent{a});
    EXPECT_TRUE(linesSince(first).empty());
}

}  // namespace
