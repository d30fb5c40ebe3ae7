/*
 * Feeds combat events into fightBook and puts the resulting lines in the message log in gold. A
 * change to the fighting state opens or joins a chapter, a combat event raises its exchange count,
 * and a death ends chapters or is noted on one that has already ended. Starts and deaths read the
 * same simulation clock, so durations are differences between its values.
 */
#include "ui/fight_log.h"

#include "core/components.h"
#include "services/events.h"
#include "services/time_system.h"
#include "ui/message_log.h"
#include "world/world_state.h"

namespace gui {

chapters::Book fightBook;

namespace {

// Blood loss is the only way a creature dies today.
constexpr const char* deathCause = "blood loss";

std::string gold(const std::string& text) { return "[color:255:215:0]" + text + "[/color]"; }

// The name is copied into the book, so later lines can use it without looking the entity up again.
chapters::Fighter fighter(entt::entity e) {
    const auto* info = registry.try_get<InfoComponent>(e);
    return {e, info ? info->name : std::string("someone")};
}

void onCombatStart(const event::TriggerStateChangeEvent& e) {
    if (e.state != WorkerState::FIGHTING) return;
    // The log's size is read before the header line is appended, so it is the index of the next
    // entry.
    const auto start = chapters::startFight(fightBook, fighter(e.initiatorEntity), fighter(e.targetEntity),
                                            timeSystem.totalElapsedSeconds, textLog.size());
    if (!start.fight) return;
    const auto line = start.joined ? chapters::joinLine(start.joiner.name, *start.fight) : chapters::headerLine(*start.fight);
    appendToLog(gold(line), true);
}

void onExchange(const event::CombatEvent& e) { chapters::countExchange(fightBook, e.attacker, e.defender); }

void onDeath(const event::CreatureDiedEvent& e) {
    const auto now = timeSystem.totalElapsedSeconds;
    auto lines = chapters::endFights(fightBook, e.creature, deathCause, now);
    // Asked only when endFights closed nothing; an empty answer is dropped by the loop below.
    if (lines.empty()) lines.push_back(chapters::diedLater(fightBook, e.creature, now));
    for (const auto& line : lines) {
        if (!line.empty()) appendToLog(gold(line), true);
    }
}

}  // namespace

void connectFightChapters() {
    event::dispatcher.sink<event::TriggerStateChangeEvent>().connect<&onCombatStart>();
    event::dispatcher.sink<event::CombatEvent>().connect<&onExchange>();
    event::dispatcher.sink<event::CreatureDiedEvent>().connect<&onDeath>();
}

}  // namespace gui
