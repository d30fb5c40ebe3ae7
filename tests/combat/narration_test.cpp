#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "combat/combatants.h"
#include "combat/narration.h"
#include "combat/narration_templates.h"
#include "core/vocabulary_tables.h"
#include "support/log_capture.h"
#include "ui/message_log.h"

namespace {

using game::ActionEvent;
using game::BodyPart;
using game::CombatantState;

using Rgb = std::array<int, 3>;
// Channels are whole numbers from 0 to 255, while the log keeps them as fractions of 1; expectLine
// converts before comparing.
constexpr Rgb blue{0, 0, 255}, red{255, 0, 0}, green{0, 255, 0}, teal{0, 124, 124}, cyan{0, 255, 255};

// The expected words stand in for start and end offsets, so a case can be written without counting
// characters.
struct Span {
    std::string words;
    Rgb colour;
};

struct Line {
    std::string text;
    std::vector<Span> spans;  // the coloured ranges, in order
};

// The ASSERT on the span count keeps the loop from indexing past the recorded ranges. It returns
// from this helper only, so the calling test carries on with its next line.
void expectLine(const util::TextLogEntry& entry, const Line& line) {
    EXPECT_EQ(entry.text, line.text);
    ASSERT_EQ(entry.colorRanges.size(), line.spans.size()) << entry.text;
    for (std::size_t i = 0; i < line.spans.size(); ++i) {
        // Ranges are half-open: "Ana Holt" at the start of a line is 0 to 8, and end - start gives
        // its length.
        const auto [start, end] = entry.colorRanges[i];
        EXPECT_EQ(entry.text.substr(start, end - start), line.spans[i].words) << entry.text;
        const auto& c = entry.colors[i].Value;
        // Rounding matters because 124 / 255 has no exact float form; multiplied back it may fall
        // just under 124, and a plain cast would then cut it to 123.
        const Rgb rgb{static_cast<int>(std::lround(c.x * 255)), static_cast<int>(std::lround(c.y * 255)),
                      static_cast<int>(std::lround(c.z * 255))};
        EXPECT_EQ(rgb, line.spans[i].colour) << line.spans[i].words << " in " << entry.text;
    }
}

const std::string ana = "Ana Holt";
const std::string bo = "Bo Rask";

// Narration may add empty rows to the tables it reads; each test gets them back as they were.
class Narration : public testsupport::CombatWorld {
protected:
    void SetUp() override {
        CombatWorld::SetUp();
        gui::connectMessageLog();  // the tests read published narration back from the log
        attacker = makeCombatant(ana);
        defender = makeCombatant(bo);
        logSize = gui::textLog.size();
        gui::updateTextLogScroll = false;
    }
    void TearDown() override {
        gui::textLog.resize(logSize);
        gui::updateTextLogScroll = false;
        game::bodyPartShortHandMap = bodyParts;
        game::woundTypeToStringOutputTemplateMap = wounds;
        game::breakableBodyPartToStringOutputTemplateMap = innerParts;
        game::actionEventToStringOutputTemplateMap = actions;
        game::stateChangeToStringOutputTemplateMapPositive = entered;
        game::stateChangeToStringOutputTemplateMapNegative = left;
        CombatWorld::TearDown();
    }

    // Returns copies of the entries from logSize onwards, so the result stays valid if the log
    // grows later. The log must not have become shorter than logSize, or the start iterator would
    // lie past the end.
    std::vector<util::TextLogEntry> newLines() const {
        return {gui::textLog.begin() + static_cast<std::ptrdiff_t>(logSize), gui::textLog.end()};
    }

