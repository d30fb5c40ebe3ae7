/*
 * Checks names built from syllables: init() copies six lists from namegenJSON into global lists,
 * generateName() joins one syllable from each of three lists and raises the first character, and
 * generateFullName() puts two such names together with a blank between. The JSON and the lists
 * outlive a single test, so the fixture restores the one and empties the others. Picks come from
 * the shared rng, so a test that needs a known pick seeds it first.
 */
#include <gtest/gtest.h>

#include <cctype>

#include "content/content.h"
#include "names/name_gen.h"
#include "services/random.h"

namespace {

using Syllables = std::vector<std::string>;

// Returns pointers rather than copies, so that clearing through them empties the real global
// lists.
std::vector<Syllables*> allLists() {
    using namespace name_gen;
    return {&start_syllables_first, &middle_syllables_first, &end_syllables_first,
            &start_syllables_last,  &middle_syllables_last,  &end_syllables_last};
}

class NameGeneration : public ::testing::Test {
protected:
    void SetUp() override { saved = namegenJSON; }
    // init() appends to the lists, so syllables left here would mix into the picks and sizes seen
    // by the next test.
    void TearDown() override {
        namegenJSON = saved;
        for (auto* list : allLists()) list->clear();
    }
    json saved;
};

struct CapitalCase {
    const char* name;
    Syllables start, middle, end;
    std::string expected;
};

void PrintTo(const CapitalCase& c, std::ostream* os) { *os << c.name; }

// Needs no saved JSON, because generateName() gets its lists as arguments.
class Capitalisation : public ::testing::TestWithParam<CapitalCase> {};

TEST_P(Capitalisation, OnlyTheFirstCharacterOfTheNameIsRaised) {
    const auto& c = GetParam();
    EXPECT_EQ(name_gen::generateName(c.start, c.middle, c.end), c.expected);
}

// Each list holds one syllable, which fixes the pick. An empty start moves the raised character to
// the "r" of "ri". In "'a" the first character is the apostrophe, which has no upper case, so the
// "a" after it stays small.
INSTANTIATE_TEST_SUITE_P(Cases, Capitalisation,
                         ::testing::Values(CapitalCase{"LowerCaseStart", {"al"}, {"i"}, {"n"}, "Alin"},
                                           CapitalCase{"EmptyStartRaisesTheMiddle", {""}, {"ri"}, {"k"}, "Rik"},
                                           CapitalCase{"InnerSyllablesKeepTheirCase", {"bo"}, {"bo"}, {"Bo"}, "BoboBo"},
                                           CapitalCase{"NonLetterFirst", {"'a"}, {"b"}, {"c"}, "'abc"},
                                           CapitalCase{"AllEmpty", {""}, {""}, {""}, ""}),
                         [](const auto& info) { return info.param.name; });

TEST_F(NameGeneration, OneSyllablePerListAlwaysGivesTheSameFullName) {
    namegenJSON = json::parse(R"({"start_syllables_first": ["ka"], "middle_syllables_first": ["ro"],
        "end_syllables_first": ["n"], "start_syllables_last": ["ve"], "middle_syllables_last": ["la"],
        "end_syllables_last": ["sk"]})");
    name_gen::init();
    // "ka", "ro", "n" give Karon and "ve", "la", "sk" give Velask. Repeating shows that the random
    // pick has no effect when each list has one entry.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(name_gen::generateFullName(), "Karon Velask");
}

TEST_F(NameGeneration, DrawsStartMiddleEndInThatOrderFromTheSharedGenerator) {
    const Syllables start{"A", "B", "C"}, middle{"d", "e", "f", "g"}, end{"h", "i"};
    // Seeding twice with the same value replays the sequence, so these three draws predict the
    // ones made inside generateName(). The upper bound is inclusive: 0 to 2 covers three
    // syllables. A change in the order of the draws would break the match.
    rng::seed(42);
    const auto s = rng::uniformInt(0, 2);
    const auto m = rng::uniformInt(0, 3);
    const auto e = rng::uniformInt(0, 1);
    rng::seed(42);
    EXPECT_EQ(name_gen::generateName(start, middle, end), start[s] + middle[m] + end[e]);
}

TEST_F(NameGeneration, EachInitAppendsTheListsInFileOrder) {
    namegenJSON = json::parse(R"({"start_syllables_first": ["a", "b"], "middle_syllables_first": ["c"],
        "end_syllables_first": ["d"], "start_syllables_last": ["e"], "middle_syllables_last": ["f"],
        "end_syllables_last": ["g", "h"]})");
    name_gen::init();
    name_gen::init();
    EXPECT_EQ(name_gen::start_syllables_first, (Syllables{"a", "b", "a", "b"}));
    EXPECT_EQ(name_gen::end_syllables_last, (Syllables{"g", "h", "g", "h"}));
    EXPECT_EQ(name_gen::middle_syllables_first.size(), 2u);
}

TEST_F(NameGeneration, BadSyllableContentIsRefusedNamingTheKey) {
    namegenJSON = json::parse(R"({"start_syllables_first": [], "middle_syllables_first": ["c"],
        "end_syllables_first": ["d"], "start_syllables_last": ["e"], "middle_syllables_last": ["f"],
        "end_syllables_last": ["g"]})");
    // Caught by hand because the message is checked as well as the type; it must name the
    // offending key.
    try {
        name_gen::init();
        FAIL() << "an empty list must be refused";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "name_gen.json: start_syllables_first has no syllables");
    }
    // A number stands where a syllable string is expected.
    namegenJSON["start_syllables_first"] = {1};
    EXPECT_THROW(name_gen::init(), json::type_error);
    namegenJSON.erase("end_syllables_last");
    // The first list is made valid again, so the erased key is the only reason left to throw.
    namegenJSON["start_syllables_first"] = {"x"};
    EXPECT_THROW(name_gen::init(), json::out_of_range);
}

TEST_F(NameGeneration, AnEmptyListGivesAnEmptySyllableWithoutADraw) {
    rng::seed(5);
    // The empty start and end lists must use up no draw, so the middle pick is the first one after
    // seeding. Index 0 gives "a", raised to "A".
    const auto expected = rng::uniformInt(0, 1);
    rng::seed(5);
    EXPECT_EQ(name_gen::generateName({}, {"a", "b"}, {}), expected == 0 ? "A" : "B");
}

TEST_F(NameGeneration, TheShippedSyllablesMakeLetterOnlyTwoPartNames) {
    // The path is relative, so the test must run from the directory that holds assets.
    namegenJSON = init::readJSONFile("assets/raws/en/name_gen.json");
    name_gen::init();
    rng::seed(3);
    for (int i = 0; i < 50; ++i) {
        const auto name = name_gen::generateFullName();
        const auto blank = name.find(' ');
        // Stops the test here when there is no blank, since the checks below index with its
        // position.
        ASSERT_NE(blank, std::string::npos) << name;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[0]))) << name;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(name[blank + 1]))) << name;
        for (std::size_t at = 0; at < name.size(); ++at) {
            // Only the first blank is skipped. A second one would fail the letter check, which is
            // what limits the name to two parts.
            if (at == blank) continue;
            EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(name[at]))) << name;
        }
    }
}

}  // namespace
