// A console reporter that also prints, after the run, the ratio of each "<name>_<a>"
// benchmark's CPU time to its "<name>_<baseline>" partner measured in the same run (of the
// medians, when the run has repetitions). CPU time, since the machine is shared and wall
// time also counts other processes' turns.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(const std::string& baseline) { baseline_.append("_").append(baseline); }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            // By function and arguments: a fixed iteration count or repetitions also show in the full name.
            const auto& name = run.run_name;
            times_[name.args.empty() ? name.function_name : name.function_name + "/" + name.args] =
                run.GetAdjustedCPUTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& [name, time] : times_) {
            const auto cut = name.rfind('_');
            if (cut == std::string::npos || name.substr(cut) == baseline_) continue;
            const auto partner = times_.find(name.substr(0, cut) + baseline_);
            if (partner == times_.end() || partner->second <= 0) continue;
            std::printf("ratio %-45s %8.2fx of %s\n", name.c_str(), time / partner->second, partner->first.c_str());
        }
    }

private:
    std::string baseline_;
    std::map<std::string, double> times_;
};

// Runs the registered benchmarks with ratios against the named baseline.
#define RATIO_BENCHMARK_MAIN(baseline)                          \
    int main(int argc, char** argv) {                           \
        benchmark::Initialize(&argc, argv);                     \
        RatioReporter reporter{baseline};                       \
        benchmark::RunSpecifiedBenchmarks(&reporter);           \
        benchmark::Shutdown();                                  \
        return 0;                                               \
    }
