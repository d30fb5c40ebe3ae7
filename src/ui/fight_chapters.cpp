/*
 * Keeps a book of fights and words the lines about them. startFight brings a newcomer into an open
 * fight or appends a new one; countExchange and endFights act on fights that are not yet over, and
 * diedLater looks back for one the creature came out of. Fights are appended here and not removed,
 * so a fight's number is its position plus one. The Fight pointers handed out point into the
 * book's vector, so they must not be kept across a later startFight, which may move its elements.
 */
#include "ui/fight_chapters.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include <fmt/format.h>

namespace gui::chapters {
namespace {

bool listed(const std::vector<entt::entity>& list, entt::entity e) {
    return std::find(list.begin(), list.end(), e) != list.end();
}

// A dead attacker stays in `attackers`, so that the header still names it; only `fallen` tells who
// no longer stands.
bool isStandingAttacker(const Fight& fight, entt::entity e) {
    return !listed(fight.fallen, e) && std::any_of(fight.attackers.begin(), fight.attackers.end(),
                                                   [e](const Fighter& attacker) { return attacker.entity == e; });
}

std::size_t standingAttackers(const Fight& fight) {
    return static_cast<std::size_t>(std::count_if(fight.attackers.begin(), fight.attackers.end(), [&](const Fighter& a) {
        return !listed(fight.fallen, a.entity);
    }));
}

// "Ana", "Ana and Bo", "Ana, Bo and Cy"
std::string names(const std::vector<Fighter>& fighters) {
    std::string text;
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        if (i > 0) text += i + 1 == fighters.size() ? " and " : ", ";
        text += fighters[i].name;
    }
    return text;
}

const char* kindOf(const Fight& fight) { return fight.attackers.size() > 1 ? "Melee" : "Fight"; }

// Takes the first match in book order and passes over ended fights, whatever `wanted` says of
// them.
Fight* openFight(Book& book, const std::function<bool(const Fight&)>& wanted) {
    for (auto& fight : book.fights) {
        if (!fight.over && wanted(fight)) return &fight;
    }
    return nullptr;
}

// A one-on-one seen from its other side, so that its attacker becomes the one set upon.
void turnAround(Fight& fight) { std::swap(fight.attackers.front(), fight.target); }

Start join(Fight& fight, const Fighter& joiner) {
    // Added at the back, so the front stays the one who came first.
    fight.attackers.push_back(joiner);
    return {&fight, true, joiner};
}

// The fight the joiner comes into when `centre` is already at the heart of one.
Fight* fightAround(Book& book, entt::entity centre) {
    if (auto* fight = openFight(book, [centre](const Fight& f) { return f.target.entity == centre; })) return fight;
    // With nobody set upon `centre`, a one-on-one it leads can be turned round. If Ana fights Bo
    // and Cy then attacks Ana, the fight becomes Bo against Ana and Cy joins Bo's side. This
    // changes the fight at once, so a caller should go on to add the joiner.
    auto* duel = openFight(book, [centre](const Fight& f) {
        return f.attackers.size() == 1 && f.attackers.front().entity == centre && f.fallen.empty();
    });
    if (duel) turnAround(*duel);
    return duel;
}

}  // namespace

std::string headerLine(const Fight& fight) {
    return fmt::format("{} {}: {} against {}", kindOf(fight), fight.number, names(fight.attackers), fight.target.name);
}

std::string listLine(const Fight& fight) {
    if (fight.diedLater.empty()) return headerLine(fight);
    return fmt::format("{} ({} later died of wounds)", headerLine(fight), names(fight.diedLater));
}

std::string joinLine(const std::string& joiner, const Fight& fight) {
    return fmt::format("{} joins the fight against {}", joiner, fight.target.name);
}

std::string formatDuration(double seconds) {
    // A negative time counts as 0, and 59.9 gives "59 s". For 7205 seconds, hours are 2, minutes
    // 120 % 60 = 0 and the rest 5.
    const auto total = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
    const auto hours = total / 3600;
    const auto minutes = total / 60 % 60;
    const auto rest = total % 60;
    if (hours > 0) return fmt::format("{} h {} min {} s", hours, minutes, rest);
    if (minutes > 0) return fmt::format("{} min {} s", minutes, rest);
    return fmt::format("{} s", rest);
}

