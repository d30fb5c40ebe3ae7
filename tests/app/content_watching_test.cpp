// Content watched while the game runs, from a save to the value the game uses: each table that
// holds a copy of content is read again when changed content is taken between two frames.
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <magic_enum/magic_enum.hpp>
#include <spdlog/spdlog.h>

#include "ai/ai_system.h"
#include "app/content_watching.h"
#include "combat/attack_resolution.h"
#include "content/colors.h"
#include "content/content.h"
#include "core/combat_rules.h"
#include "names/name_gen.h"
#include "services/synonyms.h"
#include "services/time_system.h"
#include "sim/simulation.h"
#include "support/assets_copy.h"
#include "support/headless_imgui.h"
#include "support/simulation_guard.h"
#include "ui/content_refusal.h"
#include "ui/game_gui.h"
#include "ui/gui_setup.h"
#include "ui/message_log.h"
#include "ui/next_fight.h"
#include "ui/workbench_window.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

struct Cache {
    const char* what;
    std::string file;
    std::function<void(json&)> change;
    std::function<std::string()> used;  // the value as the running game uses it
    std::string changed;
};

std::string colourChannel(float channel) { return std::to_string(std::lround(channel * 255)); }

std::string ticksAfter(double seconds) {
    timeSystem.currentElapsedSeconds = 0;
    timeSystem.currentElapsedTicks = 0;
    timeSystem.update(seconds);
    return std::to_string(timeSystem.currentElapsedTicks);
}

const Cache caches[] = {
    {"combat rule table", "raws/en/combat_attack_wounds_map.json",
     [](json& d) { d["STRIKE_ELBOW"]["woundTypes"] = json::array({{{"type", "OPEN_WOUND_PUNCTURE"}, {"chance", 1.0}}}); },
     [] { return std::string(magic_enum::enum_name(game::generateWoundForBodyPart("STRIKE_ELBOW", game::BodyPart::TORSO))); },
     "OPEN_WOUND_PUNCTURE"},
    {"combat rules, from a file the content had not held", "raws/en/combat_rules.json",
     [](json& d) { d["bloodLossRatePerOpenWound"] = 0.25; },
     [] { return std::to_string(game::combatRules.bloodLossRatePerOpenWound); }, std::to_string(0.25f)},
    {"synonyms", "raws/en/eng_synonyms.json", [](json& d) { d["blow"] = {"wallop"}; },
     [] { return util::getRandomSynonymFor("blow"); }, "wallop"},
    {"name syllables", "raws/en/name_gen.json",
     [](json& d) {
         d["start_syllables_first"] = {"zo"};
         d["middle_syllables_first"] = {"r"};
         d["end_syllables_first"] = {"a"};
         d["start_syllables_last"] = {"vel"};
         d["middle_syllables_last"] = {"l"};
         d["end_syllables_last"] = {"ix"};
     },
     [] { return name_gen::generateFullName(); }, "Zora Vellix"},
    {"colour table", "raws/en/colors.json",
     [](json& d) {
         for (auto& c : d) {
             if (c["name"] == "STEAM_LORDS_PALETTE_603b3a") c["r"] = "9";
         }
     },
     [] { return std::to_string(util::getColor("steam_lords_palette_603b3a").r); }, "9"},
    {"animations", "graphics/animations.json", [](json& d) { d["combatant_dead"]["frames"][0]["duration_seconds"] = 2.5; },
     [] { return std::to_string(animationsMap["combatant_dead"].animationList.at(0).second); }, std::to_string(2.5)},
    {"GUI style colours", "raws/en/colors.json",
     [](json& d) {
         for (auto& c : d) {
             if (c["name"] == "STEAM_LORDS_PALETTE_a0b9ba_LIGHT_BLUE_GREEN") c["r"] = "250";
         }
     },
     [] { return colourChannel(ImGui::GetStyle().Colors[ImGuiCol_Text].x); }, "250"},
    {"clock rates", "raws/en/time.json", [](json& d) { d["tick_in_seconds"] = 0.25; }, [] { return ticksAfter(0.3); },
     "1"},
    {"behaviour-tree tick", "config.json", [](json& d) { d["global_tick_settings"]["ai_tick_rate_seconds"] = 0.125; },
     [] { return std::to_string(ai_system::aiUpdateTickInSeconds); }, std::to_string(0.125f)},
    {"tooltip style", "config.json", [](json& d) { d["gui"] = {{"tooltip", "words"}}; },
     [] { return std::string(magic_enum::enum_name(gui::tooltipStyle)); }, "WORDS"},
    {"muscle rank names", "raws/en/levels.json", [](json& d) { d["muscle"][0]["str"] = "Puny"; },
     [] { return util::getMuscleRankName(0); }, "Puny"},
};

class ContentWatching : public ::testing::Test {
protected:
    ContentWatching() {
        level_ = spdlog::get_level();
        spdlog::set_level(spdlog::level::off);
    }
    ~ContentWatching() override {
        live::stopWatching();
        gui::content_refusal::clear();
        gui::workbench::hide();
        gui::tooltipStyle = init::TooltipStyle::LISTING;
        spdlog::set_level(level_);
    }

    // The game as start-up leaves it: the copy's content loaded, the GUI styled from it;
    // `whileLoading` saves what is saved before the watching begins.
    void startGame(const std::function<void()>& whileLoading = [] {}) {
        sim::initSimulation(copy_.root().string(), 1);
        whileLoading();
        gui::applyStyle(ImGui::GetStyle());
        ai_system::init();
        gui::tooltipStyle = init::TooltipStyle::LISTING;
        live::startWatchingIfAsked(true);
    }

