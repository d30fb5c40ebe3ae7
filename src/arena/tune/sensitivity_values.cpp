#include "arena/tune/sensitivity_values.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include <fmt/format.h>

#include "arena/tune/rule_check.h"

namespace arena {
namespace {

using json = nlohmann::json;

// Halving a clipped step this often finds the rules' edge within a thousandth of the step.
constexpr int clipHalvings = 10;

bool combatFile(const init::SourceFile& file) {
    return std::filesystem::path(file.name).filename().string().starts_with("combat_");
}

void numbersUnder(const json& node, const json::json_pointer& at, std::vector<std::pair<std::string, double>>& found) {
    if (node.is_number()) {
        found.emplace_back(at.to_string(), node.get<double>());
    } else if (node.is_object()) {
        for (const auto& [key, child] : node.items()) numbersUnder(child, at / key, found);
    } else if (node.is_array()) {
        for (std::size_t k = 0; k < node.size(); ++k) numbersUnder(node[k], at / k, found);
    }
}

// The file, then its first segment (an action, a table), then the roll it sits in.
std::vector<std::string> groupOf(const std::string& file, const std::string& pointer) {
    std::vector<std::string> group{file};
    const json::json_pointer at(pointer);
    if (at.empty() || at.parent_pointer().empty()) return group;
    json::json_pointer first = at;
    while (!first.parent_pointer().empty()) first = first.parent_pointer();
    group.push_back(file + ":" + first.to_string());
    // The roll: the value's table, or the list whose entries hold it (/ACTION/woundTypes/2/chance).
    json::json_pointer roll = at.parent_pointer();
    const std::string entry = roll.empty() ? "" : roll.back();
    if (!entry.empty() && entry.find_first_not_of("0123456789") == std::string::npos) roll = roll.parent_pointer();
    if (roll != first && !roll.empty()) group.push_back(file + ":" + roll.to_string());
    return group;
}

SensitivityValue alone(const ContentValue& v) {
    return {v.file + ":" + v.pointer, false, {v}, v.start, 0, 0, groupOf(v.file, v.pointer)};
}

std::vector<SensitivityValue> everyCombatNumber(const init::ContentSource& start) {
    std::vector<SensitivityValue> values;
    for (const auto& file : start.contentFiles()) {
        if (!combatFile(file)) continue;
        const json* document = file.document();
        if (document == nullptr) throw ParameterError(fmt::format("sensitivity: {} cannot be read", file.path));
        std::vector<std::pair<std::string, double>> found;
        numbersUnder(*document, json::json_pointer{}, found);
        for (const auto& [pointer, number] : found) values.push_back(alone({file.name, pointer, number}));
    }
    return values;
}

std::vector<SensitivityValue> scoped(const std::vector<SensitivityScope>& scopes, const init::ContentSource& start) {
    std::vector<SensitivityValue> values;
    for (const auto& s : scopes) {
        const auto picked = valuesPicked(start, {s.option, true, s.file, s.pattern, 0, 0});
        if (!s.together) {
            for (const auto& v : picked) values.push_back(alone(v));
            continue;
        }
        const std::string file = picked.front().file;
        values.push_back({file + ":" + s.pattern, true, picked, 1, 0, 0, {file}});
    }
    return values;
}

// A value the run's --set holds stays where it puts it; a value picked twice is refused.
void dropHeldAndRefuseTwice(const init::ContentSource& start, std::vector<SensitivityValue>& values,
                            std::vector<std::string>& notes) {
    std::map<std::pair<std::string, std::string>, std::string> held;
    for (const auto& o : start.overrides()) held[{o.file, o.pointer}] = o.option();
    std::erase_if(values, [&](const SensitivityValue& s) {
        for (const auto& v : s.values) {
            if (const auto at = held.find({v.file, v.pointer}); at != held.end()) {
                notes.push_back(fmt::format("{}: held where {} puts it", s.name, at->second));
                return true;
            }
        }
        return false;
    });
    std::map<std::pair<std::string, std::string>, std::string> owner;
    for (const auto& s : values) {
        for (const auto& v : s.values) {
            const auto [at, fresh] = owner.emplace(std::pair{v.file, v.pointer}, s.name);
            if (!fresh) throw ParameterError(fmt::format("{}: {} is also moved by {}", s.name, v.pointer, at->second));
        }
    }
}

class Clipper {
public:
    Clipper(std::vector<SensitivityValue>& values, const RuleCheck& rules, std::vector<std::string>& notes)
        : values_{values}, rules_{rules}, notes_{notes} {}

