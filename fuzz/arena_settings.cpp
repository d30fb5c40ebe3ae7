// --set and --sweep as a user types them: a usage error or a setting, never a crash; a setting
// read is written back to a text that reads the same.
#include <exception>
#include <vector>

#include "arena/commands/options.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzzing::text(data, size);
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--set", text},
                                                      std::vector<std::string>{"compare", "--sweep", text}}) {
        arena::Options options;
        try {
            options = arena::parseOptions(arguments);
        } catch (const arena::UsageError&) {
            continue;
        }
        std::vector<overrides::Override> settings = options.run.overrides;
        if (options.compare.sweep) settings = options.compare.sweep->settings;
        for (const auto& setting : settings) {
            const auto again = overrides::parse(setting.text());
            fuzzing::require(again.file == setting.file && again.pointer == setting.pointer && again.value == setting.value);
        }
    }
    return 0;
}
