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

const Fighter* attackerOf(const Fight& fight, entt::entity e) {
    const auto found = std::find_if(fight.attackers.begin(), fight.attackers.end(),
                                    [e](const Fighter& attacker) { return attacker.entity == e; });
    return found == fight.attackers.end() ? nullptr : &*found;
}

bool isStandingAttacker(const Fight& fight, entt::entity e) { return attackerOf(fight, e) && !listed(fight.fallen, e); }

// In it alive: the one set upon, or an attacker who has not fallen.
bool standsIn(const Fight& fight, entt::entity e) { return fight.target.entity == e || isStandingAttacker(fight, e); }

std::vector<Fighter> standingAttackers(const Fight& fight) {
    std::vector<Fighter> standing;
    for (const auto& attacker : fight.attackers) {
        if (!listed(fight.fallen, attacker.entity)) standing.push_back(attacker);
    }
    return standing;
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

// "Fight 3", "Melee 3": how every line of a chapter begins.
std::string title(const Fight& fight) {
    return fmt::format("{} {}", fight.attackers.size() > 1 ? "Melee" : "Fight", fight.number);
}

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

// Those `e` fought in the fight: the attackers when it was set upon, else the one set upon.
std::vector<Fighter> opponentsOf(const Fight& fight, entt::entity e) {
    if (fight.target.entity == e) return fight.attackers;
    if (attackerOf(fight, e)) return {fight.target};
    return {};
}

std::ptrdiff_t woundingFight(const Book& book, entt::entity dead, const WoundsBy& wounds) {
    std::ptrdiff_t best = -1;
    int most = 0;
    for (std::size_t i = 0; i < book.fights.size(); ++i) {
        if (book.fights[i].gone) continue;
        int dealt = 0;
        for (const auto& opponent : opponentsOf(book.fights[i], dead)) {
            if (const auto found = wounds.find(opponent.entity); found != wounds.end()) dealt += found->second;
        }
        if (dealt > 0 && dealt >= most) {
            most = dealt;
            best = static_cast<std::ptrdiff_t>(i);
        }
    }
    return best;
}

// The last fight over in which the creature stood to the end.
std::ptrdiff_t lastSurvived(const Book& book, entt::entity creature) {
    for (auto i = static_cast<std::ptrdiff_t>(book.fights.size()) - 1; i >= 0; --i) {
        const auto& fight = book.fights[static_cast<std::size_t>(i)];
        if (!fight.gone && fight.over && standsIn(fight, creature)) return i;
    }
    return -1;
}

std::string tally(double seconds, int exchanges) {
    return fmt::format("{}, {} exchange{}", formatDuration(seconds), exchanges, exchanges == 1 ? "" : "s");
}

void end(Fight& fight, double now, const std::string& line) {
    fight.over = true;
    fight.endSeconds = now;
    fight.told.push_back(line);
}

// What the death of `dead` says in an open fight it stood in; empty when it stood in none.
std::string deathIn(Fight& fight, const Fighter& dead, const std::string& causeWords, double now) {
    const auto lasted = now - fight.startSeconds;
    const auto won = [&](const std::vector<Fighter>& winners) {
        const auto line = fmt::format("{}: {} won; {} died of {} after {}", title(fight), names(winners), dead.name,
                                      causeWords, tally(lasted, fight.exchanges));
        end(fight, now, line);
        return line;
    };
    if (fight.target.entity == dead.entity) return won(standingAttackers(fight));
    fight.fallen.push_back(dead.entity);
    const auto standing = standingAttackers(fight);
    if (standing.empty()) return won({fight.target});
    const auto line = fmt::format("{}: {} died of {} after {}; {} {} on", title(fight), dead.name, causeWords,
                                  formatDuration(lasted), names(standing), standing.size() == 1 ? "fights" : "fight");
    fight.told.push_back(line);
    return line;
}

std::string laterDeath(Fight& fight, const Fighter& dead, double now) {
    const auto line = fmt::format("{}: {} won, and later died of wounds, {} after", title(fight), dead.name,
                                  formatDuration(now - fight.endSeconds));
    fight.told.push_back(line);
    return line;
}

Fighter fighterIn(const Fight& fight, entt::entity e) {
    if (fight.target.entity == e) return fight.target;
    const auto* attacker = attackerOf(fight, e);
    return attacker ? *attacker : Fighter{e, {}};
}

}  // namespace

std::string headerLine(const Fight& fight) {
    return fmt::format("{}: {} against {}", title(fight), names(fight.attackers), fight.target.name);
}

std::string listLine(const Fight& fight) {
    std::string text = headerLine(fight);
    for (const auto& line : fight.told) text += "\n" + line;
    return text;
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

Fight* countExchange(Book& book, entt::entity attacker, entt::entity defender) {
    auto* fight = openFightBetween(book, attacker, defender);
    if (fight) ++fight->exchanges;
    return fight;
}

const Fight* fightThatWounded(const Book& book, entt::entity dead, const WoundsBy& wounds) {
    const auto found = woundingFight(book, dead, wounds);
    return found < 0 ? nullptr : &book.fights[static_cast<std::size_t>(found)];
}

std::vector<std::string> recordDeath(Book& book, entt::entity dead, const WoundsBy& wounds, const std::string& cause,
                                     double now) {
    const auto wounding = woundingFight(book, dead, wounds);
    std::vector<std::string> lines;
    bool toldWhereWounded = false;
    for (std::size_t i = 0; i < book.fights.size(); ++i) {
        auto& fight = book.fights[i];
        if (fight.over || !standsIn(fight, dead)) continue;
        const bool woundedHere = wounding < 0 || static_cast<std::size_t>(wounding) == i;
        const auto causeWords =
            woundedHere ? cause
                        : fmt::format("{} from the wounds of {}", cause,
                                      title(book.fights[static_cast<std::size_t>(wounding)]));
        lines.push_back(deathIn(fight, fighterIn(fight, dead), causeWords, now));
        toldWhereWounded = toldWhereWounded || (wounding >= 0 && woundedHere);
    }
    if (toldWhereWounded) return lines;
    const auto keeper = wounding >= 0 ? wounding : (lines.empty() ? lastSurvived(book, dead) : -1);
    if (keeper < 0) return lines;
    auto& fight = book.fights[static_cast<std::size_t>(keeper)];
    if (fight.over && standsIn(fight, dead)) lines.push_back(laterDeath(fight, fighterIn(fight, dead), now));
    return lines;
}

std::vector<std::string> closeAll(Book& book, const std::string& whatBegins) {
    std::vector<std::string> lines;
    for (auto& fight : book.fights) {
        if (!fight.over) {
            const auto line = fmt::format("{}: not finished when {} began", title(fight), whatBegins);
            fight.over = true;
            fight.told.push_back(line);
            lines.push_back(line);
        }
        fight.gone = true;
    }
    return lines;
}

}  // namespace gui::chapters
