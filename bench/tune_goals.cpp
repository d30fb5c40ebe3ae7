// The goals of `kelvaro-arena tune`, measured side by side in one run on the shipped world:
//  1. every open-wound chance scaled so that the mean fight lasts 66 s ±1%: met on fresh fights,
//     in at most a fifth of the fights a grid sweep needs to find the value to the same
//     precision (the grid is run too), in under 15 s on two cores with the validation; over
//     eight run seeds (part `seeds`), a median search of at most 3,500 fights, each met on fresh
//     fights;
//  2. three parameters, two targets: met on fresh fights within 200,000 fights;
//  3. SPSA as chess engines tune (random ± perturbations of every parameter at once, one paired
//     match a step, fresh seeds every step): a match of one fight a side, as an engine plays one
//     game pair a step, whose loss difference is biased (the expected squared distance of m
//     fights adds each measure's variance over m); two fights a side with the loss difference
//     from the match's halves, the least match whose difference is unbiased; and larger matches
//     (10, 50, 500 a side): the fights after which every one of several runs ends on a point
//     that meets the targets on the tune's fresh fights, against the tune's fights with its
//     validation; goal ten times more (SPSA is stopped at that many);
//  4. the same tune with one worker, two workers and `mpirun -np 2`: the same output and page
//     byte for byte.
// Run from the source tree: bench_tune_goals [SPSA's budget in tune's fights, default 10]
//                                            [SPSA's runs a case, default 5]
//                                            [parts, default all: grid,seeds,spsa1-1,spsa1-2h,spsa1-50,spsa1,spsa2-50,
//                                             spsa2,transports; seeds: each goal's tune on as many run seeds as
//                                             SPSA's runs; spsaG-M is goal G with matches of M fights a side (spsaG:
//                                             500), spsaG-Mh the same with the loss difference from the halves]
//                                            [the first SPSA run, default 1: processes may share a case's runs]
//                                            [goal 1's tolerance, default 1%]
// A full run takes hours, the small matches most of them: pick parts.
// The two tunes always run: every other part is measured against them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "arena/commands/arena_tool.h"
#include "arena/commands/options.h"
#include "arena/tune/parameters.h"
#include "arena/evaluation/last_configuration.h"
#include "arena/evaluation/loaded_run.h"
#include "arena/report/tune_measures.h"
#include "kelvaro_stats/intervals.h"
#include "spawned_run.h"

