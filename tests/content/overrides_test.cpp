#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/algorithm/string.hpp>
#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/content_check.h"
#include "content/overrides.h"
#include "sim/replay.h"

namespace {

using nlohmann::json;

const std::string wounds = "raws/en/combat_attack_wounds_map.json";
const std::string glancingChance = "/NORMAL_STRIKE_GLANCING_BLOW/woundTypes/2/chance";
const std::string rules = "raws/en/combat_rules.json";

overrides::Override set(const std::string& text) { return overrides::parse(text); }

// Reads straight from disk, past the loader that applies overrides, to give the baseline for
// readJSONFile. A file that cannot be opened makes parse throw.
json shipped(const std::string& file) {
    std::ifstream in("assets/" + file);
    return json::parse(in);
}

// The parts may stand in any order and may overlap; an empty list counts as mentioned.
bool mentions(const std::string& message, const std::vector<std::string>& parts) {
    return std::all_of(parts.begin(), parts.end(),
                       [&](const std::string& part) { return message.find(part) != std::string::npos; });
}

TEST(ContentOverrides, ParseFileAndPointerAndJsonValue) {
    struct Case {
        std::string text;
        std::string file;
        std::string pointer;
        json value;
    };
    // The second text shows how the split works: the path is normalised to raws/en/colors.json,
    // and the first = ends the pointer, so the value keeps its own = and stays "A=B".
    const std::vector<Case> cases{
        {wounds + ":" + glancingChance + "=0.5", wounds, glancingChance, 0.5},
        {"./raws/en/../en/colors.json:/0/name=\"A=B\"", "raws/en/colors.json", "/0/name", "A=B"},
        {"config.json:/world_data={\"width\": 40}", "config.json", "/world_data", {{"width", 40}}},
        {"raws/en/name_gen.json:/start_syllables_first=[\"Zz\"]", "raws/en/name_gen.json", "/start_syllables_first",
         json::array({"Zz"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto o = set(c.text);
        EXPECT_EQ(o.file, c.file);
        EXPECT_EQ(o.pointer, c.pointer);
        EXPECT_EQ(o.value, c.value);
        EXPECT_EQ(set(o.text()).text(), o.text()) << "the written form parses back to itself";
    }
    // The value is printed from the parsed JSON, not from the given text, so the space after the
    // comma is gone.
    EXPECT_EQ(set("a.json:/x=[1, 2]").option(), "--set a.json:/x=[1,2]");

    // In order: no colon, no file name, no value part, a pointer without its leading slash, a bare
    // word that is not JSON, and nothing after the =.
    for (const std::string bad : {"no-colon.json=1", ":/x=1", "a.json:/x", "a.json:x=1", "a.json:/x=RED", "a.json:/x="}) {
        SCOPED_TRACE(bad);
        try {
            overrides::parse(bad);
            // Reached when parse did not throw. ADD_FAILURE records that and lets the loop go on
            // with the other texts.
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(mentions(e.what(), {"--set", bad})) << e.what();
        }
    }
}

TEST(ContentOverrides, ApplyChangesTheNamedValuesInOrderAndRefusesWhatDoesNotFit) {
    // list is an array of two objects. The second chance is the integer 0, so setting 0.25 there
    // also changes the kind of number.
    json document = {{"list", {{{"chance", 0.1}}, {{"chance", 0}}}}, {"name", "x"}};
    {
        // Both overrides of name are applied in list order, "y" and then "z". The one for g.json
        // must leave this document alone.
        const overrides::Scope scope({set("f.json:/list/1/chance=0.25"), set("f.json:/name=\"y\""),
                                      set("f.json:/name=\"z\""), set("g.json:/name=\"other file\"")});
        overrides::apply("f.json", document);
    }
    EXPECT_EQ(document["list"][1]["chance"], 0.25) << "a whole number may become a fraction";
    EXPECT_EQ(document["list"][0]["chance"], 0.1);
    EXPECT_EQ(document["name"], "z") << "the later override wins";
    EXPECT_TRUE(overrides::active().empty()) << "the scope put the empty set back";

    struct Bad {
        std::string text;
        std::string fault;
    };
    // list has the indices 0 and 1, so 2 names nothing; neither does "-", which in a JSON pointer
    // is the place after the last element. The last two pointers exist, but the new value is of
    // another kind than the one held there.
    for (const Bad& bad : std::vector<Bad>{{"f.json:/list/2/chance=0.5", "names nothing"},
                                           {"f.json:/list/-=0.5", "names nothing"},
                                           {"f.json:/missing=1", "names nothing"},
                                           {"f.json:/name=3", "holds a string, and the value given is a number"},
                                           {"f.json:/list=5", "holds an array"}}) {
        SCOPED_TRACE(bad.text);
        const overrides::Scope scope({set(bad.text)});
        // A fresh copy for each case, so whatever apply did before it threw cannot reach the next
        // one.
        json copy = document;
        try {
            overrides::apply("f.json", copy);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            const auto o = set(bad.text);
            EXPECT_TRUE(mentions(e.what(), {o.option(), "f.json", o.pointer, bad.fault})) << e.what();
        }
    }
}

TEST(ContentOverrides, TheLoaderTheCheckerAndTheHashSeeThem) {
    // The assets directory is a setting of the whole process, so the last line of the test puts
    // the old one back for the tests that follow.
    const std::string before = init::assetsDirectory();
    init::setAssetsDirectory("assets");
    // Taken while no override is active, as the value that the hashes under a scope must differ
    // from and that must return after the last one.
    const std::string plainHash = sim::contentHash("assets");
    {
        const overrides::Scope scope({set(wounds + ":" + glancingChance + "=0.5")});
        EXPECT_EQ(init::readJSONFile("assets/" + wounds).at(json::json_pointer(glancingChance)), 0.5);
        // An override for one file must not touch what the loader gives for another.
        EXPECT_EQ(init::readJSONFile("assets/raws/en/colors.json"), shipped("raws/en/colors.json"));
        EXPECT_NE(sim::contentHash("assets"), plainHash);
    }
    {
        const overrides::Scope other({set(wounds + ":" + glancingChance + "=0.4")});
        const std::string hash = sim::contentHash("assets");
        EXPECT_NE(hash, plainHash);
        // Opened while the scope with 0.4 is still active. The hash must now differ from the one
        // that 0.4 gave.
        const overrides::Scope both({set(wounds + ":" + glancingChance + "=0.5")});
        EXPECT_NE(sim::contentHash("assets"), hash) << "the value is part of the hash";
    }
    {
        // 7 is a number like the value it replaces, so it gets past the check on kind and is left
        // to the range check. That must report one problem, without a second one for the sum of
        // the list.
        const overrides::Scope broken({set(wounds + ":" + glancingChance + "=7")});
        std::vector<std::string> lines;
        for (const auto& p : content_check::checkContent("assets")) lines.push_back(content_check::describe(p));
        ASSERT_EQ(lines.size(), 1u) << boost::join(lines, "\n");
        EXPECT_TRUE(mentions(lines[0], {wounds, glancingChance, "outside [0, 1]"})) << lines[0];
    }
    EXPECT_EQ(sim::contentHash("assets"), plainHash) << "no override, the hash of the files alone";
    EXPECT_EQ(init::readJSONFile("assets/" + wounds), shipped(wounds));
    init::setAssetsDirectory(before);
}

TEST(ContentOverrides, TheBuildsGlyphAtlasIsNamedByItsPlaceInTheTree) {
    const auto mappings = init::graphicsFile("assets", "cp437_mappings.json");
    ASSERT_EQ(mappings, init::generatedGraphicsDirectory() + "/cp437_mappings.json") << "the shipped tree holds none";
    EXPECT_EQ(overrides::relativeTo("assets", mappings), "graphics/cp437_mappings.json");
    EXPECT_EQ(overrides::relativeTo("assets", "assets/graphics/cp437_mappings.json"), "graphics/cp437_mappings.json");
    const std::string plainHash = sim::contentHash("assets");
    const overrides::Scope scope({set("graphics/cp437_mappings.json:/65/codepoint_UTF16=\"263A\"")});
    EXPECT_EQ(init::readJSONFile(mappings).at(65).at("codepoint_UTF16"), "263A");
    EXPECT_NE(sim::contentHash("assets"), plainHash);
    EXPECT_TRUE(overrides::problems("assets").empty()) << boost::join(overrides::problems("assets"), "\n");
}

TEST(ContentOverrides, ProblemsNameTheOptionTheFileAndThePointer) {
    // A colour that a tile uses, renamed: the fault shows in another file than the override's.
    const json tiles = shipped("raws/en/environment.json");
    const json colours = shipped("raws/en/colors.json");
    const std::string used = boost::to_upper_copy(tiles[0].at("fg_color").get<std::string>());
    std::size_t index = 0;
    while (index < colours.size() && boost::to_upper_copy(colours[index].at("name").get<std::string>()) != used) ++index;
    ASSERT_LT(index, colours.size());
    const std::string renamed = "raws/en/colors.json:/" + std::to_string(index) + "/name=\"NO SUCH COLOUR\"";

    struct Case {
        std::vector<std::string> sets;
        std::vector<std::vector<std::string>> faults;  // words each message holds, in order
    };
    const std::vector<Case> cases{
        {{wounds + ":" + glancingChance + "=0.1", "raws/en/name_gen.json:/start_syllables_first=[\"Zz\"]"}, {}},
        {{"raws/en/nothing.json:/a=1"}, {{"--set raws/en/nothing.json:/a=1", "is not a content file"}}},
        {{"assets/" + wounds + ":" + glancingChance + "=0.1"}, {{"is not a content file"}}},
        {{wounds + ":/NO_SUCH_ACTION/woundTypes=[]"}, {{wounds, "/NO_SUCH_ACTION/woundTypes", "names nothing"}}},
        {{wounds + ":" + glancingChance + "=\"high\""}, {{wounds, glancingChance, "holds a number"}}},
        {{wounds + ":" + glancingChance + "=-0.5"}, {{"--set " + wounds + ":" + glancingChance, "outside [0, 1]"}}},
        // The chances of one roll add up past 1: reported at the list, blamed on the override inside it.
        {{wounds + ":" + glancingChance + "=0.9"}, {{"--set " + wounds + ":" + glancingChance, "/woundTypes"}}},
        {{renamed}, {{"--set " + renamed, "environment.json", "NO SUCH COLOUR"}}},
        // The rules file is not shipped: its overrides apply to the built-in rules.
        {{rules + ":/baseCounterChance=0.25"}, {}},
        {{rules + ":/baseCounterChanse=0.25"}, {{rules, "/baseCounterChanse", "names nothing"}}},
        {{rules + ":/maxBloodLoss=\"lots\""}, {{rules, "/maxBloodLoss", "holds a number"}}},
        {{rules + ":/baseCounterChance=1.5"}, {{"--set " + rules + ":/baseCounterChance", "outside [0, 1]"}}},
        // The build's glyph atlas, which the shipped tree does not hold, is content under its place in the tree.
        {{"graphics/cp437_mappings.json:/1/sprite_number=\"one\""},
         {{"graphics/cp437_mappings.json", "/1/sprite_number", "holds a number"}}},
        {{"raws/en/nothing.json:/a=1", wounds + ":/NONE=1"},
         {{"raws/en/nothing.json", "is not a content file"}, {wounds, "/NONE", "names nothing"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(boost::join(c.sets, " "));
        std::vector<overrides::Override> list;
        for (const auto& text : c.sets) list.push_back(set(text));
        const overrides::Scope scope(list);
        const auto messages = overrides::problems("assets");
        ASSERT_GE(messages.size(), c.faults.size()) << boost::join(messages, "\n");
        if (c.faults.empty()) {
            EXPECT_TRUE(messages.empty()) << boost::join(messages, "\n");
        }
        for (std::size_t i = 0; i < c.faults.size(); ++i) EXPECT_TRUE(mentions(messages[i], c.faults[i])) << messages[i];
    }
    EXPECT_TRUE(overrides::problems("assets").empty()) << "no overrides, nothing to say";
    const overrides::Scope scope({set("raws/en/nothing.json:/a=1")});
    EXPECT_TRUE(overrides::problems("no-such-assets").empty()) << "loading the missing tree says what is wrong";
}

}  // namespace
