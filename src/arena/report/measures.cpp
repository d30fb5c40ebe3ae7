#include "arena/report/measures.h"

#include <algorithm>
#include <limits>
#include <map>
#include <numeric>
#include <stdexcept>
#include <unordered_map>
#include <utility>

#include <magic_enum/magic_enum.hpp>

#include "arena/fight/fight.h"
#include "kelvaro_stats/estimates.h"

namespace arena {
namespace {

using Kind = MeasureKind;
using Unit = MeasureUnit;

constexpr double unbounded = std::numeric_limits<double>::infinity();

constexpr UnitRow unitRows[] = {
    {Unit::FRACTION, "", "", "a fraction, as in 0.05", 1, false, 0},
    {Unit::SECONDS, "s", " s", "seconds, as in 2s", unbounded, true, 3},
    {Unit::PER_FIGHT, "/fight", " a fight", "a count per fight, as in 3/fight", unbounded, false, 0},
    {Unit::PER_100, "/100", " per 100", "a rate per 100, as in 0.5/100", 100, false, 0},
};

constexpr std::pair<Family, const char*> familyNames[] = {
    {Family::OUTCOMES_AND_TOTALS, "outcomes and totals"},
    {Family::PARTS_OF_THE_TOTALS, "parts of the totals"},
    {Family::ACTIONS, "actions"},
    {Family::STATES_ENTERED, "states entered"},
};

double yes(bool fact) { return fact ? 1 : 0; }

template <typename Key>
double countOf(const std::map<Key, int>& counts, const Key& key) {
    const auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

// The outcomes and the totals of a fight, and the counts of its attacks.
std::vector<Measure> fightRows() {
    using F = Family;
    const auto endedBy = [](EndCause cause) { return "ended by " + causeName(cause) + " (share)"; };
    return {
        {.key = "duration_seconds", .label = "fight duration (s)", .shortName = "duration", .kind = Kind::MEAN,
         .unit = Unit::SECONDS, .csv = true, .value = [](const FightRecord& r) { return r.frames * frameSeconds; }},
        {.key = "wins_a", .label = "side A wins (share)", .shortName = "wins-a", .kind = Kind::SHARE,
         .unit = Unit::FRACTION, .value = [](const FightRecord& r) { return yes(r.outcome == Outcome::SIDE_A_WINS); }},
        {.key = "wins_b", .label = "side B wins (share)", .shortName = "wins-b", .kind = Kind::SHARE,
         .unit = Unit::FRACTION, .complement = true, .standIn = "wins_a",
         .value = [](const FightRecord& r) { return yes(r.outcome == Outcome::SIDE_B_WINS); }},
        {.key = "draws", .label = "draws (share)", .shortName = "draws", .kind = Kind::SHARE, .unit = Unit::FRACTION,
         .value = [](const FightRecord& r) { return yes(r.outcome == Outcome::DRAW); }},
        {.key = "ended_by_blood_loss", .label = endedBy(EndCause::BLOOD_LOSS), .kind = Kind::SHARE,
         .unit = Unit::FRACTION, .complement = true,
         .value = [](const FightRecord& r) { return yes(r.cause == EndCause::BLOOD_LOSS); }},
        {.key = "ended_by_time_limit", .label = endedBy(EndCause::TIME_LIMIT), .kind = Kind::SHARE,
         .family = F::PARTS_OF_THE_TOTALS, .unit = Unit::FRACTION,
         .value = [](const FightRecord& r) { return yes(r.cause == EndCause::TIME_LIMIT); }},
        {.key = "turns", .label = "turns per fight", .shortName = "turns", .kind = Kind::PER_FIGHT, .csv = true,
         .value = [](const FightRecord& r) { return r.turns; }},
        {.key = "attacks", .label = "attacks per fight", .shortName = "attacks", .kind = Kind::PER_FIGHT, .csv = true,
         .value = [](const FightRecord& r) { return r.attacks; }},
        {.key = "wounds", .label = "wounds per fight", .shortName = "wounds", .kind = Kind::PER_FIGHT, .csv = true,
         .value = [](const FightRecord& r) { return totalWounds(r); }},
        {.key = "inner_damage", .label = "inner damage per fight", .shortName = "inner-damage",
         .kind = Kind::PER_FIGHT, .csv = true, .value = [](const FightRecord& r) { return totalInnerDamage(r); }},
        {.key = "counters", .label = "counters that turned the blow aside per 100 attacks", .shortName = "counters",
         .kind = Kind::PER_100, .unit = Unit::PER_100, .exposure = "attacks", .csv = true,
         .value = [](const FightRecord& r) { return r.counters; }},
        {.key = "counter_fumbles", .label = "counters fumbled per 100 attacks", .kind = Kind::PER_100,
         .unit = Unit::PER_100, .exposure = "attacks", .csv = true,
         .value = [](const FightRecord& r) { return r.counterFumbles; }},
        {.key = "attacker_fumbles", .label = "attacker fumbles per 100 attacks", .shortName = "fumbles",
         .kind = Kind::PER_100, .unit = Unit::PER_100, .exposure = "attacks", .csv = true,
         .value = [](const FightRecord& r) { return r.attackerFumbles; }},
        {.key = "slips", .label = "slips on blood per 100 attacks", .kind = Kind::PER_100,
         .family = F::PARTS_OF_THE_TOTALS, .unit = Unit::PER_100, .exposure = "attacks", .csv = true,
         .value = [](const FightRecord& r) { return r.slips; }},
    };
}

template <typename Enum>
std::string nameOf(Enum value) {
    return std::string(magic_enum::enum_name(value));
}

// A row per entry of a vocabulary: the pattern's key and label with the entry's name.
template <typename Enum>
void addFamily(std::vector<Measure>& rows, const Measure& pattern, std::map<Enum, int> FightRecord::*counts) {
    for (const Enum entry : magic_enum::enum_values<Enum>()) {
        const std::string name = nameOf(entry);
        Measure m = pattern;
        m.key.append(".").append(name);
        m.label.append(name);
        m.value = [counts, entry](const FightRecord& r) { return countOf(r.*counts, entry); };
        rows.push_back(std::move(m));
    }
}

// Wounds go by body part and wound type: a row per pair.
void addWoundFamily(std::vector<Measure>& rows) {
    for (const auto part : magic_enum::enum_values<game::BodyPart>()) {
        for (const auto type : magic_enum::enum_values<game::WoundType>()) {
            rows.push_back({.key = "wounds." + nameOf(part) + "." + nameOf(type),
                            .label = "wounds per fight: " + nameOf(part) + " " + nameOf(type),
                            .kind = Kind::PER_FIGHT, .family = Family::PARTS_OF_THE_TOTALS,
                            .value = [key = std::pair{part, type}](const FightRecord& r) { return countOf(r.wounds, key); }});
        }
    }
}

// Wounds of each type, whatever part they struck.
void addWoundTypeFamily(std::vector<Measure>& rows) {
    for (const auto type : magic_enum::enum_values<game::WoundType>()) {
        rows.push_back({.key = "wounds_by_type." + nameOf(type), .label = "wounds per fight: " + nameOf(type) + ", all parts",
                        .kind = Kind::PER_FIGHT, .family = Family::PARTS_OF_THE_TOTALS,
                        .value = [type](const FightRecord& r) {
                            double count = 0;
                            for (const auto& [key, n] : r.wounds) count += key.second == type ? n : 0;
                            return count;
                        }});
    }
}

// What became of the winner: "side A wins" counts a winner who bleeds to death later as a winner;
// these say how many did, among the fights a side won, and how long after the loser.
std::vector<Measure> winnerFateRows() {
    return {
        {.key = "won", .label = "fights a side won (share)", .kind = Kind::SHARE, .unit = Unit::FRACTION,
         .complement = true, .value = [](const FightRecord& r) { return yes(r.outcome != Outcome::DRAW); }},
        {.key = "winner_bled_out", .label = "winners who bled to death after the loser per 100 winners",
         .kind = Kind::PER_100, .family = Family::PARTS_OF_THE_TOTALS, .unit = Unit::PER_100, .exposure = "won",
         .value = [](const FightRecord& r) { return yes(r.winnerDeathFrames > 0); }},
        {.key = "winner_death_after", .label = "winner's death after the loser's (s), over the winners who bled to death",
         .kind = Kind::MEAN_OVER, .family = Family::PARTS_OF_THE_TOTALS, .unit = Unit::SECONDS,
         .exposure = "winner_bled_out", .value = [](const FightRecord& r) { return r.winnerDeathFrames * frameSeconds; }},
    };
}

std::vector<Measure> buildTable() {
    std::vector<Measure> rows = fightRows();
    addFamily(rows,
              {.key = "actions", .label = "share of turns (%): ", .kind = Kind::PER_100, .family = Family::ACTIONS,
               .unit = Unit::PER_100, .exposure = "turns"},
              &FightRecord::actions);
    addWoundFamily(rows);
    addFamily(rows,
              {.key = "inner_damage", .label = "inner damage per fight: ", .kind = Kind::PER_FIGHT,
               .family = Family::PARTS_OF_THE_TOTALS},
              &FightRecord::innerDamage);
    addFamily(rows,
              {.key = "states_entered", .label = "states entered per fight: ", .kind = Kind::PER_FIGHT,
               .family = Family::STATES_ENTERED},
              &FightRecord::statesEntered);
    // Added after the others, which keep their places (and the CSV its columns).
    addWoundTypeFamily(rows);
    addFamily(rows,
              {.key = "wounds_dealt", .label = "wounds dealt per fight: ", .kind = Kind::PER_FIGHT,
               .family = Family::PARTS_OF_THE_TOTALS},
              &FightRecord::woundsByAction);
    for (Measure& m : winnerFateRows()) rows.push_back(std::move(m));
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i].id = i;
    return rows;
}

template <typename Name>
const Measure* findBy(std::string_view text, Name name) {
    static const auto index = [name] {
        std::unordered_map<std::string_view, const Measure*> byName;
        for (const Measure& m : measures()) {
            if (!name(m).empty()) byName.emplace(name(m), &m);
        }
        return byName;
    }();
    const auto found = index.find(text);
    return found == index.end() ? nullptr : found->second;
}

std::vector<std::string> sortedNames(std::string Measure::*name) {
    std::vector<std::string> names;
    for (const Measure& m : measures()) {
        if (!(m.*name).empty()) names.push_back(m.*name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A rate counts per 100 of its exposure, a mean over some fights per one of them.
double perOf(const Measure& measure) { return measure.kind == Kind::PER_100 ? 100 : 1; }

double sum(const std::vector<double>& values) { return std::accumulate(values.begin(), values.end(), 0.0); }

long long yesCount(const std::vector<double>& values) {
    return std::count_if(values.begin(), values.end(), [](double v) { return v != 0; });
}

std::vector<bool> asFlags(const std::vector<double>& values) {
    std::vector<bool> flags;
    flags.reserve(values.size());
    for (const double v : values) flags.push_back(v != 0);
    return flags;
}

}  // namespace

const std::vector<Measure>& measures() {
    static const std::vector<Measure> table = buildTable();
    return table;
}

const Measure& measureKeyed(std::string_view key) {
    const Measure* found = findBy(key, [](const Measure& m) -> const std::string& { return m.key; });
    if (found == nullptr) throw std::logic_error("no measure keyed " + std::string(key));
    return *found;
}

const Measure* measureShortNamed(std::string_view shortName) {
    return findBy(shortName, [](const Measure& m) -> const std::string& { return m.shortName; });
}

const Measure* measureLabelled(std::string_view label) {
    return findBy(label, [](const Measure& m) -> const std::string& { return m.label; });
}

std::vector<std::string> shortNames() { return sortedNames(&Measure::shortName); }

std::vector<std::string> labels() { return sortedNames(&Measure::label); }

bool hasExposure(const Measure& measure) { return measure.kind == Kind::PER_100 || measure.kind == Kind::MEAN_OVER; }

const Measure& exposureOf(const Measure& measure) { return measureKeyed(measure.exposure); }

const UnitRow& unitOf(const Measure& measure) {
    return *std::find_if(std::begin(unitRows), std::end(unitRows),
                         [&](const UnitRow& row) { return row.unit == measure.unit; });
}

std::string familyName(Family family) {
    return std::find_if(std::begin(familyNames), std::end(familyNames),
                        [&](const auto& row) { return row.first == family; })
        ->second;
}

bool leftOut(const Measure& measure, const Measure* primary) {
    if (primary != nullptr && primary->complement && primary->standIn == measure.key) return true;
    return measure.complement && &measure != primary;
}

double valueOver(const Measure& measure, const std::vector<double>& values, const std::vector<double>& exposure) {
    const auto fights = static_cast<double>(values.size());
    switch (measure.kind) {
        case Kind::SHARE: return static_cast<double>(yesCount(values)) / fights;
        case Kind::MEAN:
        case Kind::PER_FIGHT: return sum(values) / fights;
        case Kind::PER_100:
        case Kind::MEAN_OVER: {
            const double exposed = sum(exposure);
            return exposed == 0 ? 0 : perOf(measure) * sum(values) / exposed;
        }
    }
    throw std::logic_error("unknown measure kind");
}

stats::Interval intervalOver(const Measure& measure, const std::vector<double>& values,
                             const std::vector<double>& exposure) {
    switch (measure.kind) {
        case Kind::SHARE: return stats::proportionInterval({yesCount(values), static_cast<long long>(values.size())});
        case Kind::MEAN:
        case Kind::PER_FIGHT: return stats::meanInterval(values);
        case Kind::PER_100:
        case Kind::MEAN_OVER:
            if (std::all_of(exposure.begin(), exposure.end(), [](double e) { return e == 0; })) {
                return {0, 0, unitOf(measure).high};
            }
            return stats::ratioInterval({values, exposure}, perOf(measure));
    }
    throw std::logic_error("unknown measure kind");
}

stats::Difference differenceOver(const Measure& measure, const std::vector<double>& a, const std::vector<double>& ea,
                                 const std::vector<double>& b, const std::vector<double>& eb, bool paired) {
    switch (measure.kind) {
        case Kind::SHARE:
            return paired ? stats::pairedProportionDifference(stats::countPairs(asFlags(a), asFlags(b)))
                          : stats::proportionDifference({yesCount(a), static_cast<long long>(a.size())},
                                                        {yesCount(b), static_cast<long long>(b.size())});
        case Kind::MEAN:
        case Kind::PER_FIGHT: return paired ? stats::pairedMeanDifference(a, b) : stats::meanDifference(a, b);
        case Kind::PER_100:
        case Kind::MEAN_OVER: {
            const double per = perOf(measure);
            return paired ? stats::pairedRatioDifference({a, ea}, {b, eb}, per) : stats::ratioDifference({a, ea}, {b, eb}, per);
        }
    }
    throw std::logic_error("unknown measure kind");
}

}  // namespace arena
