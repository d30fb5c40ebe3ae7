#include <gtest/gtest.h>

#include "core/components.h"
#include "core/components/wound_history.h"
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
const Fighter dee{entt::entity{4}, "Dee Fen"};
const Fighter eli{entt::entity{5}, "Eli Sund"};

TEST(FightChapters, DurationsReadInHoursMinutesAndSeconds) {
    // Fractions are cut off, not rounded: 45.9 gives 45 s. 3725 splits into 3600 + 2 * 60 + 5, and
    // a negative length reads as 0 s.
    const std::pair<double, const char*> cases[] = {
        {0, "0 s"}, {45.9, "45 s"}, {60, "1 min 0 s"}, {77.2, "1 min 17 s"}, {3725, "1 h 2 min 5 s"}, {-3, "0 s"},
    };
    for (const auto& [seconds, words] : cases) EXPECT_EQ(formatDuration(seconds), words) << seconds;
}

TEST(FightChapters, HeadersNameTheFightersAndOutcomesTheWinnerAndTheTally) {
    Book book;
    const auto* fight = startFight(book, ana, bo, 10, 7).fight;
    ASSERT_NE(fight, nullptr);
    EXPECT_EQ(headerLine(*fight), "Fight 1: Ana Holt against Bo Rask");
    for (int i = 0; i < 38; ++i) countExchange(book, ana.entity, bo.entity);
    EXPECT_EQ(recordDeath(book, bo.entity, {{ana.entity, 4}}, "blood loss", 87),
              std::vector<std::string>{"Fight 1: Ana Holt won; Bo Rask died of blood loss after 1 min 17 s, 38 exchanges"});
    EXPECT_EQ(listLine(book.fights[0]),
              "Fight 1: Ana Holt against Bo Rask\nFight 1: Ana Holt won; Bo Rask died of blood loss after 1 min 17 s, 38 "
              "exchanges")
        << "the Fights window shows what the log says";

    startFight(book, cal, dee, 0, 9);
    countExchange(book, dee.entity, cal.entity);
    EXPECT_EQ(recordDeath(book, cal.entity, {}, "blood loss", 3),
              std::vector<std::string>{"Fight 2: Dee Fen won; Cal Orm died of blood loss after 3 s, 1 exchange"})
        << "the attacker dies: the one set upon wins";
}

TEST(FightChapters, AFightRestartedByAChaseIsStillOneChapter) {
    Book book;
    ASSERT_NE(startFight(book, ana, bo, 0, 1).fight, nullptr);
    // A null fight is the sign that nothing new was opened: the pair already has an open chapter,
    // whoever starts this time.
    EXPECT_EQ(startFight(book, bo, ana, 5, 9).fight, nullptr) << "the same two, either way round";
    EXPECT_EQ(book.fights.size(), 1u);
}