namespace {

const std::string openWounds = "raws/en/combat_attack_wounds_map.json:/*/woundTypes/*[type=OPEN_WOUND_*]/chance=0.5..2";

// Goal 1 at its tolerance, "1%" as asked, or tighter to see how the fights grow; no budget
// binds it at 1%, and a tight one needs more than the default.
std::vector<std::string> goalOneAt(const std::string& tolerance) {
    return {"--scale", openWounds, "--target", "duration=66±" + tolerance, "--max-fights", "5000000", "--seed", "5",
            "--quiet"};
}
const std::vector<std::string> goalTwo{
    "--scale",  openWounds,
    "--param",  "raws/en/combat_action_to_state_map.json:/STRIKE_HEADBUTT/STUNNED/chance=0..0.5",
    "--scale",  "raws/en/combat_action_to_state_map.json:/*/BLEEDING/chance=0.5..2",
    "--target", "duration=66±1%",
    "--target", "states entered per fight: BLEEDING=0.40±0.02",
    "--seed",   "5",
    "--quiet"};

double seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

std::string matched(const std::string& text, const std::string& pattern) {
    std::smatch m;
    if (!std::regex_search(text, m, std::regex(pattern))) {
        std::fprintf(stderr, "no \"%s\" in:\n%s\n", pattern.c_str(), text.c_str());
        std::exit(1);
    }
    return m[1];
}

// "4/5 (0.38-0.96)": a count of runs with Wilson's 95% interval of its rate.
std::string shareText(int met, int runs) {
    const stats::Interval i = stats::proportionInterval({met, runs});
    return fmt::format("{}/{} ({:.2f}-{:.2f})", met, runs, i.low, i.high);
}

struct TuneOutcome {
    std::string out;
    double seconds = 0;
    long long search = 0;
    long long all = 0;
    int fights = 0;  // of the last evaluation, and of the validation
    bool met = false;
};

TuneOutcome tune(const std::vector<std::string>& arguments) {
    std::vector<std::string> words{"tune"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    const auto start = std::chrono::steady_clock::now();
    const int status = arena::runArenaTool(words, out, err);
    TuneOutcome t{out.str(), seconds(start)};
    if (status != 0 && status != 3) {
        std::fprintf(stderr, "tune failed: %s\n", err.str().c_str());
        std::exit(1);
    }
    t.search = std::stoll(matched(t.out, R"(Result after (\d+) fights of the search)"));
    t.all = std::stoll(matched(t.out, R"(Fights: .*, (\d+) in all)"));
    t.fights = std::stoi(matched(t.out, R"((?:at|fitted through) (\d+) fights (?:an evaluation|of the values tried last))"));
    t.met = status == 0;
    return t;
}

// Each target's value at a point of the parameters (in their own units) on fights 0 to n - 1
// of a run seed, through the fights a tune runs.
class Configurations {
public:
    static constexpr int inProcessBelow = 100;

    explicit Configurations(const std::vector<std::string>& arguments)
        : options_{tuneOptions(arguments)},
          parameters_{arena::readParameters(options_.tune.parameters,
                                            init::ContentSource(options_.run.assetsDirectory, options_.run.overrides))},
          job_{nullptr, options_.workers},
          fights_{job_} {}

    std::vector<double> measure(const tuning::Point& point, std::uint32_t seed, int n) {
        return measureHalves(point, seed, n, n).front();
    }

    // Each target's value over fights 0 to `first` - 1 and, when `first` < n, over fights
    // `first` to n - 1: two independent halves of one match.
    std::vector<std::vector<double>> measureHalves(const tuning::Point& point, std::uint32_t seed, int n, int first) {
        arena::RunConfiguration run = options_.run;
        run.overrides = arena::overridesAt(options_.run.overrides, parameters_, point);
        run.seed = seed;
        run.fights = n;
        run.shard = {};
        std::vector<const arena::Measure*> names;
        for (const auto& t : options_.tune.targets) names.push_back(t.measure);
        std::vector<arena::MeasureColumns> halves(first < n ? 2 : 1, arena::MeasureColumns(names));
        // The second half counted from its own first fight, as a match of its own.
        const auto add = [&](arena::FightRecord record) {
            const bool second = record.index >= first;
            if (second) record.index -= first;
            halves[second ? 1 : 0].add(record);
        };
        if (n < inProcessBelow) {
            // Small matches would be all start-up on the transport: the content is loaded here.
            arena::LoadedRun loaded(run);
            loaded.describe();
            const arena::FightFunction fight = loaded.prepareFights();
            for (int i = 0; i < n; ++i) add(fight(i));
        } else {
            arena::FightLedger ledger({0, n});
            fights_.run("bench", run, ledger.range(), ledger,
                        [&](const arena::FightRecord& record, const std::string&) { add(record); });
        }
        std::vector<std::vector<double>> values(halves.size());
        for (std::size_t h = 0; h < halves.size(); ++h) {
            for (const arena::Measure* measure : names) values[h].push_back(halves[h].value(*measure, h == 0 ? first : n - first));
        }
        return values;
    }

    // Every target within its tolerance.
    [[nodiscard]] bool meets(const std::vector<double>& values) const {
        for (std::size_t j = 0; j < values.size(); ++j) {
            if (std::abs(values[j] - options_.tune.targets[j].value) > options_.tune.targets[j].tolerance) return false;
        }
        return true;
    }
    // The sum of the squared distances, in tolerances.
    [[nodiscard]] double loss(const std::vector<double>& values) const {
        double sum = 0;
        for (std::size_t j = 0; j < values.size(); ++j) {
            sum += std::pow((values[j] - options_.tune.targets[j].value) / options_.tune.targets[j].tolerance, 2);
        }
        return sum;
    }
    // L(+) - L(-) from two independent halves of a paired match, each target's
    // (mu+ - mu-)(mu+ + mu- - 2t) estimated by one half's difference times the other half's
    // sum: its expectation is the distance's difference itself, where the squared means of one
    // match add each measure's variance over the match's size.
    [[nodiscard]] double lossDifference(const std::vector<std::vector<double>>& plus,
                                        const std::vector<std::vector<double>>& minus) const {
        double sum = 0;
        for (std::size_t j = 0; j < options_.tune.targets.size(); ++j) {
            const double t = options_.tune.targets[j].value;
            const auto difference = [&](int h) { return plus[h][j] - minus[h][j]; };
            const auto distance = [&](int h) { return plus[h][j] + minus[h][j] - 2 * t; };
            sum += (difference(0) * distance(1) + difference(1) * distance(0)) / 2 /
                   std::pow(options_.tune.targets[j].tolerance, 2);
        }
        return sum;
    }
    [[nodiscard]] const std::vector<arena::ContentParameter>& parameters() const { return parameters_; }
    [[nodiscard]] const arena::Options& options() const { return options_; }

private:
    static arena::Options tuneOptions(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), "tune");
        return arena::parseOptions(arguments);
    }

