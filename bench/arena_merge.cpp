// The merge of a run's shard files and rank 0's collector, on a million fight records: the
// merge's wall time and peak memory (the real `kelvaro-arena merge`, run as a child), for a
// quarter of the records and for all, and the rate at which one process takes records in
// (parse, book, count, append to the records file with a flush each): the rate rank 0
// collects at under MPI. Records are made from 200 real fights, their durations spread
// so that the merge keeps many distinct ones, as a long run's would.
// Run from the source tree: bench_arena_merge [records, default 1000000]
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <unistd.h>

#include "arena/fight/fight.h"
#include "arena/transport/ledger.h"
#include "arena/transport/line_checksum.h"
#include "arena/transport/records_file.h"
#include "arena/evaluation/job.h"
#include "arena/report/statistics.h"
#include "spawned_run.h"

namespace {

namespace fs = std::filesystem;
constexpr int shards = 4;
constexpr int realFights = 200;

std::vector<arena::FightRecord> realRecords() {
    arena::RunConfiguration run;
    run.fights = realFights;
    run.seed = 2024;
    arena::LoadedRun loaded(run);
    loaded.describe();
    const auto fights = arena::Job(nullptr, 0).evaluate("run", loaded);
    arena::FightLedger ledger({0, realFights});
    std::vector<arena::FightRecord> records(realFights);
    fights->run(ledger.range(), ledger, [&records](const arena::FightRecord& r, const std::string&) { records[r.index] = r; });
    return records;
}

// Shard files of a run of `count` fights; returns their paths and their size in bytes.
std::pair<std::vector<std::string>, std::uintmax_t> writeShards(const fs::path& dir, int count,
                                                                 const std::vector<arena::FightRecord>& real) {
    arena::RunConfiguration header;
    header.seed = 0;
    header.fights = count;
    header.world = {128, 128};
    header.contentHash = "0000000000000000";
    std::vector<std::string> paths;
    std::uintmax_t bytes = 0;
    for (int k = 1; k <= shards; ++k) {
        header.shard = {k, shards};
        const auto path = (dir / fmt::format("shard-{}-{}.records", count, k)).string();
        auto writer = arena::RecordsWriter::create(path, header);
        std::FILE* file = std::fopen(path.c_str(), "ab");
        const auto range = arena::shardRange(count, header.shard);
        for (int i = range.begin; i < range.end; ++i) {
            arena::FightRecord r = real[static_cast<std::size_t>(i % realFights)];
            r.index = i;
            r.seed = arena::fightSeed(header.seed, i);  // a merge checks each record's seed
            if (r.cause != arena::EndCause::TIME_LIMIT) r.frames += (i / realFights) % 3000;
            std::fputs((arena::withChecksum(arena::serializeRecord(r)) + "\n").c_str(), file);
        }
        std::fclose(file);
        bytes += fs::file_size(path);
        paths.push_back(path);
    }
    return {paths, bytes};
}

struct Measured {
    double seconds = 0;
    double cpuSeconds = 0;  // the merge's own, whatever else the machine runs
    long peakKib = 0;
};

Measured mergeInChild(const std::string& arena, const std::vector<std::string>& files) {
    std::vector<std::string> words{arena, "merge", "--quiet"};
    words.insert(words.end(), files.begin(), files.end());
    const auto run = spawnAndWait(words);
    if (!run.succeeded) std::fprintf(stderr, "the merge failed\n");
    return {run.wallSeconds, cpuSeconds(run.usage), run.usage.ru_maxrss};
}

// Rank 0's work for each record that comes back, without the fights.
double collectorRate(const std::vector<std::string>& files, const fs::path& dir) {
    const auto header = arena::readHeader(files.front());
    arena::FightLedger ledger({0, header.fights});
    arena::Tally tally;
    auto out = arena::RecordsWriter::create((dir / "collected.records").string(), header);
    long long taken = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const auto& path : files) {
        arena::readRecords(path, [](const arena::RunConfiguration&) {},
                           [&](const arena::FightRecord& r, const std::string& line) {
                               ledger.receive(r.index);
                               arena::add(tally, r);
                               out.append(line);
                               ++taken;
                           });
    }
    return static_cast<double>(taken) / std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int count = argc > 1 ? std::stoi(argv[1]) : 1000000;
    const std::string arena = (fs::canonical("/proc/self/exe").parent_path() / "kelvaro-arena").string();
    const fs::path dir = fs::temp_directory_path() / "kelvaro_bench_arena_merge";
    fs::create_directories(dir);
    const auto real = realRecords();
    std::printf("%-34s %10s %10s %10s %12s %14s\n", "merge", "records", "seconds", "CPU s", "peak MiB",
                "records MiB");
    std::vector<Measured> measured;
    for (const int n : {count / 4, count}) {
        const auto [files, bytes] = writeShards(dir, n, real);
        const Measured m = mergeInChild(arena, files);
        measured.push_back(m);
        std::printf("%-34s %10d %10.2f %10.2f %12.1f %14.1f\n", "kelvaro-arena merge (4 shard files)", n, m.seconds,
                    m.cpuSeconds, m.peakKib / 1024.0, static_cast<double>(bytes) / (1024.0 * 1024.0));
        if (n == count) std::printf("collector rate (parse, book, count, append+flush): %.0f records/s\n",
                                    collectorRate(files, dir));
    }
    std::printf("ratio merge_peak_memory_%d %8.2fx of merge_peak_memory_%d\n", count,
                static_cast<double>(measured[1].peakKib) / static_cast<double>(measured[0].peakKib), count / 4);
    std::printf("ratio merge_seconds_%d %8.2fx of merge_seconds_%d\n", count, measured[1].seconds / measured[0].seconds,
                count / 4);
    fs::remove_all(dir);
    return 0;
}
