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
#include "arena/transport/records_header.h"

namespace arena {

// A header line as a records file holds it; throws naming `path` and the key at fault, or saying
// that the line fails its checksum.
RunConfiguration parseHeader(const std::string& path, const std::string& line);

struct RecordsRead {
    RunConfiguration header;
    int records = 0;
    long long completeBytes = 0;  // up to the end of the last complete line
    bool truncated = false;       // a last line without its end, from a killed process
    bool checked = false;         // its lines carry checksums, each verified
};

// What to say of a file whose lines carry no checksums (written before they did): they are
// read, but a line changed since it was written is not caught.
std::string uncheckedNotice(const std::string& path);

using HeaderFunction = std::function<void(const RunConfiguration& header)>;
using RecordLineFunction = std::function<void(const FightRecord& record, const std::string& line)>;

// What is wrong with a record of the run `header` names, or empty: every record carries its
// index and seed, so a record must be one of the run's fights with the seed that fight has, and
// its counts must be what a fight can produce (none negative, attacks among turns, counters and
// fumbles among attacks, actions adding up to the turns, frames within the time limit).
std::string recordFault(const RunConfiguration& header, const FightRecord& record);

// Reads a records file line by line, handing on the header and then each record (its line
// without its checksum); a last line cut off is left out and said in the result. Throws naming
// the file and the line of one whose checksum fails, of a line without one in a file whose
// header carries one, of a malformed one or of one that is not of the run its header names
// (recordFault); an exception from `onRecord` gets the file and line put before it.
RecordsRead readRecords(const std::string& path, const HeaderFunction& onHeader, const RecordLineFunction& onRecord);
// The header line alone.
RunConfiguration readHeader(const std::string& path);

// Appends records to a records file, each line given its checksum (line_checksum.h) and flushed
// to the system as it is written. A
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
    std::vector<std::string> notices;  // a file without checksums; a last line cut off (and dropped); an empty file begun again
};
OpenedRecords openRecords(const std::string& path, const RunConfiguration& header, bool resume,
                          const RecordLineFunction& onRecord);

}  // namespace arena
