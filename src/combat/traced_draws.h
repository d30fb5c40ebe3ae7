// The combat rules' draws as the fight's trace records them (core/draw_trace.h), naming the
// content values each consulted. Called only while a recorder is on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <magic_enum/magic_enum.hpp>
#include <nlohmann/json.hpp>

#include "core/combat_rules.h"
#include "core/draw_trace.h"

namespace game::traced {

// "raws/en/FILE:POINTER", a value of a content file of the language.
std::string contentValue(std::string_view file, const nlohmann::json::json_pointer& pointer);

// A number or pain of the rules (combat_rules.json), as a rule consulted it.
trace::Consulted rule(double CombatRules::*field, std::size_t band = 0);
trace::Consulted rule(float CombatRules::*field, std::size_t band = 0);
trace::Consulted rule(DegreesOfPain CombatRules::*field, std::size_t band = trace::Consulted::noBand);
// Something else the bands were made from: a skill, a state held.
trace::Consulted input(std::string label, double value, std::size_t band = 0);

// A trial on `chance` that drew `drawn`.
void trial(trace::Recorder& recorder, trace::Decision decision, std::string actor, std::string about, double drawn,
           double chance, std::vector<trace::Consulted> consulted);
// An index draw over candidates.
void pick(trace::Recorder& recorder, trace::Decision decision, std::string actor, std::string about, int index,
          const std::vector<std::string>& candidates);

// A table roll's record, filled in as the rule walks the table; does nothing while no recorder
// is on, so the rule can walk as it always does.
class TableRoll {
public:
    TableRoll(trace::Decision decision, std::string_view about, double drawn);
    [[nodiscard]] bool on() const { return draw_ != nullptr; }
    // The next entry: its band, whether the value falls in it (where it fell is the first such),
    // and the content value its chance came from.
    void entry(std::string label, double low, double high, bool fallsIn, trace::Consulted chance);
    void consult(trace::Consulted value);
    void outcome(std::string_view outcome);

private:
    trace::Draw* draw_;
    bool fell_ = false;
};

template <typename Enum>
std::vector<std::string> names(const std::vector<Enum>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const auto value : values) out.emplace_back(magic_enum::enum_name(value));
    return out;
}

}  // namespace game::traced
