// Runs many small A/A arena comparisons (the same content on both sides, the candidate with a
// run seed of its own) and prints how often they call a change that is not there: the
// sequential test's "changed" on its primary measure, and any measure changed after Holm's
// correction in the final table. Both should stay near alpha (0.05) or under.
// Run from the source tree: arena-aa-rate [comparisons, default 200] [max fights a side, default 400]
//                            [batch, default 20] [effect, default 10%]
#include <cstdio>
#include <exception>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "arena/commands/arena_tool.h"
#include "arena/commands/compare_output.h"
#include "kelvaro_stats/intervals.h"

namespace {

struct Tally {
    long long changed = 0;
    long long unchanged = 0;
    long long undecided = 0;
    long long tableChanged = 0;
    long long fights = 0;
};

void count(Tally& tally, const std::string& out) {
    static const std::regex verdict(R"(: (changed|unchanged|undecided) after (\d+) fights a side)");
    std::smatch match;
    if (!std::regex_search(out, match, verdict)) throw std::runtime_error("no verdict in:\n" + out);
    const std::string word = match[1];
    (word == "changed" ? tally.changed : word == "unchanged" ? tally.unchanged : tally.undecided) += 1;
    tally.fights += std::stoll(match[2]);
    if (out.find("\nChanged (") != std::string::npos) ++tally.tableChanged;
}

std::string rate(long long yes, long long all) {
    const stats::Interval i = stats::proportionInterval({yes, all});
    return fmt::format("{:>4} of {} = {:.3f} (95% interval {:.3f} to {:.3f})", yes, all, i.estimate, i.low, i.high);
}

}  // namespace

int main(int argc, char** argv) {
    const int comparisons = argc > 1 ? std::stoi(argv[1]) : 200;
    const std::string maxFights = argc > 2 ? argv[2] : "400";
    const std::string batch = argc > 3 ? argv[3] : "20";
    const std::string effect = argc > 4 ? argv[4] : "10%";
    Tally tally;
    try {
        for (int k = 0; k < comparisons; ++k) {
            const std::vector<std::string> arguments{
                "compare",         "--seed",    std::to_string(1000 + k), "--candidate-seed", std::to_string(900000 + k),
                "--world",         "30x32",     "--time-limit",           "150",              "--until-decided",
                "--max-fights",    maxFights,   "--batch",                batch,              "--primary",
                "duration",        "--effect",  effect,                   "--quiet"};
            std::ostringstream out;
            std::ostringstream err;
            if (arena::runArenaTool(arguments, out, err) != 0) throw std::runtime_error(err.str());
            count(tally, out.str());
            std::fprintf(stderr, "\r%d/%d comparisons", k + 1, comparisons);
        }
    } catch (const std::exception& error) {
        std::fprintf(stderr, "\narena-aa-rate: %s\n", error.what());
        return 1;
    }
    std::fprintf(stderr, "\n");
    std::printf("A/A comparisons: %d, the same content on both sides, independent seeds; world 30x32, time limit 150 s\n",
                comparisons);
    std::printf("sequential test of fight duration, effect %s, alpha 0.05, beta 0.05, batches of %s, at most %s fights a side\n",
                effect.c_str(), batch.c_str(), maxFights.c_str());
    std::printf("  declared changed (false positives)  %s\n", rate(tally.changed, comparisons).c_str());
    std::printf("  declared unchanged                  %s\n", rate(tally.unchanged, comparisons).c_str());
    std::printf("  undecided at --max-fights           %s\n", rate(tally.undecided, comparisons).c_str());
    std::printf("  mean fights a side to stop          %.1f\n", static_cast<double>(tally.fights) / comparisons);
    std::printf("any measure changed in the final table (Holm, family-wise)\n");
    std::printf("  false positives                     %s\n", rate(tally.tableChanged, comparisons).c_str());
    return 0;
}