    // Every value stepped to one side at once must pass the rules: first each value alone, then
    // each group whose steps together break them (the roll, the action, the file, outwards) by
    // one share of its steps.
    void clip(bool up) {
        std::vector<std::size_t> all(values_.size());
        for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
        if (problem(all, up).empty()) return;
        std::size_t depth = 0;
        for (const auto& v : values_) depth = std::max(depth, v.group.size());
        for (std::size_t level = depth; level-- > 0;) {
            std::map<std::string, std::vector<std::size_t>> groups;
            for (std::size_t i = 0; i < values_.size(); ++i) {
                if (level < values_[i].group.size()) groups[values_[i].group[level]].push_back(i);
            }
            for (const auto& [name, members] : groups) {
                if (problem(members, up).empty()) continue;
                if (level + 1 == depth || members.size() == 1) {
                    for (const std::size_t i : members) shrink({i}, up, values_[i].name);
                }
                shrink(members, up, name);
            }
        }
        if (const auto left = problem(all, up); !left.empty()) {
            throw ParameterError(fmt::format("sensitivity: every value moved {} at once breaks the content's rules: {}; "
                                             "narrow the values with --scope",
                                             up ? "up" : "down", left));
        }
    }

private:
    [[nodiscard]] std::string problem(const std::vector<std::size_t>& moved, bool up, double share = 1) const {
        std::vector<overrides::Override> all;
        for (const std::size_t i : moved) {
            const auto at = values_[i].overridesAt(share * (up ? values_[i].up : -values_[i].down));
            all.insert(all.end(), at.begin(), at.end());
        }
        return rules_.problemWith(all);
    }

    // The largest share of the steps that the rules allow, found by halving.
    void shrink(const std::vector<std::size_t>& moved, bool up, const std::string& name) {
        const std::string first = problem(moved, up);
        if (first.empty()) return;
        double good = 0;
        double bad = 1;
        for (int k = 0; k < clipHalvings; ++k) {
            const double middle = (good + bad) / 2;
            (problem(moved, up, middle).empty() ? good : bad) = middle;
        }
        for (const std::size_t i : moved) (up ? values_[i].up : values_[i].down) *= good;
        notes_.push_back(fmt::format("{}: the step {} is clipped to {:.0f}% of it: {}", name, up ? "up" : "down",
                                     100 * good, first));
    }

    std::vector<SensitivityValue>& values_;
    const RuleCheck& rules_;
    std::vector<std::string>& notes_;
};

}  // namespace

std::vector<overrides::Override> SensitivityValue::overridesAt(double delta) const {
    std::vector<overrides::Override> out;
    for (const auto& v : values) {
        out.push_back({v.file, v.pointer, together ? tuning::rounded(v.start * (1 + delta)) : tuning::rounded(v.start + delta)});
    }
    return out;
}

SensitivityValues readSensitivityValues(const std::vector<SensitivityScope>& scopes, const init::ContentSource& start,
                                        double step) {
    SensitivityValues read;
    std::vector<SensitivityValue> picked = scopes.empty() ? everyCombatNumber(start) : scoped(scopes, start);
    dropHeldAndRefuseTwice(start, picked, read.notes);
    for (auto& v : picked) {
        if (v.value == 0) {
            read.zeros.push_back(v.name);
            continue;
        }
        v.down = v.up = step * std::abs(v.value);
        read.values.push_back(std::move(v));
    }
    const RuleCheck rules(start);
    Clipper clipper(read.values, rules, read.notes);
    clipper.clip(true);
    clipper.clip(false);
    std::erase_if(read.values, [&read](const SensitivityValue& v) {
        if (v.up > 0 || v.down > 0) return false;
        read.notes.push_back(fmt::format("{}: the content's rules let it move neither up nor down; left alone", v.name));
        return true;
    });
    if (read.values.empty()) throw ParameterError("sensitivity: no value to move (every one picked is 0 or held by the rules)");
    return read;
}

}  // namespace arena
