#include "arena/commands/option_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "arena/fight/run_bounds.h"
#include "arena/report/measures.h"
#include "content/json_checks.h"

namespace arena {
namespace {

// The values of a sweep are split at the commas outside brackets and quotes, so a value may
// be a JSON list.
std::vector<std::string> splitValues(const std::string& text) {
    std::vector<std::string> values(1);
    int depth = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted && c == '\\' && i + 1 < text.size()) {
            values.back() += text.substr(i++, 2);
            continue;
        }
        if (c == '"') quoted = !quoted;
        if (!quoted && (c == '[' || c == '{')) ++depth;
        if (!quoted && (c == ']' || c == '}')) --depth;
        if (!quoted && depth == 0 && c == ',') {
            values.emplace_back();
            continue;
        }
        values.back() += c;
    }
    return values;
}

// The option's value refused by the bound it crosses, the same bounds a records header is held to.
void within(const std::string& option, const bounds::Fault& fault) {
    if (fault) throw UsageError(fmt::format("{} {}", option, *fault));
}

}  // namespace

double numberOf(const std::string& option, const std::string& text) {
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc{} || stop != end || !std::isfinite(value)) {
        throw UsageError(fmt::format("{}: \"{}\" is not a number", option, text));
    }
    return value;
}

const Measure* measureNamed(const std::string& option, const std::string& name) {
    if (const Measure* found = measureShortNamed(name)) return found;
    if (const Measure* found = measureLabelled(name)) return found;
    std::vector<std::string> known = labels();
    for (const auto& shortName : shortNames()) known.push_back(shortName);
    throw UsageError(fmt::format("{}: no measure \"{}\"{} (the measures are the comparison's, as it prints them, "
                                 "or duration, wins-a, wounds and the other short names --primary takes)",
                                 option, name, content_check::suggestion(name, known)));
}

int parsePositive(const std::string& option, const std::string& text) {
    const int value = parseNumber<int>(option, text);
    within(option, bounds::atLeastOne(value));
    return value;
}

float parseSkill(const std::string& option, const std::string& text) {
    const double value = parseNumber<double>(option, text);
    within(option, bounds::skill(value, text));
    return static_cast<float>(value);
}

double parseTimeLimit(const std::string& text) {
    const double value = parseNumber<double>("--time-limit", text);
    within("--time-limit", bounds::timeLimit(value, text));
    return value;
}

WorldSize parseWorld(const std::string& text) {
    const auto cross = text.find('x');
    if (cross == std::string::npos) throw UsageError(fmt::format("--world expects WIDTHxHEIGHT, got \"{}\"", text));
    const int width = parseNumber<int>("--world", text.substr(0, cross));
    const int height = parseNumber<int>("--world", text.substr(cross + 1));
    within("--world", bounds::world(width, height, text));
    return {width, height};
}

Shard parseShard(const std::string& text) {
    const auto slash = text.find('/');
    if (slash == std::string::npos) throw UsageError(fmt::format("--shard expects K/N, got \"{}\"", text));
    const int index = parseNumber<int>("--shard", text.substr(0, slash));
    const int count = parseNumber<int>("--shard", text.substr(slash + 1));
    within("--shard", bounds::shard(index, count, text));
    return {index, count};
}

std::string nonEmpty(const std::string& option, const std::string& text) {
    within(option, bounds::path(text));
    return text;
}

overrides::Override parseSetting(const std::string& option, const std::string& text) {
    try {
        overrides::Override setting = overrides::parse(text);
        setting.flag = option;
        return setting;
    } catch (const std::invalid_argument& e) {
        throw UsageError(option == "--set" ? e.what() : fmt::format("{}: {}", option, e.what()));
    }
}

Sweep parseSweep(const std::string& text) {
    const auto equals = text.find('=');
    if (equals == std::string::npos) throw UsageError(fmt::format("--sweep expects FILE:POINTER=v1,v2,..., got \"{}\"", text));
    Sweep sweep;
    sweep.parameter = text.substr(0, equals);
    for (const std::string& value : splitValues(text.substr(equals + 1))) {
        if (value.empty()) throw UsageError(fmt::format("--sweep {}: an empty value", text));
        sweep.settings.push_back(parseSetting("--sweep", sweep.parameter + "=" + value));
        sweep.values.push_back(value);
    }
    return sweep;
}

