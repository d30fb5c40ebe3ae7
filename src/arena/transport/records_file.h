// Records files: a header line naming the run the fights belong to, then one fight record
// a line, each flushed as its fight ends, so a killed process loses only the fights under
// way. Shards of one run are merged from them; a run is resumed from one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "arena/fight/fight_record.h"
#include "arena/fight/run_configuration.h"
#include "arena/transport/ledger.h"

namespace arena {

constexpr int recordsFormat = 1;

// The run a header names, as JSON and back: every field of the configuration but its saved
// fights (which fights a process saves is no part of which fights they are). The draw algorithm
// of a header that names none is this build's: files were written under it before they named it.
nlohmann::json configurationJson(const RunConfiguration& run);
// Throws naming `path` and the key at fault.
RunConfiguration configurationFrom(const std::string& path, const nlohmann::json& header);

std::string headerLine(const RunConfiguration& run);
// Throws naming `path` and the key at fault.
RunConfiguration parseHeader(const std::string& path, const std::string& line);

// The first key, other than the shard, in which two headers of what should be one run
// differ, with both values ("seed: 7 and 8"); empty when they agree. Two content hashes agree
// when the content under the headers' assets, with their overrides, goes by both: the hash of
// what it means and the hash of its bytes that files written before recorded.
std::string disagreement(const RunConfiguration& a, const RunConfiguration& b);

struct RecordsRead {
    RunConfiguration header;
    int records = 0;
    long long completeBytes = 0;  // up to the end of the last complete line
    bool truncated = false;       // a last line without its end, from a killed process
};

using HeaderFunction = std::function<void(const RunConfiguration& header)>;
using RecordLineFunction = std::function<void(const FightRecord& record, const std::string& line)>;

// What is wrong with a record of the run `header` names, or empty: every record carries its
// index and seed, so a record must be one of the run's fights with the seed that fight has, and
// its counts must be what a fight can produce (none negative, attacks among turns, counters and
// fumbles among attacks, actions adding up to the turns, frames within the time limit).
std::string recordFault(const RunConfiguration& header, const FightRecord& record);

// Reads a records file line by line, handing on the header and then each record; a last
// line cut off is left out and said in the result. Throws naming the file and the line of
// a malformed one or of one that is not of the run its header names (recordFault); an
// exception from `onRecord` gets the file and line put before it.
RecordsRead readRecords(const std::string& path, const HeaderFunction& onHeader, const RecordLineFunction& onRecord);
// The header line alone.
RunConfiguration readHeader(const std::string& path);

// Appends records to a records file, each line flushed to the system as it is written. A
// records file has one writer at a time: the writer holds a lock on it (an open file
// description lock, which a shared file system passes on to its server) until it is gone.
class RecordsWriter {
public:
    // A new file, which must not exist yet, starting with the header.
    static RecordsWriter create(const std::string& path, const RunConfiguration& header);
    // The file there, locked before it is read, to go on writing after its first `keepBytes`
    // bytes (see keep()).
    static RecordsWriter reopen(const std::string& path);
    RecordsWriter(RecordsWriter&& other) noexcept;
    RecordsWriter& operator=(RecordsWriter&&) = delete;
    ~RecordsWriter();

    // Drops what follows the first `bytes` bytes; appending goes on from there.
    void keep(long long bytes);
    void append(const std::string& line);

private:
    RecordsWriter(std::string path, std::FILE* file) : path_{std::move(path)}, file_{file} {}
    std::string path_;
    std::FILE* file_;
};

// The records file of a run as it starts: a new one with the run's header, or, resuming, the one
// there, whose header must be the run's (shard included) and whose records are handed on. Throws
// naming the file when it exists and the run is not resumed, when another process writes it, or
// when it holds another run's records.
struct OpenedRecords {
    RecordsWriter writer;
    std::string notice;  // what to tell when the last line was cut off (and is dropped); else empty
};
OpenedRecords openRecords(const std::string& path, const RunConfiguration& header, bool resume,
                          const RecordLineFunction& onRecord);

}  // namespace arena
