// DynamicString on arbitrary text: one colour and one shake record, each range inside the text.
#include "fuzz_support.h"
#include "ui/dynamic_string.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const DynamicString result{fuzzing::text(data, size)};
    fuzzing::require(result.effectDataVector.size() == 2);
    for (const auto& effect : result.effectDataVector) {
        if (effect.effectType == TEXT_EFFECT_NONE) continue;
        fuzzing::require(effect.textPos >= 0 && effect.effectRange >= 0);
        fuzzing::require(static_cast<std::size_t>(effect.textPos) + effect.effectRange <= result.text.size());
    }
    return 0;
}
