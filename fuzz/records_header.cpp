// The first line of a records file from another machine: refused with a message or read, and
// a header read is written back to a line, with its checksum or without, that reads the same.
// Nothing may crash, and no number past its key's range may be converted.
#include <exception>

#include "arena/transport/line_checksum.h"
#include "arena/transport/records_file.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    arena::RunConfiguration header;
    try {
        header = arena::parseHeader("fuzz.records", fuzzing::text(data, size));
    } catch (const std::exception&) {
        return 0;
    }
    fuzzing::require(arena::parseHeader("again.records", arena::headerLine(header)) == header);
    fuzzing::require(arena::parseHeader("again.records", arena::withChecksum(arena::headerLine(header))) == header);
    fuzzing::require(arena::disagreement(header, header).empty());
    return 0;
}
