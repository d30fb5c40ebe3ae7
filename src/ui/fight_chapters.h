// Fights as chapters of the message log: who set upon whom, from when, with how many
// exchanges, and the lines that open, join and close each one. Several fighters on one
// opponent make one chapter, a melee.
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
    std::vector<Fighter> attackers;     // in the order they came; the first started it
    Fighter target;                     // the one they all fight
    std::vector<entt::entity> fallen;   // attackers who died while it went on
    std::vector<Fighter> diedLater;     // those who came out of it alive and died of their wounds after
    double startSeconds = 0;            // simulated
    double endSeconds = 0;
    int exchanges = 0;
    bool over = false;
    std::size_t headerEntry = 0;  // index of the header line in the log
};

struct Book {
    std::vector<Fight> fights;
};

// "Fight 2: Ana Holt against Bo Rask", or once others joined "Melee 2: Ana Holt, Cy Dun and
// Dee Fen against Bo Rask".
std::string headerLine(const Fight& fight);
// The Fights list's row: the header, and who died of their wounds after it ended.
std::string listLine(const Fight& fight);
// "Cy Dun joins the fight against Bo Rask"
std::string joinLine(const std::string& joiner, const Fight& fight);
// "Bo Rask died of blood loss after 1 min 17 s, 38 exchanges"
std::string summaryLine(const std::string& name, const std::string& cause, double seconds, int exchanges);
// "45 s", "1 min 17 s", "2 h 0 min 5 s"; whole seconds, rounded down.
std::string formatDuration(double seconds);

// The open fight in which one of the two fights the other, in either order, or null.
Fight* openFightBetween(Book& book, entt::entity a, entt::entity b);

struct Start {
    Fight* fight = nullptr;  // null: the two already fight each other (a chase ends in a fresh start)
    bool joined = false;     // true: `joiner` came into an open fight; false: a new chapter
    Fighter joiner;
};
// A combat start: a new chapter, unless one of the two is already at the centre of an open
// fight (the one set upon, or the lone attacker of a one-on-one), which the other then joins.
Start startFight(Book& book, const Fighter& initiator, const Fighter& target, double now, std::size_t headerEntry);
// One exchange between the two, counted in their open fight if they have one.
void countExchange(Book& book, entt::entity attacker, entt::entity defender);
// A death ends the fights it was the target of, and those it leaves without a standing
// attacker: one summary line for each fight it ends.
std::vector<std::string> endFights(Book& book, entt::entity dead, const std::string& cause, double now);
// A death that ends no open fight: the last ended fight the creature came out of alive keeps
// it; "Fight 1: Ana Holt won, and later died of wounds, 1 min 40 s after". Empty when the
// creature fought in none.
std::string diedLater(Book& book, entt::entity dead, double now);
// Ends every open fight without a line (the fighters have left the world).
void closeAll(Book& book);

}  // namespace gui::chapters
