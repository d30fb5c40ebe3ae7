#include "ui/fight_log.h"

#include <spdlog/spdlog.h>

#include "core/components.h"
#include "core/components/wound_history.h"
#include "core/vocabulary_tables.h"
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

// A chapter's line goes into the message log, in gold, and to the console.
void tell(const std::string& line) {
    SPDLOG_INFO("{}", line);
    appendToLog(gold(line), true);
}

chapters::Fighter fighter(entt::entity e) {
    const auto* info = registry.try_get<InfoComponent>(e);
    return {e, info ? info->name.str() : std::string("someone")};
}

void seenAt(chapters::Fight& fight, entt::entity e) {
    if (const auto* at = registry.valid(e) ? registry.try_get<LocationComponent>(e) : nullptr) fight.place = {at->x, at->y};
}

void onCombatStart(const event::TriggerStateChangeEvent& e) {
    if (e.state != WorkerState::FIGHTING) return;
    const auto start = chapters::startFight(fightBook, fighter(e.initiatorEntity), fighter(e.targetEntity),
                                            timeSystem.totalElapsedSeconds, textLog.size());
    if (!start.fight) return;
    seenAt(*start.fight, start.fight->target.entity);
    const auto header = chapters::headerLine(*start.fight);
    if (!start.joined) {
        tell(header);
        return;
    }
    // The header names everyone in the fight, in the log as in the Fights window.
    replaceLogEntry(start.fight->headerEntry, gold(header));
    SPDLOG_INFO("{} (the chapter's heading now)", header);
    tell(chapters::joinLine(start.joiner.name, *start.fight));
}

void onExchange(const event::CombatEvent& e) {
    if (auto* fight = chapters::countExchange(fightBook, e.attacker, e.defender)) seenAt(*fight, e.defender);
}

// Blood loss kills: the open wounds say whose blows did it.
chapters::WoundsBy openWoundsBy(entt::entity creature) {
    chapters::WoundsBy wounds;
    const auto* history = registry.valid(creature) ? registry.try_get<WoundHistoryComponent>(creature) : nullptr;
    if (!history) return wounds;
    for (const auto& [part, causes] : history->causes) {
        for (const auto& cause : causes) {
            if (game::isOpenWound(cause.wound) && cause.attacker != entt::null) ++wounds[cause.attacker];
        }
    }
    return wounds;
}

void onDeath(const event::CreatureDiedEvent& e) {
    for (const auto& line : chapters::recordDeath(fightBook, e.creature, openWoundsBy(e.creature), deathCause,
                                                  timeSystem.totalElapsedSeconds)) {
        tell(line);
    }
}

}  // namespace

void connectFightChapters() {
    event::dispatcher.sink<event::TriggerStateChangeEvent>().connect<&onCombatStart>();
    event::dispatcher.sink<event::CombatEvent>().connect<&onExchange>();
    event::dispatcher.sink<event::CreatureDiedEvent>().connect<&onDeath>();
}

void closeFightChapters(const std::string& whatBegins) {
    for (const auto& line : chapters::closeAll(fightBook, whatBegins)) tell(line);
}

}  // namespace gui
