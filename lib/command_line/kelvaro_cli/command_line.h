// What every program does with its command line before its own options: --help prints its
// usage and ends well; an argument it does not know ends it with status 2, saying which.
#pragma once

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

constexpr int misused = 2;  // exit status of a command line the program refused

inline std::vector<std::string> arguments(int argc, char** argv) { return {argv + 1, argv + argc}; }

inline bool asksForHelp(const std::vector<std::string>& arguments) {
    for (const auto& argument : arguments) {
        if (argument == "--help" || argument == "-h") return true;
    }
    return false;
}

// For a program that takes no option but --help: the first argument that looks like one.
inline const std::string* firstOption(const std::vector<std::string>& arguments) {
    for (const auto& argument : arguments) {
        if (argument.starts_with("-")) return &argument;
    }
    return nullptr;
}

inline std::string unknownOption(std::string_view option) { return "unknown option \"" + std::string(option) + "\""; }

// The usage on standard output, for --help: exit status 0.
inline int help(std::string_view usage) {
    std::fwrite(usage.data(), 1, usage.size(), stdout);
    return 0;
}

// "program: problem" and the usage on standard error: exit status 2.
inline int refuse(std::string_view program, std::string_view problem, std::string_view usage) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(program.size()), program.data(),
                 static_cast<int>(problem.size()), problem.data());
    std::fwrite(usage.data(), 1, usage.size(), stderr);
    return misused;
}

// A whole decimal number that fits T, or nothing ("12x", "", "-1" for an unsigned T).
template <typename T>
std::optional<T> number(std::string_view text) {
    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace cli