    arena::Options options_;
    std::vector<arena::ContentParameter> parameters_;
    arena::Job job_;
    arena::LastConfiguration fights_;
};

// Goal 1's grid: values spaced by the precision the tune's answer has in the parameter (its
// last interval's width through the slope between the range's ends), each run on the fights
// of the tune's last evaluation and seed; the value whose duration is closest is checked on the
// tune's fresh fights.
void gridSweep(const std::vector<std::string>& goalOne, const TuneOutcome& tuned) {
    Configurations configurations(goalOne);
    const auto& target = configurations.options().tune.targets.front();
    const auto& p = configurations.parameters().front();
    const double low = std::stod(matched(tuned.out, R"(\n +1 +1 +\d+ +\S+ +([\d.]+) \[)"));
    const double high = std::stod(matched(tuned.out, R"(\n +2 +1 +\d+ +\S+ +([\d.]+) \[)"));
    const double slope = (high - low) / (p.high - p.low);
    const double lowEnd = std::stod(matched(tuned.out, R"(fight duration \(s\): [\d.]+ \[([\d.]+),)"));
    const double highEnd = std::stod(matched(tuned.out, R"(fight duration \(s\): [\d.]+ \[[\d.]+, ([\d.]+)\])"));
    const double step = (highEnd - lowEnd) / std::abs(slope);
    const int points = static_cast<int>(std::ceil((p.high - p.low) / step)) + 1;
    const auto start = std::chrono::steady_clock::now();
    double best = p.low;
    double closest = 1e300;
    for (int k = 0; k < points; ++k) {
        const double x = tuning::rounded(std::min(p.high, p.low + k * step));
        const double d = std::abs(configurations.measure({x}, 5, tuned.fights)[0] - target.value);
        if (d < closest) {
            closest = d;
            best = x;
        }
        std::fprintf(stderr, "\rgrid: %d/%d", k + 1, points);
    }
    std::fprintf(stderr, "\n");
    const double sweepSeconds = seconds(start);
    const double fresh = configurations.measure({best}, 6, tuned.fights)[0];
    const long long fights = static_cast<long long>(points) * tuned.fights;
    std::printf("goal 1, grid sweep: %d values %.4f apart (the tune's interval through the slope %.2f s a unit), %d "
                "fights each: %lld fights, %.1f s; closest %.5g, on fresh fights %.2f s: %s\n",
                points, step, slope, tuned.fights, fights, sweepSeconds, best, fresh,
                std::abs(fresh - target.value) <= target.tolerance ? "met" : "not met");
    std::printf("ratio goal 1: tune's search %.3f of the grid's fights; with its validation %.3f (goal: at most 0.2)\n",
                static_cast<double>(tuned.search) / fights,
                static_cast<double>(tuned.search + tuned.fights) / fights);
}

// How SPSA plays one step: a match of `match` fights a side, the two sides paired by seed;
// with `halves`, the loss difference from the match's two halves (`lossDifference`), else
// from the distances of the match's means.
struct SpsaCase {
    int goal = 1;
    int match = 500;
    bool halves = false;
};

std::string caseName(const SpsaCase& c) {
    return fmt::format("{} a side{}", c.match, c.halves ? ", loss difference from the halves" : "");
}

