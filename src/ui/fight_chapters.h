// Fights as chapters of the message log: who fought whom, from when, with how many
// exchanges, and the header and summary lines that open and close each one.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

namespace gui::chapters {

struct Fighter {
    entt::entity entity = entt::null;
    std::string name;
};

struct Fight {
    int number = 0;
    Fighter first;   // who started it
    Fighter second;
    double startSeconds = 0;  // simulated
    int exchanges = 0;
    bool over = false;
    std::size_t headerEntry = 0;  // index of the header line in the log
};

struct Book {
    std::vector<Fight> fights;
};

// "Fight 2: Ana Holt against Bo Rask"
std::string headerLine(const Fight& fight);
// "Bo Rask died of blood loss after 1 min 17 s, 38 exchanges"
std::string summaryLine(const std::string& name, const std::string& cause, double seconds, int exchanges);
// "45 s", "1 min 17 s", "2 h 0 min 5 s"; whole seconds, rounded down.
std::string formatDuration(double seconds);

// The fight still going on between the two, in either order, or null.
Fight* openFightBetween(Book& book, entt::entity a, entt::entity b);
// Opens a chapter unless the two are already fighting (a chase ends in a fresh start event);
// returns the new fight.
Fight* startFight(Book& book, const Fighter& initiator, const Fighter& target, double now, std::size_t headerEntry);
// One exchange between the two, counted in their open fight if they have one.
void countExchange(Book& book, entt::entity attacker, entt::entity defender);
// Closes every open fight of a dead creature: one summary line for each.
std::vector<std::string> endFights(Book& book, entt::entity dead, const std::string& cause, double now);

}  // namespace gui::chapters
