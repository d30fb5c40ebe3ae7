// The replay file reader over arbitrary bytes: a bad file is refused naming the file, nothing
// may crash, and a replay it accepts is written and read back unchanged.
#include <stdexcept>
#include <string_view>

#include "fuzz_support.h"
#include "sim/replay.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sim::Replay replay;
    try {
        replay = sim::parseReplay({reinterpret_cast<const char*>(data), size}, "fuzz.json");
    } catch (const std::runtime_error& e) {
        fuzzing::require(std::string_view(e.what()).starts_with("fuzz.json: "));
        return 0;
    }
    fuzzing::require(sim::parseReplay(sim::replayAsJson(replay), "again.json") == replay);
    return 0;
}