// One SPSA run on the scaled ranges from the tune's start, its own perturbations and seeds
// (`run`), to the largest budget: at each budget its point is checked on the tune's fresh
// fights (the checks not counted). Its gains follow Spall: a_k = a / (A + k + 1)^0.602,
// c_k = c / (k + 1)^0.101, a set so that the first step moves a tenth of each range by the
// mean size of the gradients of the first steps (as many as make 100 fights a side), over
// which the point stays where it starts.
std::vector<bool> spsaRun(Configurations& configurations, const TuneOutcome& tuned, const std::vector<long long>& budgets,
                          const SpsaCase& spsa, int run) {
    const auto& ps = configurations.parameters();
    const std::size_t d = ps.size();
    std::vector<double> u(d);
    for (std::size_t i = 0; i < d; ++i) u[i] = (ps[i].start - ps[i].low) / (ps[i].high - ps[i].low);
    const auto pointOf = [&](const std::vector<double>& unit) {
        tuning::Point x(d);
        for (std::size_t i = 0; i < d; ++i) x[i] = ps[i].low + std::clamp(unit[i], 0.0, 1.0) * (ps[i].high - ps[i].low);
        return x;
    };
    const int match = spsa.match;
    const int first = spsa.halves ? match / 2 : match;
    const int calibration = (100 + match - 1) / match;
    std::mt19937 random(17 + run);
    const double c = 0.05;
    const double bigA = 10;
    double a = 0;
    double sizes = 0;
    long long spent = 0;
    std::vector<bool> met;
    for (int k = 0; met.size() < budgets.size(); ++k) {
        std::vector<double> delta(d);
        for (auto& x : delta) x = random() % 2 == 0 ? -1.0 : 1.0;
        const int step = std::max(0, k - calibration + 1);
        const double ck = c / std::pow(step + 1, 0.101);
        std::vector<double> plus = u;
        std::vector<double> minus = u;
        for (std::size_t i = 0; i < d; ++i) {
            plus[i] += ck * delta[i];
            minus[i] -= ck * delta[i];
        }
        const auto seed = static_cast<std::uint32_t>(1000 + 1000000 * run + k);
        const auto atPlus = configurations.measureHalves(pointOf(plus), seed, match, first);
        const auto atMinus = configurations.measureHalves(pointOf(minus), seed, match, first);
        const double change = spsa.halves ? configurations.lossDifference(atPlus, atMinus)
                                          : configurations.loss(atPlus[0]) - configurations.loss(atMinus[0]);
        spent += 2LL * match;
        std::vector<double> gradient(d);
        for (std::size_t i = 0; i < d; ++i) gradient[i] = change / (2 * ck * delta[i]);
        if (k < calibration) {
            sizes += std::abs(gradient[0]);
            if (k + 1 == calibration && sizes > 0) a = 0.1 * std::pow(bigA + 1, 0.602) * calibration / sizes;
        }
        const double ak = k + 1 < calibration ? 0 : a / std::pow(bigA + step + 1, 0.602);
        for (std::size_t i = 0; i < d; ++i) u[i] = std::clamp(u[i] - ak * gradient[i], 0.0, 1.0);
        std::fprintf(stderr, "\rSPSA run %d: step %d, %lld fights   ", run + 1, k + 1, spent);
        while (met.size() < budgets.size() && spent >= budgets[met.size()]) {
            const auto values = configurations.measure(pointOf(u), 6, tuned.fights);
            met.push_back(configurations.meets(values));
            std::printf("  SPSA run %d, %s, after %lld fights: at %s, on fresh fights %s\n", run + 1,
                        caseName(spsa).c_str(), spent, fmt::format("{:.4g}", fmt::join(pointOf(u), ", ")).c_str(),
                        fmt::format("{:.4g}", fmt::join(values, ", ")).c_str());
        }
    }
    std::fprintf(stderr, "\n");
    return met;
}