std::string summaryLine(const std::string& name, const std::string& cause, double seconds, int exchanges) {
    return fmt::format("{} died of {} after {}, {} exchange{}", name, cause, formatDuration(seconds), exchanges,
                       exchanges == 1 ? "" : "s");
}

Fight* openFightBetween(Book& book, entt::entity a, entt::entity b) {
    return openFight(book, [a, b](const Fight& f) {
        // Two attackers of the same target do not count as fighting each other, and a fallen
        // attacker matches no one.
        return (f.target.entity == a && isStandingAttacker(f, b)) || (f.target.entity == b && isStandingAttacker(f, a));
    });
}

Start startFight(Book& book, const Fighter& initiator, const Fighter& target, double now, std::size_t headerEntry) {
    if (openFightBetween(book, initiator.entity, target.entity)) return {};
    // The target's fight is tried before the initiator's. If Ana fights Bo and Bo then starts on
    // Cy, the second look finds the fight around Bo, and Cy joins Ana against him. An attacker in
    // a melee is not its centre, so when it starts on an outsider a separate fight opens.
    if (auto* fight = fightAround(book, target.entity)) return join(*fight, initiator);
    if (auto* fight = fightAround(book, initiator.entity)) return join(*fight, target);
    Fight fight;
    fight.number = static_cast<int>(book.fights.size()) + 1;
    fight.attackers = {initiator};
    fight.target = target;
    fight.startSeconds = now;
    fight.headerEntry = headerEntry;
    book.fights.push_back(fight);
    return {&book.fights.back(), false, {}};
}

void countExchange(Book& book, entt::entity attacker, entt::entity defender) {
    if (auto* fight = openFightBetween(book, attacker, defender)) ++fight->exchanges;
}

std::vector<std::string> endFights(Book& book, entt::entity dead, const std::string& cause, double now) {
    std::vector<std::string> summaries;
    // A creature can be in several open fights at once, so the loop goes through the whole book.
    for (auto& fight : book.fights) {
        if (fight.over) continue;
        std::string name;
        if (fight.target.entity == dead) {
            name = fight.target.name;
        } else if (isStandingAttacker(fight, dead)) {
            // Recorded before the count below, which must already leave the dead one out. With
            // three attackers, the first two deaths only add to `fallen`; the third ends the fight
            // and gives the summary its name.
            fight.fallen.push_back(dead);
            if (standingAttackers(fight) > 0) continue;
            name = std::find_if(fight.attackers.begin(), fight.attackers.end(), [dead](const Fighter& a) {
                       return a.entity == dead;
                   })->name;
        } else {
            continue;
        }
        fight.over = true;
        fight.endSeconds = now;
        summaries.push_back(summaryLine(name, cause, now - fight.startSeconds, fight.exchanges));
    }
    return summaries;
}

std::string diedLater(Book& book, entt::entity dead, double now) {
    const auto tookPart = [dead](const Fight& f) { return f.target.entity == dead || isStandingAttacker(f, dead); };
    // Searched from the back to find the latest fight. If that one is still open the answer is
    // empty, and earlier ones are not tried.
    const auto last = std::find_if(book.fights.rbegin(), book.fights.rend(), tookPart);
    if (last == book.fights.rend() || !last->over) return {};
    // The attacker search needs no check against end(): tookPart held and the target is someone
    // else, so the creature is among the attackers.
    const auto& who = last->target.entity == dead ? last->target
                                                  : *std::find_if(last->attackers.begin(), last->attackers.end(),
                                                                  [dead](const Fighter& a) { return a.entity == dead; });
    last->diedLater.push_back(who);
    return fmt::format("{} {}: {} won, and later died of wounds, {} after", kindOf(*last), last->number, who.name,
                       formatDuration(now - last->endSeconds));
}

void closeAll(Book& book) {
    for (auto& fight : book.fights) fight.over = true;
}

}  // namespace gui::chapters
