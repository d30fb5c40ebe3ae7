// The records files of a run's shards put together: their headers must name one run, each
// shard comes once, and every fight of a file is of its own shard; the fights are received
// into a ledger over the whole run, which then says what is missing.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "arena/transport/ledger.h"
#include "arena/transport/records_file.h"

namespace arena {

struct ShardFiles {
    RunConfiguration header;               // the first file's
    std::map<int, std::string> fileOfShard;  // by shard index
};

// Throws naming the file whose header names another run, or a shard given twice.
ShardFiles checkShardFiles(const std::vector<std::string>& paths, const std::vector<RunConfiguration>& headers);

// Reads every record into `ledger` (over the whole run) and hands it on; each file once read is
// told to `onRead` (a last line cut off, lines without checksums). Throws naming the file and
// line of a fight of another shard or one that came twice.
using FileReadFunction = std::function<void(const std::string& path, const RecordsRead& read)>;
void readShardFiles(const ShardFiles& files, FightLedger& ledger, const RecordLineFunction& onRecord,
                    const FileReadFunction& onRead);

// The shards with fights missing from the ledger, each with its file if it has one.
struct MissingShard {
    int shard = 0;
    FightRange range;                // the shard's fights
    std::vector<FightRange> lacking;  // those not in the ledger
    std::string file;                 // empty when no file of the shard was given
};
std::vector<MissingShard> missingShards(const FightLedger& ledger, const ShardFiles& files);

}  // namespace arena
