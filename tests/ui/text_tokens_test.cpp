#include <gtest/gtest.h>

#include "content/content.h"
#include "core/draw_trace.h"
#include "core/text_tokens.h"
#include "services/random.h"
#include "services/synonyms.h"
#include "support/log_capture.h"

namespace {

TEST(TokenReplacement, EveryOccurrenceOfEveryTokenIsReplacedAndUnknownTokensStay) {
    // std::map goes through its keys in order, so [A] is done before [B]. The [A] that comes out
    // of [B] is therefore not replaced again.
    const std::map<std::string, std::string> tokens{{"[A]", "x"}, {"[B]", "[A]"}};
    EXPECT_EQ(util::replaceAllTokensInString("[A] and [A] hold [WEAPON_NAME]", tokens), "x and x hold [WEAPON_NAME]");
    EXPECT_EQ(util::replaceAllTokensInString("[B]", tokens), "[A]") << "tokens are taken in order, [A] before [B]";
    EXPECT_EQ(util::replaceAllTokensInString("", tokens), "");
}

class Synonyms : public ::testing::Test {
protected:
    void SetUp() override {
        saved = thesaurusJSON;
        // One well-formed word and three malformed ones; the last error case uses a word that is
        // not in here.
        thesaurusJSON = json::parse(R"({"blow": ["hit", "knock", "smack"], "none": [], "odd": [3],
                                        "flat": "word"})");
    }
    void TearDown() override { thesaurusJSON = saved; }
    json saved;
};

TEST_F(Synonyms, OneUniformDrawPicksTheSynonym) {
    for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
        rng::seed(seed);
        // Both bounds are inclusive, so 0 to 2 covers the three synonyms. Seeding again with the
        // same number makes the function's own draw repeat this one.
        const auto index = rng::uniformInt(0, 2);
        rng::seed(seed);
        EXPECT_EQ(util::getRandomSynonymFor("blow"), thesaurusJSON["blow"][index].get<std::string>());
    }
}

// With a trace on, the draw names the thesaurus entry it picked from and every synonym in it.
TEST_F(Synonyms, ATracedDrawNamesTheEntryItPickedFrom) {
    const json config = configJSON;
    configJSON = {{"game_language", "en"}};
    trace::Recorder recorder;
    rng::seed(3);
    std::string word;
    {
        const trace::Recording on(recorder);
        word = util::getRandomSynonymFor("blow");
    }
    configJSON = config;
    ASSERT_EQ(recorder.draws().size(), 1u);
    const auto& draw = recorder.draws()[0];
    EXPECT_EQ(draw.decision, trace::Decision::SYNONYM);
    EXPECT_EQ(draw.about, "blow");
    EXPECT_EQ(draw.outcome, word);
    ASSERT_EQ(draw.bands.size(), 3u);
    EXPECT_EQ(draw.bands[2].label, "smack");
    ASSERT_EQ(draw.consulted.size(), 1u);
    EXPECT_EQ(draw.consulted[0].source, "raws/en/eng_synonyms.json:/blow");
    EXPECT_EQ(draw.consulted[0].value, 3);
}

struct BadWord {
    const char* word;
    const char* why;
};

void PrintTo(const BadWord& c, std::ostream* os) { *os << c.word; }

// Synonyms already derives from Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in Test a second time.
class SynonymErrors : public Synonyms, public ::testing::WithParamInterface<BadWord> {};

TEST_P(SynonymErrors, YieldErrorAndOneErrorLine) {
    rng::seed(11);
    const testsupport::LogCapture log;
    std::string result;
    // Stops at the first "ERROR", so the one error line expected below comes from that call.
    for (int attempt = 0; attempt < 4 && result != "ERROR"; ++attempt)
        result = util::getRandomSynonymFor(GetParam().word);
    EXPECT_EQ(result, "ERROR");
    const auto errors = log.linesAt(spdlog::level::err);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(std::string("Synonym processing error for ") + GetParam().word + ": ", 0), 0u)
        << errors[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, SynonymErrors,
                         ::testing::Values(BadWord{"missing", "no such word"}, BadWord{"none", "empty list"},
                                           BadWord{"odd", "a number for a word"}, BadWord{"flat", "not a list"}),
                         [](const auto& info) { return std::string(info.param.word); });

TEST_F(Synonyms, AnEmptyListTakesNoDraw) {
    rng::seed(8);
    const auto expected = rng::uniformInt(0, 1000);
    rng::seed(8);
    util::getRandomSynonymFor("none");
    // The next number equals the first one after seeding, so the failed lookup left the random
    // stream where it was.
    EXPECT_EQ(rng::uniformInt(0, 1000), expected);
}

TEST(SynonymContent, EveryWordHasAtLeastOneTextSynonym) {
    const auto thesaurus = init::readJSONFile("assets/raws/en/eng_synonyms.json");
    ASSERT_TRUE(thesaurus.is_object());
    EXPECT_FALSE(thesaurus.empty());
    for (const auto& [word, synonyms] : thesaurus.items()) {
        // Fatal, because the checks that follow only make sense for a list.
        ASSERT_TRUE(synonyms.is_array()) << word;
        EXPECT_FALSE(synonyms.empty()) << word;
        for (const auto& synonym : synonyms) EXPECT_TRUE(synonym.is_string()) << word;
    }
}

}  // namespace
