// Fights as chapters of the message log: who set upon whom, from when, with how many
// exchanges, and the lines that open, join and close each one. Several fighters on one
// opponent make one chapter, a melee. Every chapter ends with its outcome, and a death
// after the end is told in the chapter whose wounds caused it.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <kelvaro_ecs/ecs.hpp>

namespace gui::chapters {

struct Fighter {
    entt::entity entity = entt::null;
    std::string name;
};

// A tile, in columns and rows.
struct Spot {
    float x = 0;
    float y = 0;
};

struct Fight {
    int number = 0;
    std::vector<Fighter> attackers;     // in the order they came; the first started it
    Fighter target;                     // the one they all fight
    std::vector<entt::entity> fallen;   // attackers who died while it went on
    // What the log told of it after the header and the joins: falls, the outcome, later deaths.
    std::vector<std::string> told;
    std::optional<Spot> place;  // where it was fought, as last seen
    double startSeconds = 0;    // simulated
    double endSeconds = 0;
    int exchanges = 0;
    bool over = false;
    bool gone = false;  // its fighters have left the world; their handles may now name others
    std::size_t headerEntry = 0;  // index of the header line in the log
};

struct Book {
    std::vector<Fight> fights;
};

// "Fight 2: Ana Holt against Bo Rask", or once others joined "Melee 2: Ana Holt, Cy Dun and
// Dee Fen against Bo Rask".
std::string headerLine(const Fight& fight);
// The Fights list's row: the header, then on lines of their own what was told after it.
std::string listLine(const Fight& fight);
// "Cy Dun joins the fight against Bo Rask"
std::string joinLine(const std::string& joiner, const Fight& fight);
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
// One exchange between the two, counted in their open fight if they have one, which is returned.
Fight* countExchange(Book& book, entt::entity attacker, entt::entity defender);

// Open wounds a dying creature carries, by who dealt them.
using WoundsBy = std::map<entt::entity, int>;
// The fight whose opponents of `dead` dealt the most of its wounds (the later of two that dealt
// as many), or null when none of them did.
const Fight* fightThatWounded(const Book& book, entt::entity dead, const WoundsBy& wounds);

// A death. It ends the fights it was the target of and those it leaves without a standing
// attacker, each with its outcome ("Fight 1: Ana Holt won; Bo Rask died of blood loss after
// 1 min 17 s, 38 exchanges"); a melee attacker who falls while others stand gets a line of its
// own. When the wounds came from a fight already over, that chapter tells it ("Fight 1: Ana
// Holt won, and later died of wounds, 1 min 40 s after"), and a fight the death ends besides
// says whose wounds they were. Without wounds to go by, the last fight the creature came out of
// alive keeps a later death. Returns the lines in the order to log them; none for one who never fought.
std::vector<std::string> recordDeath(Book& book, entt::entity dead, const WoundsBy& wounds, const std::string& cause,
                                     double now);

// Every fight's fighters leave the world as `whatBegins` ("the next round") begins: each open
// fight ends with "Fight 3: not finished when the next round began", the lines returned.
std::vector<std::string> closeAll(Book& book, const std::string& whatBegins);

}  // namespace gui::chapters
