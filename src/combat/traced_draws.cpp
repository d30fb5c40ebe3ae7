#include "combat/traced_draws.h"

#include <utility>

#include "content/content.h"

namespace game::traced {
namespace {

const char* const rulesFile = "combat_rules.json";

trace::Consulted ruleValue(std::string_view key, std::string label, double value, std::size_t band) {
    return {contentValue(rulesFile, nlohmann::json::json_pointer{} / std::string(key)), std::move(label), value, band};
}

}  // namespace

std::string contentValue(std::string_view file, const nlohmann::json::json_pointer& pointer) {
    return init::rawsFolder() + std::string(file) + ":" + pointer.to_string();
}

trace::Consulted rule(double CombatRules::*field, std::size_t band) {
    return ruleValue(ruleKey(field), std::string(ruleKey(field)), combatRules.*field, band);
}

trace::Consulted rule(float CombatRules::*field, std::size_t band) {
    return ruleValue(ruleKey(field), std::string(ruleKey(field)), combatRules.*field, band);
}

trace::Consulted rule(DegreesOfPain CombatRules::*field, std::size_t band) {
    const auto pain = combatRules.*field;
    return ruleValue(ruleKey(field), std::string(magic_enum::enum_name(pain)), static_cast<double>(pain), band);
}

trace::Consulted input(std::string label, double value, std::size_t band) { return {{}, std::move(label), value, band}; }

void trial(trace::Recorder& recorder, trace::Decision decision, std::string actor, std::string about, double drawn,
           double chance, std::vector<trace::Consulted> consulted) {
    auto& draw = recorder.add(decision, std::move(actor), std::move(about), drawn);
    trace::noteTrial(draw, chance);
    draw.consulted = std::move(consulted);
}

void pick(trace::Recorder& recorder, trace::Decision decision, std::string actor, std::string about, int index,
          const std::vector<std::string>& candidates) {
    auto& draw = recorder.add(decision, std::move(actor), std::move(about), index);
    trace::notePick(draw, candidates);
}

TableRoll::TableRoll(trace::Decision decision, std::string_view about, double drawn) : draw_{nullptr} {
    if (auto* r = trace::recorder()) draw_ = &r->add(decision, {}, std::string(about), drawn);
}

void TableRoll::entry(std::string label, double low, double high, bool fallsIn, trace::Consulted chance) {
    if (!draw_) return;
    if (fallsIn && !fell_) {
        draw_->fell = draw_->bands.size();
        fell_ = true;
    }
    chance.band = draw_->bands.size();
    draw_->bands.push_back({std::move(label), low, high});
    draw_->consulted.push_back(std::move(chance));
}

void TableRoll::consult(trace::Consulted value) {
    if (draw_) draw_->consulted.push_back(std::move(value));
}

void TableRoll::outcome(std::string_view outcome) {
    if (!draw_) return;
    if (!fell_) draw_->fell = draw_->bands.size();
    draw_->outcome = std::string(outcome);
}

}  // namespace game::traced
