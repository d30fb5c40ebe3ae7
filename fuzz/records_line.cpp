// A fight record line from another machine's records file: its checksum is taken off or the
// line refused, the scanner and the JSON library read the same record wherever the scanner
// reads one, and a record read is written back to a line that reads the same. A line given its
// checksum gets it off again unchanged. Nothing may crash.
#include <exception>

#include "arena/fight/fight_record.h"
#include "arena/transport/line_checksum.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string given = fuzzing::text(data, size);
    if (given.ends_with('}')) {
        std::string checked = arena::withChecksum(given);
        fuzzing::require(arena::withoutChecksum(checked) && checked == given);
    }
    std::string line = given;
    try {
        arena::withoutChecksum(line);
    } catch (const std::exception&) {
        return 0;
    }
    const auto scanned = arena::scanRecord(line);
    try {
        const arena::FightRecord record = arena::readRecordJson(line);
        if (scanned) fuzzing::require(*scanned == record);
        fuzzing::require(arena::parseRecord(arena::serializeRecord(record)) == record);
    } catch (const std::exception&) {
        fuzzing::require(!scanned);  // the scanner read a line the JSON library refuses
    }
    return 0;
}
