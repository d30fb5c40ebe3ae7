// util::processText on arbitrary text: the coloured ranges must lie inside the text.
#include "fuzz_support.h"
#include "ui/rich_text.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto entry = util::processText(fuzzing::text(data, size));
    fuzzing::require(entry.colors.size() == entry.colorRanges.size());
    int previousEnd = 0;
    for (const auto& [start, end] : entry.colorRanges) {
        // Ranges are in order and end-exclusive; they may touch but not overlap: 0-3 then 3-5
        // passes for a text of 5, 0-3 then 2-5 aborts.
        fuzzing::require(previousEnd <= start && start <= end && end <= static_cast<int>(entry.text.size()));
        previousEnd = end;
    }
    // Processing may shorten the text but never lengthen it.
    fuzzing::require(entry.text.size() <= size);
    return 0;
}