// SPSA has no stopping rule of its own: like an engine's tuning it runs a number of games and
// its last point is the answer. The fights it needs are the least budget from which on every
// one of the runs ends on a point that meets the targets: a point that wanders in and out of
// the tolerance has not reached it. Runs `firstRun` to `firstRun + runs - 1`, so that several
// processes may share a case's runs.
void spsaAgainst(const std::vector<std::string>& arguments, const TuneOutcome& tuned, double times,
                 const SpsaCase& spsa, int firstRun, int runs) {
    Configurations configurations(arguments);
    std::vector<double> shares{0.0625, 0.125, 0.25, 0.5, 1, 2, 4, 10};
    shares.erase(std::remove_if(shares.begin(), shares.end(), [times](double x) { return x > times; }), shares.end());
    // And the tune's search alone: SPSA given the fights the tune took to its certified answer.
    const double search = static_cast<double>(tuned.search) / static_cast<double>(tuned.all);
    shares.insert(std::lower_bound(shares.begin(), shares.end(), search), search);
    std::vector<long long> budgets;
    for (const double x : shares) budgets.push_back(static_cast<long long>(x * static_cast<double>(tuned.all)));
    std::vector<int> met(budgets.size(), 0);
    const auto start = std::chrono::steady_clock::now();
    for (int run = firstRun; run < firstRun + runs; ++run) {
        const auto ends = spsaRun(configurations, tuned, budgets, spsa, run);
        for (std::size_t b = 0; b < ends.size(); ++b) met[b] += ends[b];
    }
    std::string row;
    double needed = -1;
    for (std::size_t b = 0; b < budgets.size(); ++b) {
        row += fmt::format("  {:.3g}x{}: {}", shares[b], shares[b] == search ? " (the search)" : "",
                           shareText(met[b], runs));
        if (met[b] < runs) {
            needed = -1;
        } else if (needed < 0) {
            needed = shares[b];
        }
    }
    const std::string name = caseName(spsa);
    std::printf("goal 3 on goal %d: SPSA, %s, runs %d to %d, runs whose last point meets the targets after so many "
                "times the tune's %lld fights:%s (%.0f s)\n",
                spsa.goal, name.c_str(), firstRun + 1, firstRun + runs, tuned.all, row.c_str(), seconds(start));
    if (needed < 0) {
        std::printf("ratio goal 3 on goal %d, %s: SPSA above %gx the tune's fights (goal: at least 10)\n", spsa.goal,
                    name.c_str(), shares.back());
    } else {
        std::printf("ratio goal 3 on goal %d, %s: SPSA %gx the tune's fights, %.1fx its search's (goal: at least 10)\n",
                    spsa.goal, name.c_str(), needed,
                    needed * static_cast<double>(tuned.all) / static_cast<double>(tuned.search));
    }
}

// Each goal's tune on `runs` run seeds from 5 on: the fights its search and its validation take,
// and how often it meets the targets on its fresh fights, beside SPSA's runs.
void tuneSeeds(int goal, const std::vector<std::string>& arguments, int runs) {
    std::vector<long long> searches;
    long long all = 0;
    int met = 0;
    for (int run = 0; run < runs; ++run) {
        std::vector<std::string> seeded = arguments;
        *(std::find(seeded.begin(), seeded.end(), "--seed") + 1) = std::to_string(5 + run);
        const TuneOutcome t = tune(seeded);
        std::printf("  goal %d, tune on seed %d: %lld fights in the search, %lld in all: %s\n", goal, 5 + run, t.search,
                    t.all, t.met ? "met on fresh fights" : "NOT met on fresh fights");
        searches.push_back(t.search);
        all += t.all;
        met += t.met;
    }
    const double search = static_cast<double>(std::accumulate(searches.begin(), searches.end(), 0LL));
    std::sort(searches.begin(), searches.end());
    const auto middle = static_cast<std::size_t>(runs / 2);
    const double median = runs % 2 == 1 ? static_cast<double>(searches[middle])
                                        : static_cast<double>(searches[middle - 1] + searches[middle]) / 2;
    std::printf("goal %d, tunes on %d seeds: %.0f fights in the search on average (median %.0f, %lld to %lld) and %.0f "
                "in all; met on fresh fights %s\n",
                goal, runs, search / runs, median, searches.front(), searches.back(), static_cast<double>(all) / runs,
                shareText(met, runs).c_str());
}

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The real tool, as a user starts it, its output to a file.
void transports(const std::vector<std::string>& goalOne, const std::string& arena) {
    struct Way {
        const char* name;
        std::vector<std::string> prefix;
        std::vector<std::string> suffix;
    };
    const std::vector<Way> ways{{"--workers 1", {}, {"--workers", "1"}},
                                {"--workers 2", {}, {"--workers", "2"}},
                                {"mpirun -np 2", {"mpirun", "--oversubscribe", "-np", "2"}, {}}};
    std::string firstOut;
    std::string firstPage;
    for (const auto& way : ways) {
        std::string command = "exec";
        for (const auto& word : way.prefix) command += " " + word;
        command += " \"$0\" tune";
        for (const auto& a : goalOne) command += " '" + a + "'";
        for (const auto& a : way.suffix) command += " " + a;
        command += " --report /tmp/bench-tune-page.html >/tmp/bench-tune-out.txt";
        const SpawnedRun run = spawnAndWait({"sh", "-c", command, arena});
        const std::string out = fileText("/tmp/bench-tune-out.txt");
        const std::string page = fileText("/tmp/bench-tune-page.html");
        if (firstOut.empty()) {
            firstOut = out;
            firstPage = page;
        }
        std::printf("goal 4: %-14s %6.1f s  exit %s  output %s  page %s\n", way.name, run.wallSeconds,
                    run.succeeded ? "0" : "non-zero", out == firstOut ? "same" : "DIFFERENT",
                    page == firstPage ? "same" : "DIFFERENT");
    }
}

