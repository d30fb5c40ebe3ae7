// Runs many small A/A arena comparisons (no change between the sides) and prints how often they
// call a change that is not there: the sequential test's "changed" on its primary measure (what
// --fail-on-change acts on, read from its exit status), and any measure of the other families
// changed in the final table. Both must stay at alpha (0.05) or under, at every --batch.
//   independent: the same content on both sides, the candidate with a run seed of its own;
//   paired:      the same seeds, the candidate with two wound types of one roll and equal chance
//                swapped, so that its fights differ from the baseline's from the first roll that
//                lands on them while every measure keeps its distribution.
// Run from the source tree:
//   arena-aa-rate [--runs N] [--batch N] [--max-fights N] [--effect E] [--paired] [--primary M]
// (defaults: 400 runs, batch 20, at most 400 fights a side, on the duration an effect of 7.5s
// independent and 2s paired: a pair's difference spreads a third as wide, so both need about 100
// to 150 fights a side to decide).
#include <cstdio>
#include <exception>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <kelvaro_cli/command_line.h>

#include "arena/commands/arena_tool.h"
#include "kelvaro_stats/intervals.h"

namespace {

struct Settings {
    int runs = 400;
    std::string batch = "20";
    std::string maxFights = "400";
    std::string effect;
    std::string primary = "duration";
    bool paired = false;
};

constexpr std::string_view usage =
    "usage: arena-aa-rate [--runs N] [--batch N] [--max-fights N] [--effect E] [--paired] [--primary M]\n"
    "Runs N A/A comparisons (400) with --until-decided and prints how often they call a change that is\n"
    "not there; --paired swaps two wound types of equal chance instead of giving the candidate its own\n"
    "seed. Defaults: batch 20, at most 400 fights a side, --primary duration, --effect 7.5s (2s paired).\n"
    "Run from the source tree.\n";

// Reads the options; says what is wrong with them, or nothing.
std::string read(const std::vector<std::string>& arguments, Settings& s) {
    const std::map<std::string, std::string*> values{
        {"--batch", &s.batch}, {"--max-fights", &s.maxFights}, {"--effect", &s.effect}, {"--primary", &s.primary}};
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& option = arguments[i];
        if (option == "--paired") {
            s.paired = true;
            continue;
        }
        if (option != "--runs" && !values.contains(option)) return cli::unknownOption(option);
        if (i + 1 == arguments.size()) return option + " needs a value";
        const std::string& value = arguments[++i];
        if (option != "--runs") {
            *values.at(option) = value;
        } else if (const auto runs = cli::number<int>(value); runs && *runs > 0) {
            s.runs = *runs;
        } else {
            return "--runs takes a whole number above 0, not \"" + value + "\"";
        }
    }
    if (s.effect.empty()) s.effect = s.paired ? "2s" : "7.5s";
    return {};
}

// Two wound types of NORMAL_STRIKE_RICHOCHET with the same chance, swapped: no distribution
// changes, but the fights do.
std::vector<std::string> swappedWounds() {
    const std::string roll = "raws/en/combat_attack_wounds_map.json:/NORMAL_STRIKE_RICHOCHET/woundTypes/";
    return {"--set", roll + "1/type=\"OPEN_WOUND_GRAZE\"", "--set", roll + "2/type=\"CLOSED_WOUND_BRUISE_FAT\""};
}

struct Tally {
    long long changed = 0;
    long long unchanged = 0;
    long long undecided = 0;
    long long tableChanged = 0;
    long long gate = 0;  // --fail-on-change exited with 3
    long long covered = 0;  // the interval printed at the stop held 0
    long long fights = 0;
};

void count(Tally& tally, const std::string& out, int status) {
    if (status == 3) ++tally.gate;
    static const std::regex verdict(R"(: (changed|unchanged within \S+|undecided) after (\d+) fights a side)");
    static const std::regex interval(R"(wherever the test stops: \[([-+0-9.e]+), ([-+0-9.e]+)\])");
    std::smatch match;
    if (!std::regex_search(out, match, verdict)) throw std::runtime_error("no verdict in:\n" + out);
    const std::string word = match[1];
    (word == "changed" ? tally.changed : word == "undecided" ? tally.undecided : tally.unchanged) += 1;
    tally.fights += std::stoll(match[2]);
    if (std::regex_search(out, match, interval) && std::stod(match[1]) <= 0 && 0 <= std::stod(match[2])) ++tally.covered;
    static const std::regex table(R"(\nChanged \((\d+) of)");
    const int primaryChanged = word == "changed" ? 1 : 0;
    if (std::regex_search(out, match, table) && std::stoi(match[1]) > primaryChanged) ++tally.tableChanged;
}

std::string rate(long long yes, long long all) {
    const stats::Interval i = stats::proportionInterval({yes, all});
    return fmt::format("{:>4} of {} = {:.3f} (95% interval {:.3f} to {:.3f})", yes, all, i.estimate, i.low, i.high);
}

}  // namespace

int main(int argc, char** argv) {
    const auto arguments = cli::arguments(argc, argv);
    if (cli::asksForHelp(arguments)) return cli::help(usage);
    Settings s;
    if (const auto problem = read(arguments, s); !problem.empty()) return cli::refuse("arena-aa-rate", problem, usage);
    Tally tally;
    try {
        for (int k = 0; k < s.runs; ++k) {
            std::vector<std::string> arguments{
                "compare",     "--seed",       std::to_string(1000 + k), "--world",  "30x32",    "--time-limit",
                "150",         "--until-decided", "--max-fights",        s.maxFights, "--batch", s.batch,
                "--primary",   s.primary,      "--effect",               s.effect,   "--quiet",
                "--fail-on-change"};
            const std::vector<std::string> candidate =
                s.paired ? swappedWounds() : std::vector<std::string>{"--candidate-seed", std::to_string(900000 + k)};
            arguments.insert(arguments.end(), candidate.begin(), candidate.end());
            std::ostringstream out;
            std::ostringstream err;
            const int status = arena::runArenaTool(arguments, out, err);
            if (status != 0 && status != 3) throw std::runtime_error(err.str());
            count(tally, out.str(), status);
            std::fprintf(stderr, "\r%d/%d comparisons", k + 1, s.runs);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\narena-aa-rate: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "\n");
    std::printf("A/A comparisons: %d, %s; world 30x32, time limit 150 s\n", s.runs,
                s.paired ? "paired by seed, two wound types of equal chance swapped" : "independent seeds");
    std::printf("sequential test of --primary %s, --effect %s, batches of %s, at most %s fights a side\n",
                s.primary.c_str(), s.effect.c_str(), s.batch.c_str(), s.maxFights.c_str());
    std::printf("  declared changed (false positives)  %s\n", rate(tally.changed, s.runs).c_str());
    std::printf("  declared unchanged                  %s\n", rate(tally.unchanged, s.runs).c_str());
    std::printf("  undecided at --max-fights           %s\n", rate(tally.undecided, s.runs).c_str());
    std::printf("  interval at the stop held 0         %s\n", rate(tally.covered, s.runs).c_str());
    std::printf("  mean fights a side to stop          %.1f\n", static_cast<double>(tally.fights) / s.runs);
    std::printf("--fail-on-change exited with 3 (it follows the sequential verdict)\n");
    std::printf("  false alarms                        %s\n", rate(tally.gate, s.runs).c_str());
    std::printf("any measure of the other families changed (they share their own level 0.05)\n");
    std::printf("  false positives                     %s\n", rate(tally.tableChanged, s.runs).c_str());
    return 0;
}
