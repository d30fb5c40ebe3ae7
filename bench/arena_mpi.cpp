// Arena throughput over MPI ranks against worker processes: fights per wall-clock second of
// the real `kelvaro-arena` with 1 and 2 MPI ranks (mpirun -np N) and with 1 and 2 worker
// processes, the same seeded fights each time. The runs alternate, so each speed-up is the
// median of ratios measured side by side in time: a shared machine's speed drifts by more
// than the effect measured. Start-up (content, world, mpirun) is inside the time, as a user
// sees it. Also the CPU time a fight costs each way (all processes together), which shows
// what the ranks spend on messages even when other work on the machine takes the cores.
// Run from the source tree: bench_arena_mpi [fights, default 2000] [rounds, default 5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "spawned_run.h"

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing {
    double wall = 0;
    double cpu = 0;  // of every process the run started
};

Timing timed(std::vector<std::string> words) {
    const auto run = spawnAndWait(words);
    if (!run.succeeded) {
        std::fprintf(stderr, "%s failed\n", words.front().c_str());
        std::exit(1);
    }
    // mpirun's ranks are its children, not ours: their time comes from the tree's total.
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    static double before = 0;
    const double total = cpuSeconds(children);
    const double cpu = total - before;
    before = total;
    return {run.wallSeconds, cpu};
}

}  // namespace

int main(int argc, char** argv) {
    const std::string fights = argc > 1 ? argv[1] : "2000";
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string arena =
        (std::filesystem::canonical("/proc/self/exe").parent_path() / "kelvaro-arena").string();
    setenv("OMPI_ALLOW_RUN_AS_ROOT", "1", 1);
    setenv("OMPI_ALLOW_RUN_AS_ROOT_CONFIRM", "1", 1);
    const std::vector<std::string> run{arena, "--fights", fights, "--seed", "2024", "--quiet"};
    const std::map<std::string, std::vector<std::string>> ways{
        {"mpi_1_rank", {"mpirun", "-np", "1"}},
        {"mpi_2_ranks", {"mpirun", "-np", "2"}},
        {"workers_1", {}},
        {"workers_2", {}},
    };
    std::map<std::string, std::vector<double>> seconds;
    std::map<std::string, std::vector<double>> cpuSeconds;
    for (int round = 0; round < rounds; ++round) {
        for (const auto& [name, launcher] : ways) {
            auto words = launcher;
            words.insert(words.end(), run.begin(), run.end());
            if (name.starts_with("workers")) words.insert(words.end(), {"--workers", name.substr(name.size() - 1)});
            const Timing t = timed(words);
            seconds[name].push_back(t.wall);
            cpuSeconds[name].push_back(t.cpu);
        }
    }
    std::printf("%-14s %12s %12s %16s\n", "way", "median s", "fights/s", "CPU ms a fight");
    for (const auto& [name, times] : seconds) {
        std::printf("%-14s %12.2f %12.1f %16.2f\n", name.c_str(), median(times), std::stod(fights) / median(times),
                    1000 * median(cpuSeconds[name]) / std::stod(fights));
    }
    for (const auto& [faster, slower] : {std::pair{"mpi_2_ranks", "mpi_1_rank"}, std::pair{"workers_2", "workers_1"}}) {
        std::vector<double> speedUps;
        for (int i = 0; i < rounds; ++i) speedUps.push_back(seconds[slower][i] / seconds[faster][i]);
        std::printf("ratio %-20s speed-up %6.2fx of %s\n", faster, median(speedUps), slower);
    }
    return 0;
}