std::string parsePrimary(const std::string& text) {
    if (measureShortNamed(text) != nullptr) return text;
    throw UsageError(fmt::format("--primary: no measure \"{}\" (one of {})", text, fmt::join(shortNames(), ", ")));
}

long long parseWhole(const std::string& option, const std::string& text, long long least) {
    const double value = numberOf(option, text);
    if (value != std::floor(value) || value < static_cast<double>(least) || value > 2e9) {
        throw UsageError(fmt::format("{} expects a whole number of at least {}, got {}", option, least, text));
    }
    return static_cast<long long>(value);
}

// The range is after the last "=", since a pattern's filter holds one.
TuneParameterOption parseParameter(const std::string& option, const std::string& text) {
    TuneParameterOption p;
    p.option = option + " " + text;
    p.scaled = option == "--scale";
    const auto colon = text.find(':');
    const auto equals = text.rfind('=');
    const auto dots = equals == std::string::npos ? std::string::npos : text.find("..", equals);
    if (colon == std::string::npos || colon == 0 || equals == std::string::npos || equals < colon ||
        dots == std::string::npos) {
        throw UsageError(fmt::format("{}: expects FILE:{}=LOW..HIGH", p.option, p.scaled ? "PATTERN" : "POINTER"));
    }
    p.file = text.substr(0, colon);
    p.pattern = text.substr(colon + 1, equals - colon - 1);
    if (!p.pattern.starts_with('/')) {
        throw UsageError(fmt::format("{}: \"{}\" is not a JSON Pointer (it starts with /, as in /KEY/0/chance)",
                                     p.option, p.pattern));
    }
    p.low = numberOf(p.option, text.substr(equals + 1, dots - equals - 1));
    p.high = numberOf(p.option, text.substr(dots + 2));
    if (p.low >= p.high) {
        throw UsageError(fmt::format("{}: the range {}..{} is {}", p.option, p.low, p.high,
                                     p.low == p.high ? "empty" : "inverted"));
    }
    return p;
}

TuneTargetOption parseTarget(const std::string& text) {
    TuneTargetOption t;
    t.option = "--target " + text;
    const auto equals = text.rfind('=');
    std::string rest = equals == std::string::npos ? "" : text.substr(equals + 1);
    std::size_t sign = rest.find("\xC2\xB1");
    std::size_t signLength = 2;
    if (sign == std::string::npos) {
        sign = rest.find("+-");
        signLength = 2;
    }
    if (equals == std::string::npos || sign == std::string::npos) {
        throw UsageError(fmt::format("{}: expects MEASURE=VALUE±TOLERANCE (or +- for ±; a tolerance may end with %)",
                                     t.option));
    }
    t.measure = measureNamed(t.option, text.substr(0, equals));
    t.value = numberOf(t.option, rest.substr(0, sign));
    std::string tolerance = rest.substr(sign + signLength);
    const bool relative = tolerance.ends_with('%');
    if (relative) tolerance.pop_back();
    t.tolerance = numberOf(t.option, tolerance);
    if (relative) t.tolerance = std::abs(t.value) * t.tolerance / 100;
    if (!(t.tolerance > 0)) throw UsageError(fmt::format("{}: the tolerance must be above 0", t.option));
    return t;
}

tuning::Method parseMethod(const std::string& text) {
    static const std::map<std::string, tuning::Method> methods{{"auto", tuning::Method::AUTO},
                                                               {"root", tuning::Method::ROOT},
                                                               {"bobyqa", tuning::Method::BOBYQA},
                                                               {"sbplx", tuning::Method::SBPLX},
                                                               {"cobyla", tuning::Method::COBYLA}};
    const auto found = methods.find(text);
    if (found == methods.end()) {
        throw UsageError(fmt::format("--method: no method \"{}\" (auto, root, bobyqa, sbplx or cobyla)", text));
    }
    return found->second;
}

}  // namespace arena