// Combat starts in order, and the titles of the chapters they make.
TEST(FightChapters, FightersSetUponOneMakeOneMeleeAndOthersFightsOfTheirOwn) {
    struct Case {
        const char* what;
        std::vector<std::pair<Fighter, Fighter>> starts;  // initiator, target
        std::vector<std::string> titles;
        std::vector<std::string> lines;  // header and join lines, in order
    };
    // While a fight is one against one, either side can become the one set upon: in the third case
    // Ana Holt began the fight, yet ends up as the target with Dee Fen moved among the attackers.
    // Once there are two attackers the target is settled, so in the last case Eli Sund coming at
    // an attacker opens Fight 2. In the second case Bo Rask counts as a joiner although Dee Fen
    // started on him, because Dee Fen is the one both fights share.
    const std::vector<Case> cases = {
        {"three come at one",
         {{ana, dee}, {bo, dee}, {cal, dee}},
         {"Melee 1: Ana Holt, Bo Rask and Cal Orm against Dee Fen"},
         {"Fight 1: Ana Holt against Dee Fen", "Bo Rask joins the fight against Dee Fen",
          "Cal Orm joins the fight against Dee Fen"}},
        {"the one set upon starts on a third",
         {{ana, dee}, {dee, bo}},
         {"Melee 1: Ana Holt and Bo Rask against Dee Fen"},
         {"Fight 1: Ana Holt against Dee Fen", "Bo Rask joins the fight against Dee Fen"}},
        {"a third comes at the attacker of a one-on-one",
         {{ana, dee}, {bo, ana}},
         {"Melee 1: Dee Fen and Bo Rask against Ana Holt"},
         {"Fight 1: Ana Holt against Dee Fen", "Bo Rask joins the fight against Ana Holt"}},
        {"two separate duels",
         {{ana, bo}, {cal, dee}},
         {"Fight 1: Ana Holt against Bo Rask", "Fight 2: Cal Orm against Dee Fen"},
         {"Fight 1: Ana Holt against Bo Rask", "Fight 2: Cal Orm against Dee Fen"}},
        {"someone comes at one of a melee's attackers",
         {{ana, dee}, {bo, dee}, {eli, ana}},
         {"Melee 1: Ana Holt and Bo Rask against Dee Fen", "Fight 2: Eli Sund against Ana Holt"},
         {"Fight 1: Ana Holt against Dee Fen", "Bo Rask joins the fight against Dee Fen",
          "Fight 2: Eli Sund against Ana Holt"}},
    };
    for (const auto& c : cases) {
        Book book;
        std::vector<std::string> lines;
        for (const auto& [initiator, target] : c.starts) {
            const auto start = startFight(book, initiator, target, 0, 0);
            ASSERT_NE(start.fight, nullptr) << c.what;
            // Made right after each start, as the log would show it. The first line therefore says
            // "Fight 1" even where the chapter later turns into a melee.
            lines.push_back(start.joined ? joinLine(start.joiner.name, *start.fight) : headerLine(*start.fight));
        }
        // Read only after the last start, when each chapter has its final kind and line-up.
        std::vector<std::string> titles;
        for (const auto& fight : book.fights) titles.push_back(headerLine(fight));
        EXPECT_EQ(titles, c.titles) << c.what;
        EXPECT_EQ(lines, c.lines) << c.what;
    }
}

TEST(FightChapters, ADeathClosesTheFightWithItsLengthAndExchanges) {
    Book book;
    startFight(book, ana, bo, 100, 0);
    startFight(book, cal, bo, 150, 5);
    for (int i = 0; i < 3; ++i) countExchange(book, ana.entity, bo.entity);
    countExchange(book, bo.entity, ana.entity);
    countExchange(book, cal.entity, bo.entity);
    EXPECT_EQ(countExchange(book, ana.entity, cal.entity), nullptr) << "not fighting each other: counts nowhere";
    ASSERT_EQ(book.fights.size(), 1u) << "one melee";
    EXPECT_EQ(book.fights[0].exchanges, 5);
    EXPECT_EQ(recordDeath(book, bo.entity, {}, "blood loss", 177.5),
              std::vector<std::string>{
                  "Melee 1: Ana Holt and Cal Orm won; Bo Rask died of blood loss after 1 min 17 s, 5 exchanges"})
        << "one line for the melee, not one per attacker";
    EXPECT_TRUE(book.fights[0].over);
    EXPECT_TRUE(recordDeath(book, entt::entity{9}, {}, "blood loss", 200).empty()) << "one who never fought";
    ASSERT_NE(startFight(book, ana, bo, 300, 40).fight, nullptr) << "after the end the two may meet again";
}

TEST(FightChapters, AMeleeGoesOnUntilItsTargetOrEveryAttackerHasFallen) {
    Book book;
    startFight(book, ana, dee, 0, 0);
    startFight(book, bo, dee, 10, 3);
    EXPECT_EQ(recordDeath(book, ana.entity, {}, "blood loss", 30),
              std::vector<std::string>{"Melee 1: Ana Holt died of blood loss after 30 s; Bo Rask fights on"});
    EXPECT_FALSE(book.fights[0].over);
    EXPECT_EQ(openFightBetween(book, ana.entity, dee.entity), nullptr);
    EXPECT_NE(openFightBetween(book, bo.entity, dee.entity), nullptr);
    EXPECT_EQ(recordDeath(book, bo.entity, {}, "blood loss", 65),
              std::vector<std::string>{"Melee 1: Dee Fen won; Bo Rask died of blood loss after 1 min 5 s, 0 exchanges"});
    EXPECT_TRUE(book.fights[0].over) << "Dee Fen stands alone";
    EXPECT_EQ(headerLine(book.fights[0]), "Melee 1: Ana Holt and Bo Rask against Dee Fen") << "the fallen still named";
    EXPECT_EQ(book.fights[0].told.size(), 2u) << "the fall and the outcome, for the Fights window";
}