    entt::entity attacker = entt::null, defender = entt::null;
    std::size_t logSize = 0;
    // These copies are taken when the fixture object is constructed, before SetUp runs, and
    // googletest constructs a new one for each test. Being const, they cannot be altered by a test
    // before TearDown writes them back. A further table that narration reads needs both a copy
    // here and a line in TearDown.
    const decltype(game::bodyPartShortHandMap) bodyParts = game::bodyPartShortHandMap;
    const decltype(game::woundTypeToStringOutputTemplateMap) wounds = game::woundTypeToStringOutputTemplateMap;
    const decltype(game::breakableBodyPartToStringOutputTemplateMap) innerParts =
        game::breakableBodyPartToStringOutputTemplateMap;
    const decltype(game::actionEventToStringOutputTemplateMap) actions = game::actionEventToStringOutputTemplateMap;
    const decltype(game::stateChangeToStringOutputTemplateMapPositive) entered =
        game::stateChangeToStringOutputTemplateMapPositive;
    const decltype(game::stateChangeToStringOutputTemplateMapNegative) left =
        game::stateChangeToStringOutputTemplateMapNegative;
};

// One exchange with the lines it should produce. defenderUnconscious is the state before the
// narration starts and is separate from the changes listed in result: a blow that knocks the
// defender out appears in the latter.
struct ExchangeCase {
    const char* name;
    game::ActionEventResult result;
    bool defenderUnconscious;
    std::vector<Line> lines;
};

// googletest finds this overload by argument type and prints the case name on failure instead of
// the raw bytes of the struct.
void PrintTo(const ExchangeCase& c, std::ostream* os) { *os << c.name; }

// Builds a result field by field so that a case names just what matters to it. Left out, the
// trailing arguments mean no wound, no inner damage, a value-initialized counter and no state
// changes. The changes sit in a std::map, so they are ordered by enum value, whatever order the
// case lists them in.
game::ActionEventResult exchange(ActionEvent action, BodyPart source, BodyPart target, bool successful,
                                 game::WoundType wound = game::WoundType::NONE,
                                 game::BreakableBodyPart organ = game::BreakableBodyPart::NONE,
                                 game::ActionEventCounterResult counter = {},
                                 std::map<CombatantState, bool> changes = {}) {
    game::ActionEventResult result;
    result.actionEvent = action;
    result.sourceBodyPart = source;
    result.targetBodyPart = target;
    result.actionEventSuccessful = successful;
    result.resultingWound = wound;
    result.resultingBreakableBodyPart = organ;
    result.counterResult = counter;
    result.resultingChangedStates = std::move(changes);
    return result;
}

// Both the unsuccessful flag and the environment fumble are set, since the slip phrase replaces
// the plain "but it fails" ending. The liquid goes into the sentence as given: "Bo Rask's blood"
// becomes "slips on some of Bo Rask's blood".
game::ActionEventResult slippedOn(const std::string& liquid) {
    auto result = exchange(ActionEvent::NORMAL_STRIKE_INFICT_DAMAGE, BodyPart::RIGHT_ARM, BodyPart::NECK, false);
    result.environmentFumble = true;
    result.nameOfEnvironmentFumbleLiquid = liquid;
    return result;
}

// Spans are listed in reading order, and a name counts once for each coloured appearance. In the
// slip case the second "Ana Holt" is coloured, but the "Bo Rask" inside the liquid's name is not,
// which gives six spans. State-change lines are cyan up to, but not including, the exclamation
// mark.
std::vector<ExchangeCase> exchangeCases() {
    using game::BreakableBodyPart;
    using game::WoundType;
    // The endings have a precedence. An unsuccessful action ends in failure even when a counter is
    // recorded, and a counter that holds takes the place of the wound phrase. {true, EVADE_DUCK,
    // false} therefore ends the sentence with the duck, while {true, EVADE_SLIP, true} lets the
    // blow land and adds the failed-counter line. A conscious defender with the default counter
    // gets that line too; an unconscious one gets the "cannot counter" line instead.
    return {
        {"LandedBlowWithInnerDamage",
         exchange(ActionEvent::STRIKE_PUNCH_JAB, BodyPart::LEFT_ARM, BodyPart::HEAD, true, WoundType::OPEN_WOUND_GRAZE,
                  BreakableBodyPart::BONE_SKULL),
         false,
         {{"Ana Holt jabs at Bo Rask with the left arm on Bo Rask's head, grazing the skin and fracturing the skull!",
           {{ana, blue}, {bo, red}, {"left arm", green}, {bo, red}, {"head", teal}}},
          {"Bo Rask tries to counter but fails!", {{bo, red}}}}},
        {"UnconsciousDefenderAndStateChangesInStateOrder",
         exchange(ActionEvent::STRIKE_KICK, BodyPart::RIGHT_LEG, BodyPart::TORSO, true,
                  WoundType::CLOSED_WOUND_BRUISE_FAT, BreakableBodyPart::NONE, {},
                  {{CombatantState::UNCONSCIOUS, true},
                   {CombatantState::ON_GROUND, true},
                   {CombatantState::COMBAT_READY, false}}),
         true,
         {{"Ana Holt kicks Bo Rask with the right leg on Bo Rask's torso, bruising the fat but not breaking the skin!",
           {{ana, blue}, {bo, red}, {"right leg", green}, {bo, red}, {"torso", teal}}},
          {"Bo Rask is unconscious and cannot counter!", {{bo, red}}},
          {"Bo Rask is no longer ready for combat!", {{"Bo Rask is no longer ready for combat", cyan}}},
          {"Bo Rask falls to the ground!", {{"Bo Rask falls to the ground", cyan}}},
          {"Bo Rask is unconscious!", {{"Bo Rask is unconscious", cyan}}}}},
        {"CounteredBlowNamesTheCounterAndHasNoFailedCounterLine",
         exchange(ActionEvent::STRIKE_PUNCH_HOOK, BodyPart::RIGHT_ARM, BodyPart::HEAD, true, WoundType::OPEN_WOUND_CUT,
                  BreakableBodyPart::NONE, {true, ActionEvent::EVADE_DUCK, false}),
         false,
         {{"Ana Holt launches a hook at Bo Rask with the right arm on Bo Rask's head, but Bo Rask ducks under Ana "
           "Holt's attack!",
           {{ana, blue}, {bo, red}, {"right arm", green}, {bo, red}, {"head", teal}, {bo, red}, {ana, blue}}}}},
        {"FumbledCounterLetsTheBlowLandEvenWithoutAWound",
         exchange(ActionEvent::GRAPPLE_TAKEDOWN, BodyPart::TORSO, BodyPart::LEFT_LEG, true, WoundType::NONE,
                  BreakableBodyPart::NONE, {true, ActionEvent::EVADE_SLIP, true}, {{CombatantState::ON_GROUND, true}}),
         false,
         {{"Ana Holt takes Bo Rask down in a grapple with the torso on Bo Rask's left leg!",
           {{ana, blue}, {bo, red}, {"torso", green}, {bo, red}, {"left leg", teal}}},
          {"Bo Rask tries to counter but fails!", {{bo, red}}},
          {"Bo Rask falls to the ground!", {{"Bo Rask falls to the ground", cyan}}}}},
        {"InnerDamageWithoutAWoundPhraseHasNoStrayAnd",
         exchange(ActionEvent::STRIKE_KNEE, BodyPart::LEFT_LEG, BodyPart::RIGHT_LEG, true, WoundType::NONE,
                  BreakableBodyPart::BONE_FEMUR),
         false,
         {{"Ana Holt knees Bo Rask with the left leg on Bo Rask's right leg, fracturing the femur!",
           {{ana, blue}, {bo, red}, {"left leg", green}, {bo, red}, {"right leg", teal}}},
          {"Bo Rask tries to counter but fails!", {{bo, red}}}}},
        {"SlipOnBloodColoursTheAttackerButNotTheLiquid",
         slippedOn("Bo Rask's blood"),
         false,
         {{"Ana Holt strikes Bo Rask with the right arm on Bo Rask's neck, but Ana Holt slips on some of Bo Rask's "
           "blood!",
           {{ana, blue}, {bo, red}, {"right arm", green}, {bo, red}, {"neck", teal}, {ana, blue}}}}},
        {"FumbleOutranksASuccessfulCounter",
         exchange(ActionEvent::STRIKE_HEADBUTT, BodyPart::HEAD, BodyPart::HEAD, false, WoundType::OPEN_WOUND_GRAZE,
                  BreakableBodyPart::NONE, {true, ActionEvent::EVADE_ROLL, false}),
         false,
         {{"Ana Holt headbutts Bo Rask with the head on Bo Rask's head, but it fails!",
           {{ana, blue}, {bo, red}, {"head", green}, {bo, red}, {"head", teal}}}}},
    };
}

class ExchangeNarration : public Narration, public ::testing::WithParamInterface<ExchangeCase> {};

// Line count, text, span count and colours must all match, so an extra line fails the case just as
// a lacking one does.
TEST_P(ExchangeNarration, AppendsTheExactLinesWithTheirColoursAndScrolls) {
    const auto& c = GetParam();
    const auto& expected = c.lines;
    // The state has to be in place before the narration, which picks the counter line by it.
    if (c.defenderUnconscious) setStates(defender, {CombatantState::UNCONSCIOUS});
    game::generateMessagesForActionEvent(attacker, defender, c.result);
    const auto lines = newLines();
    // Stops the test on a mismatch, because the loop below indexes both lists by the same i.
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i) expectLine(lines[i], expected[i]);
    EXPECT_TRUE(gui::updateTextLogScroll);
}