// The SPSA parts asked for, in order: "spsaG" is goal G with matches of 500 fights a side,
// "spsaG-M" with matches of M, "spsaG-Mh" the loss difference from the match's halves.
std::vector<SpsaCase> spsaParts(const std::string& parts) {
    if (parts.empty()) return {{1, 1}, {1, 2, true}, {1, 50}, {1, 500}, {2, 50}, {2, 500}};
    std::vector<SpsaCase> wanted;
    const std::regex spsa(R"(,spsa([12])(?:-(\d+)(h?))?(?=,))");
    for (std::sregex_iterator m(parts.begin(), parts.end(), spsa), end; m != end; ++m) {
        wanted.push_back({std::stoi((*m)[1]), (*m)[2].matched ? std::stoi((*m)[2]) : 500, (*m)[3].length() > 0});
    }
    return wanted;
}

}  // namespace

int main(int argc, char** argv) {
    const double times = argc > 1 ? std::stod(argv[1]) : 10;
    const int runs = argc > 2 ? std::stoi(argv[2]) : 5;
    const std::string parts = argc > 3 ? fmt::format(",{},", argv[3]) : "";
    const int firstRun = argc > 4 ? std::stoi(argv[4]) - 1 : 0;
    const std::vector<std::string> goalOne = goalOneAt(argc > 5 ? argv[5] : "1%");
    if (times < 0.25 || runs < 1 || firstRun < 0) {
        std::fprintf(stderr, "usage: bench_tune_goals [budget, 0.25 or more] [runs, 1 or more] [parts] [first run, 1 or more] "
                             "[goal 1's tolerance]\n");
        return 2;
    }
    const auto part = [&](const char* name) { return parts.empty() || parts.find(fmt::format(",{},", name)) != std::string::npos; };
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // a long run's lines as they come
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    const TuneOutcome one = tune(goalOne);
    std::printf("goal 1, tune: %lld fights in the search, %lld with the validation and the comparison, %.1f s: %s\n",
                one.search, one.all, one.seconds, one.met ? "met on fresh fights" : "NOT met on fresh fights");
    if (part("grid")) gridSweep(goalOne, one);
    const TuneOutcome two = tune(goalTwo);
    std::printf("goal 2, tune: %lld fights in the search, %lld with the validation and the comparison, %.1f s: %s\n",
                two.search, two.all, two.seconds, two.met ? "met on fresh fights" : "NOT met on fresh fights");
    if (part("seeds")) {
        tuneSeeds(1, goalOne, runs);
        tuneSeeds(2, goalTwo, runs);
    }
    for (const auto& spsa : spsaParts(parts)) {
        if (spsa.halves && spsa.match < 2) {
            std::fprintf(stderr, "spsa%d-%dh: halves need matches of 2 fights a side or more\n", spsa.goal, spsa.match);
            return 1;
        }
        spsaAgainst(spsa.goal == 1 ? goalOne : goalTwo, spsa.goal == 1 ? one : two, times, spsa, firstRun, runs);
    }
    const std::string self = argv[0];
    if (part("transports")) transports(goalOne, self.substr(0, self.rfind('/') + 1) + "kelvaro-arena");
    return 0;
}
