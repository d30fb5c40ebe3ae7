// util::toUnsignedChar on arbitrary text: short decimal numbers reduce modulo 256.
#include <cctype>

#include "content/colors.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto input = fuzzing::text(data, size);
    const unsigned char value = util::toUnsignedChar(input);
    // Eighteen digits fit in 64 bits, so std::stoull can't throw below; it would on empty text.
    bool digitsOnly = !input.empty() && input.size() <= 18;
    for (const char c : input) digitsOnly = digitsOnly && std::isdigit(static_cast<unsigned char>(c));
    // "300" must give 44. For other input, returning without a crash is enough.
    if (digitsOnly) fuzzing::require(value == std::stoull(input) % 256);
    return 0;
}