// Who dealt the open wounds decides which chapter a death belongs to.
TEST(FightChapters, ALaterDeathIsToldInTheChapterWhoseWoundsCausedIt) {
    struct Case {
        const char* what;
        WoundsBy wounds;  // of Ana Holt, who won fight 1 against Bo Rask and then set upon Cal Orm
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"Bo Rask's wounds, Ana Holt dies fighting Cal Orm",
         {{bo.entity, 5}, {cal.entity, 1}},
         {"Fight 2: Cal Orm won; Ana Holt died of blood loss from the wounds of Fight 1 after 20 s, 2 exchanges",
          "Fight 1: Ana Holt won, and later died of wounds, 1 min 20 s after"}},
        {"Cal Orm's wounds", {{bo.entity, 1}, {cal.entity, 3}},
         {"Fight 2: Cal Orm won; Ana Holt died of blood loss after 20 s, 2 exchanges"}},
        {"as many from each: the later fight", {{bo.entity, 2}, {cal.entity, 2}},
         {"Fight 2: Cal Orm won; Ana Holt died of blood loss after 20 s, 2 exchanges"}},
        {"no wounds to go by: the fight going on", {},
         {"Fight 2: Cal Orm won; Ana Holt died of blood loss after 20 s, 2 exchanges"}},
        {"wounds from someone outside every fight", {{eli.entity, 4}},
         {"Fight 2: Cal Orm won; Ana Holt died of blood loss after 20 s, 2 exchanges"}},
    };
    for (const auto& c : cases) {
        Book book;
        startFight(book, ana, bo, 0, 0);
        recordDeath(book, bo.entity, {{ana.entity, 3}}, "blood loss", 60);
        startFight(book, ana, cal, 120, 4);
        countExchange(book, ana.entity, cal.entity);
        countExchange(book, cal.entity, ana.entity);
        EXPECT_EQ(recordDeath(book, ana.entity, c.wounds, "blood loss", 140), c.lines) << c.what;
        EXPECT_TRUE(book.fights[1].over) << c.what;
        EXPECT_EQ(listLine(book.fights[0]).find("later died") != std::string::npos, c.lines.size() == 2) << c.what;
    }
}

// A death that ends no open fight goes to the chapter of its wounds, else the last fight survived.
TEST(FightChapters, ADeathAfterTheEndBelongsToAFightTheCreatureCameOutOfAlive) {
    Book book;
    startFight(book, ana, bo, 0, 0);
    recordDeath(book, bo.entity, {}, "blood loss", 60);
    startFight(book, cal, dee, 10, 4);
    EXPECT_EQ(recordDeath(book, ana.entity, {{bo.entity, 2}}, "blood loss", 160),
              std::vector<std::string>{"Fight 1: Ana Holt won, and later died of wounds, 1 min 40 s after"});
    EXPECT_EQ(listLine(book.fights[0]),
              "Fight 1: Ana Holt against Bo Rask\n"
              "Fight 1: Ana Holt won; Bo Rask died of blood loss after 1 min 0 s, 0 exchanges\n"
              "Fight 1: Ana Holt won, and later died of wounds, 1 min 40 s after");
    EXPECT_EQ(listLine(book.fights[1]), "Fight 2: Cal Orm against Dee Fen") << "a fight going on lists its header";

    startFight(book, eli, dee, 20, 9);  // joins: a melee against Dee Fen
    recordDeath(book, dee.entity, {}, "blood loss", 200);
    startFight(book, cal, bo, 210, 12);  // a fight with one already dead, to keep Cal Orm busy elsewhere
    recordDeath(book, bo.entity, {}, "blood loss", 220);
    EXPECT_EQ(recordDeath(book, eli.entity, {}, "blood loss", 230),
              std::vector<std::string>{"Melee 2: Eli Sund won, and later died of wounds, 30 s after"});
    EXPECT_EQ(recordDeath(book, cal.entity, {}, "blood loss", 240),
              std::vector<std::string>{"Fight 3: Cal Orm won, and later died of wounds, 20 s after"})
        << "without wounds, the last fight survived, not the first";
}

