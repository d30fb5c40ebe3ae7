/*
 * Checks the narration tables as data, without running any narration: enum values have their
 * texts, texts hold only the tokens allowed for their table, and the exclamations share one colour
 * format.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include <magic_enum/magic_enum.hpp>

#include "combat/narration_templates.h"

namespace {

// Matches capitals and underscores only, so a colour tag such as [color:255:0:0] is not a token;
// repeats collapse in the set.
std::set<std::string> tokensIn(const std::string& text) {
    static const std::regex token(R"(\[[A-Z_]+\])");
    std::set<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), token), end; it != end; ++it) out.insert(it->str());
    return out;
}

// Every enumerator but the "none" one has exactly one row, read without inserting.
template <typename Enum>
void expectRowForEveryValueButTheFirst(const std::map<Enum, std::string>& table) {
    // Together with the loop this rules out a row for the zero value: the n - 1 rows are all taken
    // by the other n - 1 values.
    EXPECT_EQ(table.size(), magic_enum::enum_count<Enum>() - 1);
    for (auto value : magic_enum::enum_values<Enum>()) {
        if (value == Enum{}) continue;
        EXPECT_TRUE(table.count(value)) << magic_enum::enum_name(value);
    }
}

TEST(NarrationTemplates, EveryActionWoundInnerPartAndStateHasItsRow) {
    expectRowForEveryValueButTheFirst(game::actionEventToStringOutputTemplateMap);
    expectRowForEveryValueButTheFirst(game::woundTypeToStringOutputTemplateMap);
    expectRowForEveryValueButTheFirst(game::breakableBodyPartToStringOutputTemplateMap);
    expectRowForEveryValueButTheFirst(game::stateChangeToStringOutputTemplateMapPositive);
    expectRowForEveryValueButTheFirst(game::stateChangeToStringOutputTemplateMapNegative);
}

TEST(NarrationTemplates, TemplatesUseOnlyTheTokensNarrationFills) {
    const std::set<std::string> names{"[ATTACKER_NAME]", "[DEFENDER_NAME]", "[WEAPON_NAME]"};
    for (const auto& [action, text] : game::actionEventToStringOutputTemplateMap) {
        for (const auto& token : tokensIn(text)) EXPECT_TRUE(names.count(token)) << text;
    }
    for (const auto* table :
         {&game::stateChangeToStringOutputTemplateMapPositive, &game::stateChangeToStringOutputTemplateMapNegative}) {
        for (const auto& [state, text] : *table) {
            // State texts name the defender and nobody else, and begin with that name; rfind from
            // position 0 is a starts-with test.
            EXPECT_EQ(tokensIn(text), std::set<std::string>{"[DEFENDER_NAME]"}) << text;
            EXPECT_EQ(text.rfind("[DEFENDER_NAME] ", 0), 0u) << text;
        }
    }
    for (const auto& [wound, text] : game::woundTypeToStringOutputTemplateMap) EXPECT_TRUE(tokensIn(text).empty());
    for (const auto& [part, text] : game::breakableBodyPartToStringOutputTemplateMap)
        EXPECT_TRUE(tokensIn(text).empty());
}

TEST(NarrationTemplates, TheExclamationsAreEachWrappedInOneColour) {
    EXPECT_EQ(game::messageMap.size(), 56u);
    // regex_match has to cover the whole text and no further bracket may open inside, so each text
    // has a single colour and an exclamation mark right before the closing tag.
    const std::regex wrapped(R"(\[color:255:0:(0|128)\][^\[]+!\[/color\])");
    int pink = 0;
    for (const auto& [key, text] : game::messageMap) {
        EXPECT_TRUE(std::regex_match(text, wrapped)) << key << ": " << text;
        // Adds 1 for each text that starts with this tag; 12 of the 56 leaves 44 in the other
        // colour.
        pink += text.rfind("[color:255:0:128]", 0) == 0;
    }
    EXPECT_EQ(pink, 12);
    EXPECT_EQ(game::messageMap.at("ATTACK_BODYPART_LEFT_LEG"), "[color:255:0:0]You go for the left leg![/color]");
    EXPECT_EQ(game::messageMap.at("EYE_POP_OUT"), "[color:255:0:128]An eye pops out![/color]");
}

}  // namespace
