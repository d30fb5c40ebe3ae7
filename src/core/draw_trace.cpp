#include "core/draw_trace.h"

#include <utility>

#include <magic_enum/magic_enum.hpp>

namespace trace {

namespace detail {
Recorder* active = nullptr;
}  // namespace detail

void Recorder::beginTurn(std::string actor) {
    ++turn_;
    turnActor_ = std::move(actor);
}

Draw& Recorder::add(Decision decision, std::string actor, std::string about, double drawn) {
    Draw& draw = draws_.emplace_back();
    draw.index = draws_.size() - 1;
    draw.step = step_;
    draw.turn = turn_;
    draw.actor = actor.empty() ? turnActor_ : std::move(actor);
    draw.decision = decision;
    draw.about = std::move(about);
    draw.drawn = drawn;
    return draw;
}

void noteTrial(Draw& draw, double chance) {
    draw.bands = {{"yes", 0, chance}};
    draw.fell = draw.drawn < chance ? 0 : 1;
    draw.outcome = draw.fell == 0 ? "yes" : "no";
}

void notePick(Draw& draw, const std::vector<std::string>& candidates) {
    draw.bands.clear();
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        draw.bands.push_back({candidates[i], static_cast<double>(i), static_cast<double>(i + 1)});
    }
    const auto index = static_cast<std::size_t>(draw.drawn);
    draw.fell = draw.drawn >= 0 && index < candidates.size() ? index : candidates.size();
    draw.outcome = draw.fell < candidates.size() ? candidates[draw.fell] : "none";
}

Trace Recorder::take() { return std::exchange(draws_, {}); }

Recording::Recording(Recorder& into) : previous_{std::exchange(detail::active, &into)} {}

Recording::~Recording() { detail::active = previous_; }

std::string decisionName(Decision decision) { return std::string(magic_enum::enum_name(decision)); }

}  // namespace trace
