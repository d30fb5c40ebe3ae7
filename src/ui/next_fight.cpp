#include "ui/next_fight.h"

#include <memory>
#include <random>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "content/content.h"
#include "content/json_numbers.h"
#include "content/world_settings.h"
#include "core/components.h"
#include "services/random.h"
#include "services/time_system.h"
#include "sim/replay.h"
#include "sim/replay_session.h"
#include "sim/saved_world.h"
#include "ui/fight_log.h"
#include "ui/game_gui.h"
#include "ui/message_log.h"
#include "ui/tweening.h"
#include "ui/view_state.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace next_fight {
namespace {

std::unique_ptr<sim::SavedWorld> prepared;
bool caveKept = false;
bool restartOn = false;
// The arena fight now on (its run's seed and its place in the run), none for the first; and the
// first's seed and generator as it began.
struct ArenaFight {
    std::uint32_t runSeed;
    int index;
};
std::optional<ArenaFight> currentFight;
std::uint32_t firstSeed = 0;
std::mt19937 firstFightGenerator;

// To the console and, dimmed, to the message log, so a saved log keeps the seeds too.
void tell(const std::string& text) {
    spdlog::info("{}", text);
    gui::appendToLog("[color:160:160:160]" + text + "[/color]", true);
}

// A dead creature that cannot attack does not count, so its death alone never makes the next fight
// available.
bool aFighterHasDied() {
    for (const auto creature : registry.view<CombatantComponent>()) {
        const auto& combatant = registry.get<CombatantComponent>(creature);
        if (combatant.canAttack && combatant.isDead) return true;
    }
    return false;
}

// The calendar runs on through the fights; the prepared world's clock would turn it back.
struct Clocks {
    GameWorldTime date;
    float elapsedSeconds;
    unsigned int elapsedTicks;
    double totalElapsedSeconds;
};

Clocks readClocks() {
    // Filled by position, so this order must match the fields of Clocks.
    return {gameTime, timeSystem.currentElapsedSeconds, timeSystem.currentElapsedTicks, timeSystem.totalElapsedSeconds};
}

void putBack(const Clocks& clocks) {
    gameTime = clocks.date;
    timeSystem.currentElapsedSeconds = clocks.elapsedSeconds;
    timeSystem.currentElapsedTicks = clocks.elapsedTicks;
    timeSystem.totalElapsedSeconds = clocks.totalElapsedSeconds;
}

// The newcomers are made with the handles of those leaving: their body windows close.
void closeFightersWindows() {
    for (auto& [creature, open] : gui::isEntityStatsWindowOpen) {
        // The map can still hold handles of destroyed entities, and EnTT does not allow try_get on
        // those, hence the valid() test first. Windows of creatures that cannot attack stay open.
        const auto* combatant = registry.valid(creature) ? registry.try_get<CombatantComponent>(creature) : nullptr;
        if (combatant != nullptr && combatant->canAttack) open = false;
    }
}

// Clears the world back to the prepared one, keeping the calendar and the pause, and lets
// `populate` bring the fighters of `whatBegins`.
template <typename Populate>
void beginAgain(const std::string& whatBegins, Populate populate) {
    const auto clocks = readClocks();
    const bool paused = game::isPaused;
    closeFightersWindows();
    gui::closeFightChapters(whatBegins);
    prepared->restore();
    putBack(clocks);
    populate();
    game::isPaused = paused;
    tweening::restartGlideFrom(game::tweenedCameraLocationEntity, camera.target);
}

}  // namespace

void keepPreparedWorld() {
    prepared = std::make_unique<sim::SavedWorld>();
    currentFight.reset();
    firstFightGenerator = rng::generator();
    caveKept = init::readWorldSettings(configJSON).generator == init::WorldGenerator::CAVES;
    firstSeed = init::wholeNumber<std::uint32_t>(configJSON.at("seed"));
    tell(caveKept ? fmt::format("First round: seed {} of config.json. {}.", firstSeed, offer())
                : fmt::format("First fight: seed {} of config.json. {}.", firstSeed, offer()));
}

void forgetPreparedWorld() {
    prepared.reset();
    currentFight.reset();
}

bool available() { return prepared != nullptr && !sim::activeReplay() && aFighterHasDied(); }

bool inCave() { return caveKept; }

std::string offer() {
    // Tested before the cave, so a replay gives this answer in either kind of world.
    if (sim::activeReplay()) return "N (the next fight) is off while a replay plays its one recorded fight";
    if (caveKept) return "N starts the next round once a fighter has died";
    return "N starts the next fight once one has ended";
}

void enableRestart(bool enabled) { restartOn = enabled; }

bool restartEnabled() { return restartOn; }

std::string restartOffer() {
    if (!restartOn) return {};
    if (sim::activeReplay()) return "R (this fight again) is off while a replay plays";
    return caveKept ? "R starts this round again from its seed" : "R starts this fight again from its seed";
}

bool restart() {
    if (prepared == nullptr || sim::activeReplay()) {
        spdlog::info("{} (no fight to start again)", restartOffer());
        return false;
    }
    const auto fight = currentFight;
    beginAgain(caveKept ? "the same round from its seed" : "the same fight from its seed", [fight] {
        if (fight) {
            sim::startFight(fight->runSeed, fight->index, 0, 0);
        } else {
            rng::generator() = firstFightGenerator;
            game::init();
        }
    });
    const char* what = caveKept ? "Round" : "Fight";
    const auto from = !fight               ? fmt::format("seed {} of config.json", firstSeed)
                      : fight->index == 0 ? fmt::format("seed {}", fight->runSeed)
                                          : fmt::format("fight {} of seed {}", fight->index, fight->runSeed);
    tell(fmt::format("{} again: {}, on the content as it is now", what, from));
    return true;
}

bool playArenaFight(std::uint32_t runSeed, int index, const std::string& why) {
    if (prepared == nullptr || caveKept || sim::activeReplay()) {
        spdlog::info("Fight {} of seed {} is not played here: {}", index, runSeed,
                     caveKept ? "the arena builds a cave of its own" : "no cavern is kept, or a replay plays");
        return false;
    }
    beginAgain(why, [runSeed, index] { sim::startFight(runSeed, index, 0, 0); });
    currentFight = ArenaFight{runSeed, index};
    tell(fmt::format("Fight {} of seed {}: {}, on the content as it is now", index, runSeed, why));
    return true;
}

std::string arenaCommand(std::uint32_t seed) {
    return fmt::format("kelvaro-arena --fights 1 --seed {} --save-fight 0 FILE", seed);
}

std::optional<std::uint32_t> start() {
    if (!available()) {
        spdlog::info("{} (nobody has died yet, or a replay plays)", offer());
        return std::nullopt;
    }
    const auto seed = static_cast<std::uint32_t>(rng::generator()());
    beginAgain(caveKept ? "the next round" : "the next fight", [seed] { sim::startFight(seed, 0, 0, 0); });
    currentFight = ArenaFight{seed, 0};
    // The arena builds its own cave from its own seed, so a round of this cave cannot be saved there.
    tell(caveKept ? fmt::format("Next round: seed {}; new fighters on the floor of the largest cave", seed)
                : fmt::format("Next fight: seed {} ({})", seed, arenaCommand(seed)));
    return seed;
}

}  // namespace next_fight
