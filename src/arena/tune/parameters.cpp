#include "arena/tune/parameters.h"

#include <algorithm>
#include <fstream>
#include <map>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <fnmatch.h>

#include "arena/tune/rule_check.h"
#include "content/content.h"

namespace arena {
namespace {

using json = nlohmann::json;

// One segment of a pattern: a glob over keys (or list indices), and a filter on a member of
// what it picks, "[type=OPEN_WOUND_*]".
struct Segment {
    std::string glob;
    std::string filterKey;
    std::string filterGlob;
};

std::string unescaped(std::string text) {
    for (auto at = text.find("~1"); at != std::string::npos; at = text.find("~1", at + 1)) text.replace(at, 2, "/");
    for (auto at = text.find("~0"); at != std::string::npos; at = text.find("~0", at + 1)) text.replace(at, 2, "~");
    return text;
}

std::vector<Segment> segmentsOf(const TuneParameterOption& p) {
    std::vector<Segment> segments;
    std::size_t from = 1;
    while (from <= p.pattern.size()) {
        const auto slash = std::min(p.pattern.find('/', from), p.pattern.size());
        std::string text = p.pattern.substr(from, slash - from);
        Segment s;
        if (const auto open = text.find('['); open != std::string::npos && text.ends_with(']')) {
            const std::string filter = text.substr(open + 1, text.size() - open - 2);
            const auto equals = filter.find('=');
            if (equals == std::string::npos) {
                throw ParameterError(fmt::format("{}: the filter [{}] expects [KEY=GLOB]", p.option, filter));
            }
            s.filterKey = filter.substr(0, equals);
            s.filterGlob = filter.substr(equals + 1);
            text = text.substr(0, open);
        }
        s.glob = unescaped(text);
        segments.push_back(s);
        from = slash + 1;
    }
    return segments;
}

bool globbed(const std::string& glob, const std::string& text) { return fnmatch(glob.c_str(), text.c_str(), 0) == 0; }

bool passesFilter(const json& node, const Segment& s) {
    if (s.filterKey.empty()) return true;
    if (!node.is_object() || !node.contains(s.filterKey)) return false;
    const json& member = node.at(s.filterKey);
    return globbed(s.filterGlob, member.is_string() ? member.get<std::string>() : member.dump());
}

void walk(const json& node, const json::json_pointer& at, const std::vector<Segment>& segments, std::size_t i,
          std::vector<json::json_pointer>& found) {
    if (i == segments.size()) {
        found.push_back(at);
        return;
    }
    const Segment& s = segments[i];
    if (node.is_object()) {
        for (const auto& [key, child] : node.items()) {
            if (globbed(s.glob, key) && passesFilter(child, s)) walk(child, at / key, segments, i + 1, found);
        }
    } else if (node.is_array()) {
        for (std::size_t k = 0; k < node.size(); ++k) {
            if (globbed(s.glob, std::to_string(k)) && passesFilter(node[k], s)) walk(node[k], at / k, segments, i + 1, found);
        }
    }
}

// The file as the run reads it, its own --set applied.
json contentFile(const init::ContentSource& start, const TuneParameterOption& p) {
    const std::string& assets = start.assetsDirectory();
    // An optional file need not be there: its built-in document stands in, the file laid over it.
    const auto builtIn = init::builtInDocument(p.file);
    std::ifstream in(assets + "/" + p.file);
    if (!in && !builtIn) throw ParameterError(fmt::format("{}: {} is not a content file of {}", p.option, p.file, assets));
    json document = builtIn.value_or(json::object());
    try {
        if (in) init::layOver(document, json::parse(in, nullptr, true, false));
    } catch (const json::exception& error) {
        throw ParameterError(fmt::format("{}: {}/{} is not JSON: {}", p.option, assets, p.file, error.what()));
    }
    const std::string file = overrides::relativeTo(assets, assets + "/" + p.file);
    for (const auto& o : start.overrides()) {
        if (o.file != file) continue;
        if (const auto fault = overrides::applyTo(o, document)) throw ParameterError(*fault);
    }
    return document;
}

// The value nearest `bad` that the rules allow, between `good` (allowed) and `bad`, and what the
// rules say just past it.
std::pair<double, std::string> allowedTowards(const ContentParameter& p, const RuleCheck& rules, double good, double bad,
                                              std::string problem) {
    while (true) {
        const double middle = tuning::rounded((good + bad) / 2);
        if (middle == good || middle == bad || std::abs(bad - good) <= 1e-5 * (p.given.high - p.given.low)) {
            return {good, fmt::format("at {}, {}", bad, problem)};
        }
        const std::string found = rules.problemWith(p.overridesAt(middle));
        if (found.empty()) {
            good = middle;
        } else {
            bad = middle;
            problem = found;
        }
    }
}

void clip(ContentParameter& p, const RuleCheck& rules) {
    const double anchor = std::clamp(p.start, p.low, p.high);
    if (const auto problem = rules.problemWith(p.overridesAt(anchor)); !problem.empty()) {
        throw ParameterError(fmt::format("{}: at {} the content's rules refuse it: {}", p.given.option, anchor, problem));
    }
    for (double* end : {&p.low, &p.high}) {
        const std::string problem = rules.problemWith(p.overridesAt(*end));
        if (problem.empty()) continue;
        const auto [allowed, why] = allowedTowards(p, rules, anchor, *end, problem);
        p.notes.push_back(fmt::format("the range is clipped at {} (given {}): {}", allowed, *end, why));
        *end = allowed;
    }
    if (anchor != p.start) {
        p.notes.push_back(fmt::format("starts at {}, the nearest value of its range to the content's {}", anchor, p.start));
        p.start = anchor;
    }
}

void refuseTwice(const init::ContentSource& start, const std::vector<ContentParameter>& parameters) {
    std::map<std::pair<std::string, std::string>, std::string> owner;
    for (const auto& o : start.overrides()) owner[{o.file, o.pointer}] = o.option();
    for (const auto& p : parameters) {
        for (const auto& v : p.values) {
            const auto [at, fresh] = owner.emplace(std::pair{v.file, v.pointer}, p.given.option);
            if (!fresh) {
                throw ParameterError(fmt::format("{}: {} in {} is already moved by {}", p.given.option, v.pointer, v.file,
                                             at->second));
            }
        }
    }
}

// The rules are monotone in each value for chances, so the corners of the ranges show whether
// the ranges break them together.
void checkCorners(const std::vector<ContentParameter>& parameters, const RuleCheck& rules) {
    for (const bool upper : {false, true}) {
        std::vector<overrides::Override> all;
        std::vector<std::string> names;
        for (const auto& p : parameters) {
            const auto at = p.overridesAt(upper ? p.high : p.low);
            all.insert(all.end(), at.begin(), at.end());
            names.push_back(p.given.option);
        }
        if (const auto problem = rules.problemWith(all); !problem.empty()) {
            throw ParameterError(fmt::format("{}: the ranges break the content's rules together at their {} ends: {}; "
                                         "narrow one of them",
                                         fmt::join(names, ", "), upper ? "upper" : "lower", problem));
        }
    }
}

}  // namespace

std::vector<ContentValue> valuesPicked(const init::ContentSource& start, const TuneParameterOption& p) {
    const json document = contentFile(start, p);
    std::vector<json::json_pointer> found;
    walk(document, json::json_pointer{}, segmentsOf(p), 0, found);
    if (found.empty()) throw ParameterError(fmt::format("{}: the pattern picks nothing in {}", p.option, p.file));
    if (!p.scaled && found.size() > 1) {
        throw ParameterError(fmt::format("{}: picks {} values; a group moves by one factor, with --scale", p.option,
                                     found.size()));
    }
    std::vector<ContentValue> values;
    const std::string file = overrides::relativeTo(start.assetsDirectory(), start.assetsDirectory() + "/" + p.file);
    for (const auto& pointer : found) {
        const json& value = document.at(pointer);
        if (!value.is_number()) {
            throw ParameterError(fmt::format("{}: {} in {} holds {}, not a number", p.option, pointer.to_string(), p.file,
                                         value.dump()));
        }
        values.push_back({file, pointer.to_string(), value.get<double>()});
    }
    if (p.scaled && std::all_of(values.begin(), values.end(), [](const ContentValue& v) { return v.start == 0; })) {
        throw ParameterError(fmt::format("{}: every value it picks is 0, so no factor moves them", p.option));
    }
    return values;
}

std::string ContentParameter::name() const {
    if (!given.scaled) return given.file + ":" + given.pattern;
    return fmt::format("factor on {} value{} of {}:{}", values.size(), values.size() == 1 ? "" : "s", given.file,
                       given.pattern);
}

std::vector<overrides::Override> ContentParameter::overridesAt(double x) const {
    std::vector<overrides::Override> out;
    for (const auto& v : values) {
        out.push_back({v.file, v.pointer, given.scaled ? tuning::rounded(v.start * x) : tuning::rounded(x)});
    }
    return out;
}

std::vector<ContentParameter> readParameters(const std::vector<TuneParameterOption>& given,
                                            const init::ContentSource& start) {
    std::vector<ContentParameter> parameters;
    for (const auto& option : given) {
        ContentParameter p{option, valuesPicked(start, option), option.low, option.high, 1, {}};
        if (!option.scaled) p.start = p.values.front().start;
        parameters.push_back(std::move(p));
    }
    refuseTwice(start, parameters);
    const RuleCheck rules(start);
    for (auto& p : parameters) clip(p, rules);
    if (parameters.size() > 1) checkCorners(parameters, rules);
    return parameters;
}

std::vector<overrides::Override> overridesAt(const std::vector<overrides::Override>& start,
                                             const std::vector<ContentParameter>& parameters, const tuning::Point& point) {
    std::vector<overrides::Override> all = start;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const auto at = parameters[i].overridesAt(point[i]);
        all.insert(all.end(), at.begin(), at.end());
    }
    return all;
}

}  // namespace arena
