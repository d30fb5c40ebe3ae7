#include "arena/report/statistics.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <fmt/format.h>
#include <magic_enum/magic_enum.hpp>

namespace arena {
namespace {

// The value at `rank` (from 0) of the ascending list the counts stand for.
double valueAt(const ValueCounts& counts, long long rank, double unit) {
    // Skips whole groups until the rank falls inside one. With 10 counted twice and 20 three
    // times, rank 3 passes the first group, becomes 1 and lands on 20.
    for (const auto& [key, count] : counts) {
        if (rank < count) return key * unit;
        rank -= count;
    }
    // Reached only when the rank is past the end, and then gives the largest value; the map must
    // not be empty.
    return counts.rbegin()->first * unit;
}

double percentile(const ValueCounts& counts, long long size, double fraction, double unit) {
    // The fraction is spread over the size - 1 gaps between ranks: for four values, 0.9 gives
    // position 2.7, which is 70% of the way from rank 2 to rank 3.
    const double position = fraction * static_cast<double>(size - 1);
    const auto low = static_cast<long long>(std::floor(position));
    // Keeps the upper rank inside the list, for example when there is a single value and both
    // ranks are 0.
    const long long high = std::min(low + 1, size - 1);
    const double lowValue = valueAt(counts, low, unit);
    return lowValue + (position - static_cast<double>(low)) * (valueAt(counts, high, unit) - lowValue);
}

template <typename Key>
void addCounts(std::map<Key, long long>& total, const std::map<Key, int>& counts) {
    // A key not seen before starts at zero through operator[].
    for (const auto& [key, count] : counts) total[key] += count;
}

double share(long long part, long long whole) {
    // A zero whole gives 0% rather than a division by zero.
    return whole == 0 ? 0.0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

std::string per100(long long count, long long attacks) {
    // With no attacks there is no rate to state, so the text differs from a true 0.00.
    return attacks == 0 ? "n/a" : fmt::format("{:.2f}", share(count, attacks));
}

void appendDistribution(std::string& out, const std::string& title, const Distribution& d) {
    out += fmt::format("{}\n  mean {:.2f}  median {:.2f}  10th percentile {:.2f}  90th percentile {:.2f}"
                       "  min {:.2f}  max {:.2f}\n\n",
                       title, d.mean, d.median, d.p10, d.p90, d.min, d.max);
}

template <typename Key>
long long sumOf(const std::map<Key, long long>& counts) {
    // The 0LL sets the type of the running sum; a plain 0 would add up in int.
    return std::accumulate(counts.begin(), counts.end(), 0LL, [](long long s, const auto& e) { return s + e.second; });
}

// Largest count first; equal counts keep the enumeration order.
template <typename Key>
std::vector<std::pair<Key, long long>> byCount(const std::map<Key, long long>& counts) {
    std::vector<std::pair<Key, long long>> rows(counts.begin(), counts.end());
    // The rows arrive in key order from the map, and only a stable sort keeps that order among
    // equal counts.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return rows;
}

template <typename Key>
void appendCountTable(std::string& out, const std::map<Key, long long>& counts, long long whole) {
    if (counts.empty()) out += "  none\n";
    for (const auto& [key, count] : byCount(counts)) {
        out += fmt::format("  {:<42} {:>9} {:>6.1f}%\n", magic_enum::enum_name(key), count, share(count, whole));
    }
    out += "\n";
}

void appendWounds(std::string& out, const Summary& s) {
    std::map<game::BodyPart, long long> perPart;
    // Totals per body part come first, because each part's line is printed above the lines of its
    // wound types.
    for (const auto& [key, count] : s.wounds) perPart[key.first] += count;
    const long long total = sumOf(perPart);
    out += fmt::format("Wounds dealt per body part and wound type ({} wounds)\n", total);
    if (perPart.empty()) out += "  none\n";
    for (const auto& [part, partCount] : perPart) {
        out += fmt::format("  {:<42} {:>9} {:>6.1f}%\n", magic_enum::enum_name(part), partCount, share(partCount, total));
        // The wound types under a part follow the map's key order, not their counts, and carry no
        // percentage.
        for (const auto& [key, count] : s.wounds) {
            if (key.first != part) continue;
            out += fmt::format("    {:<40} {:>9}\n", magic_enum::enum_name(key.second), count);
        }
    }
    out += "\n";
}

}  // namespace

Distribution describe(const ValueCounts& counts, double unit) {
    long long size = 0;
    for (const auto& [key, count] : counts) size += count;
    // Returning zeros here also protects the division and the begin() and rbegin() reads below.
    if (size == 0) return {};
    Distribution d;
    double sum = 0;
    for (const auto& [key, count] : counts) {
        // Repeated addition rounds differently from multiplying by the count, so replacing this
        // loop could change the last bits of the mean. Its cost grows with the number of fights.
        for (long long i = 0; i < count; ++i) sum += key * unit;
    }
    d.mean = sum / static_cast<double>(size);
    d.median = percentile(counts, size, 0.5, unit);
    d.p10 = percentile(counts, size, 0.1, unit);
    d.p90 = percentile(counts, size, 0.9, unit);
    d.min = counts.begin()->first * unit;
    d.max = counts.rbegin()->first * unit;
    return d;
}

void add(Tally& tally, const FightRecord& r) {
    Summary& s = tally.counts;
    ++s.fights;
    s.winsA += r.outcome == Outcome::SIDE_A_WINS ? 1 : 0;
    s.winsB += r.outcome == Outcome::SIDE_B_WINS ? 1 : 0;
    s.draws += r.outcome == Outcome::DRAW ? 1 : 0;
    ++s.causes[r.cause];
    s.turns += r.turns;
    s.attacks += r.attacks;
    s.counters += r.counters;
    s.counterFumbles += r.counterFumbles;
    s.attackerFumbles += r.attackerFumbles;
    s.slips += r.slips;
    addCounts(s.actions, r.actions);
    addCounts(s.wounds, r.wounds);
    addCounts(s.innerDamage, r.innerDamage);
    addCounts(s.statesEntered, r.statesEntered);
    // Outcomes are kept per duration, and summarize() rebuilds the number of fights at each
    // duration from these three counts, so they must be updated together.
    OutcomeCounts& outcomes = tally.outcomesByFrames[r.frames];
    outcomes.winsA += r.outcome == Outcome::SIDE_A_WINS ? 1 : 0;
    outcomes.winsB += r.outcome == Outcome::SIDE_B_WINS ? 1 : 0;
    outcomes.draws += r.outcome == Outcome::DRAW ? 1 : 0;
    ++tally.fightsByTurns[r.turns];
}

Summary summarize(const Tally& tally, double frameSeconds) {
    // Working on a copy leaves the tally free to take more records and be summarized again.
    Summary s = tally.counts;
    ValueCounts byFrames;
    for (const auto& [frames, o] : tally.outcomesByFrames) byFrames[frames] = o.winsA + o.winsB + o.draws;
    s.durationSeconds = describe(byFrames, frameSeconds);
    // Turns are already whole units, so the scale is 1.
    s.turnsPerFight = describe(tally.fightsByTurns, 1.0);
    return s;
}

Summary summarize(const std::vector<FightRecord>& records, double frameSeconds) {
    Tally tally;
    // Going through the same tally gives a list of records the same figures as records added one
    // at a time.
    for (const FightRecord& r : records) add(tally, r);
    return summarize(tally, frameSeconds);
}

std::string partOf(const RunConfiguration& run, FightRange range) {
    if (range.size() == run.fights) return {};
    return fmt::format("shard {}/{} of {}: fights {}", run.shard.index, run.shard.count, run.fights, fightList({range}));
}

std::string formatReport(const RunConfiguration& run, FightRange range, const Summary& s) {
    const std::string part = partOf(run, range);
    std::string out = fmt::format(
        "Kelvaro arena: {} fights{}, seed {}, skill A {}, skill B {}, world {}x{}, time limit {} s, "
        "step 1/{} s, content {}\n\n",
        range.size(), part.empty() ? "" : " (" + part + ")", run.seed, run.skillA, run.skillB, run.world.width,
        run.world.height, run.timeLimitSeconds, run.stepsPerSecond, run.assetsDirectory);
    // Listed only when there are some, so a report of the content as it stands reads as it always has.
    if (!run.overrides.empty()) {
        out.pop_back();
        out += "Content overrides\n";
        for (const auto& text : run.overrideTexts()) out += "  --set " + text + "\n";
        out += "\n";
    }

    out += "Outcomes\n";
    out += fmt::format("  {:<42} {:>9} {:>6.1f}%\n", "side A wins", s.winsA, share(s.winsA, s.fights));
    out += fmt::format("  {:<42} {:>9} {:>6.1f}%\n", "side B wins", s.winsB, share(s.winsB, s.fights));
    out += fmt::format("  {:<42} {:>9} {:>6.1f}%\n\n", "draws", s.draws, share(s.draws, s.fights));

    out += "Fights ended by\n";
    for (const EndCause cause : magic_enum::enum_values<EndCause>()) {
        const int count = s.causes.contains(cause) ? s.causes.at(cause) : 0;
        out += fmt::format("  {:<42} {:>9} {:>6.1f}%\n", causeName(cause), count, share(count, s.fights));
    }
    out += "\n";

    appendDistribution(out, "Fight duration (simulated seconds)", s.durationSeconds);
    appendDistribution(out, "Turns per fight (both fighters)", s.turnsPerFight);

    out += fmt::format("Actions chosen ({} turns)\n", s.turns);
    appendCountTable(out, s.actions, s.turns);
    appendWounds(out, s);
    out += fmt::format("Inner damage: organs, bones, nerves and arteries ({} hits)\n", sumOf(s.innerDamage));
    appendCountTable(out, s.innerDamage, sumOf(s.innerDamage));
    out += fmt::format("States entered ({} times)\n", sumOf(s.statesEntered));
    appendCountTable(out, s.statesEntered, sumOf(s.statesEntered));

    out += fmt::format("Counters and fumbles per 100 attacks ({} attacks)\n", s.attacks);
    out += fmt::format("  {:<42} {:>9}\n", "counters that turned the blow aside", per100(s.counters, s.attacks));
    out += fmt::format("  {:<42} {:>9}\n", "counters fumbled", per100(s.counterFumbles, s.attacks));
    out += fmt::format("  {:<42} {:>9}\n", "attacker fumbles", per100(s.attackerFumbles, s.attacks));
    out += fmt::format("  {:<42} {:>9}\n", "  of which slips on blood", per100(s.slips, s.attacks));
    return out;
}

}  // namespace arena
