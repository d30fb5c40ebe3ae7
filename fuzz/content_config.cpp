// The configuration (config.json) from memory: the sizes read at start-up and the checker.
#include "content_fuzz.h"

namespace {

void checkConfig(const content_check::FileChecker& file, const json& config, const content_check::ContentIndex&) {
    content_check::checkConfig(file, config);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::contentFile(fuzzing::text(data, size), "config.json", checkConfig, {},
                         [](const json& document) { init::configValues(document, "config.json"); });
    return 0;
}
