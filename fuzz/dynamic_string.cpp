// DynamicString on arbitrary text: one colour and one shake record. The colour tags are
// removed first and their record points into the line as it was then; the shake record,
// taken last, lies inside the final text.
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
    }
    const auto& shake = result.effectDataVector[1];
    if (shake.effectType == TEXT_EFFECT_SHAKE) {
        fuzzing::require(static_cast<std::size_t>(shake.textPos) + shake.effectRange <= result.text.size());
    }
    return 0;
}
