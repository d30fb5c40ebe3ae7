// The clock over an arbitrary "time.json": a content error may throw, nothing may crash.
#include <exception>

#include "content/content.h"
#include "fuzz_support.h"
#include "services/time_system.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    timeJSON = json::parse(fuzzing::text(data, size), nullptr, false);
    if (timeJSON.is_discarded()) return 0;
    GameWorldTime time;
    TimeSystem clock{&time};
    try {
        for (int frame = 0; frame < 64; ++frame) clock.update(0.75);
        util::formatDate(time);
    } catch (const std::exception&) {
        return 0;
    }
    return 0;
}
