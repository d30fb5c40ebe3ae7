#include "arena/transport/merge.h"

#include <algorithm>
#include <stdexcept>

#include <fmt/format.h>

namespace arena {

ShardFiles checkShardFiles(const std::vector<std::string>& paths, const std::vector<RunConfiguration>& headers) {
    ShardFiles files{headers.front(), {}};
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const std::string& path = paths[i];
        if (const auto differs = disagreement(files.header, headers[i]); !differs.empty()) {
            throw std::runtime_error(fmt::format("{}: records of another run than {}: {}", path, paths.front(), differs));
        }
        const auto [known, added] = files.fileOfShard.emplace(headers[i].shard.index, path);
        if (!added) {
            throw std::runtime_error(fmt::format("{}: shard {}/{} again, already in {}", path, headers[i].shard.index,
                                                 headers[i].shard.count, known->second));
        }
    }
    return files;
}

void readShardFiles(const ShardFiles& files, FightLedger& ledger, const RecordLineFunction& onRecord,
                    const FileReadFunction& onRead) {
    const int count = files.header.shard.count;
    for (const auto& [number, path] : files.fileOfShard) {
        const int shard = number;  // a copy: clang 14 does not capture structured bindings
        const FightRange range = shardRange(files.header.fights, {shard, count});
        const RecordsRead read = readRecords(
            path, [](const RunConfiguration&) {},
            [&](const FightRecord& record, const std::string& line) {
                if (!range.contains(record.index)) {
                    throw std::runtime_error(fmt::format("fight {} is not of shard {}/{} (fights {})", record.index,
                                                         shard, count, fightList({range})));
                }
                ledger.receive(record.index);
                onRecord(record, line);
            });
        onRead(path, read);
    }
}

std::vector<MissingShard> missingShards(const FightLedger& ledger, const ShardFiles& files) {
    std::vector<MissingShard> missing;
    const int count = files.header.shard.count;
    for (int shard = 1; shard <= count; ++shard) {
        const FightRange range = shardRange(files.header.fights, {shard, count});
        std::vector<FightRange> lacking;
        for (const FightRange& gap : ledger.missing()) {
            // The overlap of gap and shard. With shards of 10 fights, a gap of 5-25 gives 5-9,
            // 10-19 and 20-25; a gap that misses the shard gives a size of zero or less and is
            // dropped.
            const FightRange part{std::max(gap.begin, range.begin), std::min(gap.end, range.end)};
            if (part.size() > 0) lacking.push_back(part);
        }
        // Also passes over a shard that has no fights because there are more shards than fights.
        if (lacking.empty()) continue;
        const auto file = files.fileOfShard.find(shard);
        missing.push_back({shard, range, lacking, file == files.fileOfShard.end() ? "" : file->second});
    }
    return missing;
}

}  // namespace arena