TEST(FightChapters, ClosingAllEndsEveryOpenFightAndForgetsWhoWasInThem) {
    Book book;
    startFight(book, ana, bo, 0, 0);
    recordDeath(book, bo.entity, {}, "blood loss", 10);
    startFight(book, cal, dee, 0, 0);
    EXPECT_EQ(closeAll(book, "the next round"), std::vector<std::string>{"Fight 2: not finished when the next round began"});
    EXPECT_EQ(openFightBetween(book, cal.entity, dee.entity), nullptr);
    EXPECT_EQ(listLine(book.fights[1]), "Fight 2: Cal Orm against Dee Fen\nFight 2: not finished when the next round began");
    EXPECT_TRUE(recordDeath(book, ana.entity, {{bo.entity, 3}}, "blood loss", 20).empty())
        << "a newcomer with a leaver's handle is no survivor of the leavers' fights";
    EXPECT_EQ(startFight(book, ana, bo, 20, 9).fight->number, 3) << "numbering goes on";
}

// The chapters kept from the bus: the start event opens one, exchanges count, a death closes it.
class FightChaptersOnTheBus : public ::testing::Test {
protected:
    // Puts the globals these tests share into a known state. The dispatcher is replaced before
    // connectFightChapters, since listeners connected earlier would be lost with the old one. The
    // log is saved but not emptied, which is why the tests remember its size and read from there.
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
        // A fresh dispatcher drops the chapter listeners, so events sent by later tests do not
        // write into the log restored below.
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
    // Text of the log entries from index first on. Take first from textLog.size() before sending
    // the events under test; the result is empty if nothing was added since.
    std::vector<std::string> linesSince(std::size_t first) const {
        std::vector<std::string> lines;
        for (auto i = first; i < gui::textLog.size(); ++i) lines.push_back(gui::textLog[i].text);
        return lines;
    }

    // Being a member, the world is built before SetUp runs, which then creates the two creatures
    // in the registry.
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
                                                           "Fight 1: Ana Holt won; Bo Rask died of blood loss after 1 min 17 "
                                                           "s, 38 exchanges"}));
    ASSERT_EQ(gui::fightBook.fights.size(), 1u);
    EXPECT_EQ(gui::fightBook.fights[0].headerEntry, first) << "the Fights list jumps to the header";
}

TEST_F(FightChaptersOnTheBus, AMeleeIsOneChapterWhoseHeaderNamesEveryoneInTheLogAsInTheList) {
    const auto c = creature("Cal Orm");
    const auto first = gui::textLog.size();
    event::dispatcher.trigger(event::TriggerStateChangeEvent{a, b, WorkerState::FIGHTING});
    event::dispatcher.trigger(event::CombatEvent{a, b, game::ActionEvent::STRIKE_KICK});
    event::dispatcher.trigger(event::TriggerStateChangeEvent{c, b, WorkerState::FIGHTING});
    event::dispatcher.trigger(event::TriggerStateChangeEvent{b, c, WorkerState::FIGHTING});  // fighting back
    event::dispatcher.trigger(event::CombatEvent{c, b, game::ActionEvent::STRIKE_KICK});
    timeSystem.totalElapsedSeconds += 40;
    event::dispatcher.trigger(event::CreatureDiedEvent{b});
    timeSystem.totalElapsedSeconds += 5;
    event::dispatcher.trigger(event::CreatureDiedEvent{a});
    EXPECT_EQ(linesSince(first),
              (std::vector<std::string>{"Melee 1: Ana Holt and Cal Orm against Bo Rask",
                                        "Cal Orm joins the fight against Bo Rask",
                                        "Melee 1: Ana Holt and Cal Orm won; Bo Rask died of blood loss after 40 s, 2 exchanges",
                                        "Melee 1: Ana Holt won, and later died of wounds, 5 s after"}));
    ASSERT_EQ(gui::fightBook.fights.size(), 1u);
    EXPECT_EQ(gui::chapters::headerLine(gui::fightBook.fights[0]), gui::textLog[first].text)
        << "the header in the log is the Fights window's";
    EXPECT_EQ(gui::textLog[first].colorRanges.size(), 1u) << "still gold";
}

