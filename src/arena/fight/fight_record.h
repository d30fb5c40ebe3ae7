// What one arena fight did: how it ended, how long it took, and counts of the actions,
// wounds, inner damage, states, counters and fumbles seen in it. Records travel from the
// worker processes to the parent as one line of JSON each.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/vocabulary.h"

namespace arena {

enum class Outcome : int { SIDE_A_WINS = 0, SIDE_B_WINS, DRAW };
enum class EndCause : int { BLOOD_LOSS = 0, TIME_LIMIT };

struct FightRecord {
    int index = 0;
    std::uint32_t seed = 0;
    Outcome outcome = Outcome::DRAW;
    EndCause cause = EndCause::TIME_LIMIT;
    int frames = 0;  // simulated frames of the fixed step, from unpausing to the end
    int turns = 0;   // actions performed, both sides together
    int attacks = 0;
    int counters = 0;         // counters that worked: the blow was turned aside
    int counterFumbles = 0;   // counters that were drawn but fumbled
    int attackerFumbles = 0;  // skill, pain and blood fumbles together
    int slips = 0;            // the fumbles that were a slip on blood
    double bloodLossA = 0;
    double bloodLossB = 0;
    std::map<game::ActionEvent, int> actions;
    std::map<std::pair<game::BodyPart, game::WoundType>, int> wounds;
    std::map<game::BreakableBodyPart, int> innerDamage;
    std::map<game::CombatantState, int> statesEntered;
    // Added later, so a record without them reads them as none: the wounds each action dealt, and
    // the frames from the loser's death until the winner bled out too (0: it lived to the time limit).
    std::map<game::ActionEvent, int> woundsByAction;
    int winnerDeathFrames = 0;

    bool operator==(const FightRecord&) const = default;
};

// One line of JSON, enumerators by name; parseRecord throws on a malformed line.
std::string serializeRecord(const FightRecord& record);
FightRecord parseRecord(const std::string& line);

// The two readers parseRecord tries in turn: a scanner of the line as serializeRecord writes
// it (no document built: merges read millions), which gives up on anything else, and the JSON
// library, which reads any spelling of a record and words what is wrong with one. Both read
// numbers strictly (JSON's grammar, whole numbers in their field's range), so wherever the
// scanner reads a record the JSON library reads the same one.
std::optional<FightRecord> scanRecord(std::string_view line);
FightRecord readRecordJson(const std::string& line);

// The fight's index alone, for those that only pass a record on: found in a line as
// serializeRecord writes it, else read from the whole record (and refused as parseRecord refuses).
int recordIndex(const std::string& line);

[[nodiscard]] int totalWounds(const FightRecord& record);
[[nodiscard]] int totalInnerDamage(const FightRecord& record);

std::string outcomeName(Outcome outcome);
std::string causeName(EndCause cause);

}  // namespace arena