    // Frames go by, each taking what the watcher decided, until `done` or the deadline, which is
    // generous: the Workbench's comparison runs niced, behind whatever else the machine runs.
    static bool framesUntil(const std::function<bool()>& done) {
        const auto until = std::chrono::steady_clock::now() + 180s;
        while (std::chrono::steady_clock::now() < until) {
            live::takeDecisions();
            if (done()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    testsupport::SimulationGuard guard_;
    testsupport::HeadlessImGui imgui_;
    testsupport::AssetsCopy copy_;

private:
    spdlog::level::level_enum level_ = spdlog::level::info;
};

TEST_F(ContentWatching, EverySwappedValueIsTheOneTheGameUses) {
    startGame();
    ASSERT_TRUE(live::watching());
    for (const auto& cache : caches) {
        ASSERT_NE(cache.used(), cache.changed) << cache.what << ": the shipped content gives another value";
        copy_.edit(cache.file, cache.change);
        std::string used;
        EXPECT_TRUE(framesUntil([&] { return (used = cache.used()) == cache.changed; }))
            << cache.what << " still gives " << used << " after its change was saved";
    }
}

TEST_F(ContentWatching, ARefusedChangeKeepsTheContentTheGameHadAndOpensTheWindowUntilAGoodSave) {
    startGame();
    copy_.edit("raws/en/eng_synonyms.json", [](json& d) { d["attack"] = json::array(); });
    ASSERT_TRUE(framesUntil([] { return gui::content_refusal::showing(); }));
    EXPECT_THAT(gui::content_refusal::problems(),
                testing::ElementsAre(testing::EndsWith("raws/en/eng_synonyms.json: /attack: empty list")));
    EXPECT_THAT(gui::textLog.back().text, testing::StartsWith("content refused: 1 problem"));
    for (int draw = 0; draw < 20; ++draw) {
        EXPECT_NE(util::getRandomSynonymFor("attack"), "ERROR") << "the refused list never reached the game";
    }

    copy_.edit("raws/en/eng_synonyms.json", [](json& d) { d["attack"] = {"assault"}; });
    ASSERT_TRUE(framesUntil([] { return !gui::content_refusal::showing(); }));
    EXPECT_EQ(util::getRandomSynonymFor("attack"), "assault");
    EXPECT_EQ(gui::textLog.back().text,
              "content changed: 3 values in raws/en/eng_synonyms.json: /attack/1 \"onslaught\" → (none), /attack/2 "
              "\"offensive\" → (none), /attack/3 \"blow\" → (none)")
        << "told against the content last taken, the refused one left out";
}

// The Workbench compares a taken change with the files as they were before it, in the arena
// beside the program; a change saved while the game loaded has no files before it to compare with.
TEST_F(ContentWatching, EachTakenChangeIsComparedInTheWorkbenchWithTheFilesBeforeIt) {
    const std::string wounds = "raws/en/combat_attack_wounds_map.json";
    const auto graze = [&](double chance) {
        copy_.edit(wounds, [chance](json& d) { d["NORMAL_STRIKE_GLANCING_BLOW"]["woundTypes"][2]["chance"] = chance; });
    };
    const auto shownIn = [](gui::workbench::Phase phase) {
        return [phase] { return gui::workbench::shown() != nullptr && gui::workbench::shown()->phase == phase; };
    };
    startGame([&] { graze(0.4); });
    ASSERT_TRUE(framesUntil(shownIn(gui::workbench::Phase::FAILED)));
    EXPECT_THAT(gui::workbench::shown()->change, testing::HasSubstr("chance 0.25 → 0.4"));
    EXPECT_THAT(gui::workbench::shown()->failure, testing::HasSubstr("no content before the change to compare it with"));

    graze(0.5);
    ASSERT_TRUE(framesUntil(shownIn(gui::workbench::Phase::DECIDED)));
    const auto& view = *gui::workbench::shown();
    EXPECT_THAT(view.change, testing::HasSubstr("chance 0.4 → 0.5"));
    EXPECT_THAT(view.verdict.front(), testing::StartsWith("Sequential test of fight duration"));
    EXPECT_THAT(view.command, testing::HasSubstr("--seed 1337")) << "the fights of the configuration's seed";
    ASSERT_TRUE(view.moved);
    EXPECT_EQ(view.moved->runSeed, 1337u);
    EXPECT_THAT(gui::textLog.back().text, testing::HasSubstr("Workbench verdict "));
}

TEST_F(ContentWatching, WatchingIsOffUnlessAskedAndROnlyWhileWatched) {
    sim::initSimulation(copy_.root().string(), 1);
    live::startWatchingIfAsked(false);
    EXPECT_FALSE(live::watching());
    EXPECT_FALSE(next_fight::restartEnabled());
    EXPECT_EQ(next_fight::restartOffer(), "");

    copy_.edit("config.json", [](json& d) { d["watch_content"] = true; });
    sim::initSimulation(copy_.root().string(), 1);
    live::startWatchingIfAsked(false);
    EXPECT_TRUE(live::watching()) << "the setting in config.json asks for it too";
    EXPECT_TRUE(next_fight::restartEnabled());
}

}  // namespace