TEST_F(FightChaptersOnTheBus, TheSurvivorsLaterDeathIsToldAsPartOfTheFight) {
    event::dispatcher.trigger(event::TriggerStateChangeEvent{a, b, WorkerState::FIGHTING});
    timeSystem.totalElapsedSeconds += 30;
    event::dispatcher.trigger(event::CreatureDiedEvent{b});
    // Taken after the first death, so that only the survivor's line is compared. The 95 s added
    // next become 1 min 35 s.
    const auto first = gui::textLog.size();
    timeSystem.totalElapsedSeconds += 95;
    event::dispatcher.trigger(event::CreatureDiedEvent{a});
    EXPECT_EQ(linesSince(first),
              std::vector<std::string>{"Fight 1: Ana Holt won, and later died of wounds, 1 min 35 s after"});
}

// Ana Holt wins against Bo Rask, who cut her; then she sets upon Cal Orm, who only bruises her,
// and bleeds to death: Bo Rask's fight is the one that killed her.
TEST_F(FightChaptersOnTheBus, TheOpenWoundsSayWhichFightADeathBelongsTo) {
    const auto c = creature("Cal Orm");
    registry.emplace<LocationComponent>(b, 1.0f, 2.0f);
    registry.emplace<LocationComponent>(c, 2.0f, 0.0f);
    auto& history = registry.emplace<WoundHistoryComponent>(a);
    history.causes[game::BodyPart::TORSO] = {{b, "Bo Rask", game::ActionEvent::STRIKE_KICK, game::WoundType::OPEN_WOUND_CUT},
                                            {c, "Cal Orm", game::ActionEvent::STRIKE_KICK,
                                             game::WoundType::CLOSED_WOUND_BRUISE_MUSCLE},
                                            {c, "Cal Orm", game::ActionEvent::STRIKE_KICK,
                                             game::WoundType::CLOSED_WOUND_BRUISE_FAT}};
    event::dispatcher.trigger(event::TriggerStateChangeEvent{a, b, WorkerState::FIGHTING});
    timeSystem.totalElapsedSeconds += 30;
    event::dispatcher.trigger(event::CreatureDiedEvent{b});
    event::dispatcher.trigger(event::TriggerStateChangeEvent{a, c, WorkerState::FIGHTING});
    event::dispatcher.trigger(event::CombatEvent{a, c, game::ActionEvent::STRIKE_KICK});
    ASSERT_TRUE(gui::fightBook.fights[1].place.has_value());
    EXPECT_EQ(gui::fightBook.fights[1].place->x, 2.0f) << "where the fight was last seen";
    const auto first = gui::textLog.size();
    timeSystem.totalElapsedSeconds += 15;
    event::dispatcher.trigger(event::CreatureDiedEvent{a});
    EXPECT_EQ(linesSince(first),
              (std::vector<std::string>{
                  "Fight 2: Cal Orm won; Ana Holt died of blood loss from the wounds of Fight 1 after 15 s, 1 exchange",
                  "Fight 1: Ana Holt won, and later died of wounds, 15 s after"}));
}

TEST_F(FightChaptersOnTheBus, OtherStateChangesOpenNoChapter) {
    const auto first = gui::textLog.size();
    event::dispatcher.trigger(event::TriggerStateChangeEvent{a, b, WorkerState::IDLE});
    // A death with no fight behind it adds no chapter line either.
    event::dispatcher.trigger(event::CreatureDiedEvent{a});
    EXPECT_TRUE(linesSince(first).empty());
}

}  // namespace