// The last argument turns the case name into part of the test name. googletest requires such names
// to be unique and to hold only letters, digits and underscores, so a new case needs a name of
// that form.
INSTANTIATE_TEST_SUITE_P(Cases, ExchangeNarration, ::testing::ValuesIn(exchangeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Removing the SPLEEN row leaves a wound phrase with nothing to join to it. The sentence must then
// close after "cutting the skin" with no dangling "and". TearDown puts the row back from
// innerParts.
TEST_F(Narration, AMissingInnerPartPhraseLeavesNoStrayAnd) {
    game::breakableBodyPartToStringOutputTemplateMap.erase(game::BreakableBodyPart::SPLEEN);
    game::generateMessagesForActionEvent(
        attacker, defender,
        exchange(ActionEvent::STRIKE_PUNCH_HOOK, BodyPart::RIGHT_ARM, BodyPart::TORSO, true,
                 game::WoundType::OPEN_WOUND_CUT, game::BreakableBodyPart::SPLEEN));
    const auto lines = newLines();
    // Guards lines[0]. Only the blow itself is compared here; the counter line after it belongs to
    // the parameterized cases.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0].text, "Ana Holt launches a hook at Bo Rask with the right arm on Bo Rask's torso, cutting the skin!");
}

// Each participant is dead in turn while the other lives, so a check on just one of them would
// fail. The flag is reset at the end of each round to keep the two rounds apart.
TEST_F(Narration, ADeadParticipantIsNotNarrated) {
    const auto blow = exchange(ActionEvent::STRIKE_KICK, BodyPart::LEFT_LEG, BodyPart::TORSO, true);
    for (const auto dead : {attacker, defender}) {
        combatant(dead).isDead = true;
        // A new capture for each round means the message has to be logged again for the second
        // participant.
        const testsupport::LogCapture log;
        game::generateMessagesForActionEvent(attacker, defender, blow);
        EXPECT_TRUE(newLines().empty());
        EXPECT_FALSE(gui::updateTextLogScroll);
        EXPECT_TRUE(log.contains("Attacker or defender is dead, not printing action event messages"));
        combatant(dead).isDead = false;
    }
}

// The action is marked unsuccessful and appears as "--Fumbled: true", although no environment
// fumble is set. The counter's move is dumped even though the counter did not succeed.
TEST_F(Narration, TheExchangeIsDumpedToTheDebugLogAfterTheLines) {
    const testsupport::LogCapture log;
    game::generateMessagesForActionEvent(
        attacker, defender,
        exchange(ActionEvent::STRIKE_ELBOW, BodyPart::RIGHT_ARM, BodyPart::NECK, false, game::WoundType::NONE,
                 game::BreakableBodyPart::NONE, {false, ActionEvent::BLOCK_COVER_UP, false},
                 {{CombatantState::STUNNED, true}}));
    const std::vector<std::string> dump{"Action event results for defender Bo Rask / attacked by: Ana Holt:",
                                        "--Action event: STRIKE_ELBOW",
                                        "--Body part target: NECK",
                                        "--Body part used: RIGHT_ARM",
                                        "--Wound type: NONE",
                                        "--Breakable body part harmed: NONE",
                                        "--Fumbled: true",
                                        "--Changed states (1):",
                                        "----STUNNED: true",
                                        "Opponent successfully countered: false",
                                        "Opponent countered with move: BLOCK_COVER_UP"};
    const auto& lines = log.linesAt(spdlog::level::debug);
    // With fewer entries than the 11 expected, lines.end() minus 11 would point before the
    // beginning.
    ASSERT_GE(lines.size(), dump.size());
    // Only the tail is compared: other debug lines may come before the dump, but none may follow
    // it.
    EXPECT_EQ(std::vector<std::string>(lines.end() - static_cast<std::ptrdiff_t>(dump.size()), lines.end()), dump);
}

// The map holds STUNNED before OFF_BALANCE, hence the reversed order of the expected lines. Unlike
// a full exchange, this call leaves scrolling to its caller.
TEST_F(Narration, StateChangesAreWholeCyanLinesWithoutScrolling) {
    game::generateMessagesForStateChange(defender,
                                         {{CombatantState::OFF_BALANCE, true}, {CombatantState::STUNNED, false}});
    const auto lines = newLines();
    ASSERT_EQ(lines.size(), 2u);
    expectLine(lines[0], {"Bo Rask is no longer stunned!", {{"Bo Rask is no longer stunned", cyan}}});
    expectLine(lines[1], {"Bo Rask is off balance!", {{"Bo Rask is off balance", cyan}}});
    EXPECT_FALSE(gui::updateTextLogScroll);
}

// The braces make an empty map, for which not even a blank line may be appended.
TEST_F(Narration, AnEmptyStateChangeWritesNothing) {
    game::generateMessagesForStateChange(defender, {});
    EXPECT_TRUE(newLines().empty());
}

}  // namespace
