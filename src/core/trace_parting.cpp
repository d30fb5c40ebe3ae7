#include "core/trace_parting.h"

#include <algorithm>

#include <fmt/format.h>
#include <magic_enum/magic_enum.hpp>

namespace trace {
namespace {

// The same draw: taken for the same decision by the same actor, drawing the same value.
bool sameDraw(const Draw& a, const Draw& b) {
    return a.decision == b.decision && a.actor == b.actor && a.about == b.about && a.drawn == b.drawn;
}

// A content value moves the outcome only if it sets a band the value could have fallen in
// under either trace: a band up to the further of the two where it fell.
bool couldMove(const Consulted& value, std::size_t reach) {
    return !value.source.empty() && value.band != Consulted::noBand && value.band <= reach;
}

std::vector<MovedValue> movedValues(const Draw& baseline, const Draw& candidate) {
    const std::size_t reach = std::max(baseline.fell, candidate.fell);
    std::vector<MovedValue> moved;
    for (const auto& before : baseline.consulted) {
        if (!couldMove(before, reach)) continue;
        const auto after = std::find_if(candidate.consulted.begin(), candidate.consulted.end(),
                                        [&](const Consulted& c) { return c.source == before.source; });
        if (after != candidate.consulted.end() && after->value != before.value) {
            moved.push_back({before.source, before.label, before.value, after->value});
        }
    }
    return moved;
}

// Draws and chances are mostly floats: written as the float reads, 0.2 rather than 0.20000000298.
std::string number(double value) {
    const auto asFloat = static_cast<float>(value);
    return static_cast<double>(asFloat) == value ? fmt::format("{}", asFloat) : fmt::format("{}", value);
}

std::string who(const Draw& draw) {
    return fmt::format("{}'s {}{}", draw.actor.empty() ? "nobody" : draw.actor, magic_enum::enum_name(draw.decision),
                       draw.about.empty() ? "" : " (" + draw.about + ")");
}

// What the value drawn met: a trial's threshold, or the band it fell in.
std::string met(const Draw& draw) {
    if (draw.bands.size() == 1 && draw.bands[0].label == "yes") {
        return fmt::format("{} {}: {}", draw.fell == 0 ? "<" : ">=", number(draw.bands[0].high), draw.outcome);
    }
    if (draw.fell >= draw.bands.size()) return fmt::format("fell in none of {} bands: {}", draw.bands.size(), draw.outcome);
    const auto& band = draw.bands[draw.fell];
    const auto given = band.label == draw.outcome ? std::string() : ", giving " + draw.outcome;
    return fmt::format("fell in {} ({}..{}){}", band.label, number(band.low), number(band.high), given);
}

std::string drawText(const Draw& draw) { return fmt::format("{} {}", who(draw), number(draw.drawn)); }

}  // namespace

Parting firstParting(const Trace& baseline, const Trace& candidate) {
    const std::size_t common = std::min(baseline.size(), candidate.size());
    Parting parting;
    for (std::size_t i = 0; i < common; ++i) {
        const auto& a = baseline[i];
        const auto& b = candidate[i];
        const bool drawnAlike = sameDraw(a, b);
        if (drawnAlike && a.outcome == b.outcome) continue;
        parting.index = i;
        parting.baseline = a;
        parting.candidate = b;
        if (!drawnAlike) {
            parting.kind = Parting::Kind::SEQUENCE_MOVED;
            return parting;
        }
        parting.moved = movedValues(a, b);
        parting.kind = parting.moved.empty() ? Parting::Kind::INPUT_MOVED : Parting::Kind::VALUE_MOVED;
        return parting;
    }
    parting.index = common;
    if (baseline.size() == candidate.size()) return parting;
    parting.kind = Parting::Kind::SEQUENCE_MOVED;
    if (common < baseline.size()) parting.baseline = baseline[common];
    if (common < candidate.size()) parting.candidate = candidate[common];
    return parting;
}

std::string describe(const Parting& parting) {
    if (parting.kind == Parting::Kind::IDENTICAL) return fmt::format("identical: {} draws alike", parting.index);
    const Draw& any = parting.baseline ? *parting.baseline : *parting.candidate;
    const auto where = fmt::format("draw {}, turn {}", parting.index, any.turn);
    if (parting.kind == Parting::Kind::SEQUENCE_MOVED) {
        return fmt::format("{}: the baseline draws {}, the candidate {}; none: the draw only moved in the sequence", where,
                           parting.baseline ? drawText(*parting.baseline) : "nothing more",
                           parting.candidate ? drawText(*parting.candidate) : "nothing more");
    }
    const auto& a = *parting.baseline;
    const auto& b = *parting.candidate;
    auto text = fmt::format("{}, {}: {} {} under the candidate, {} under the baseline", where, who(b), number(b.drawn),
                            met(b), met(a));
    if (parting.kind == Parting::Kind::INPUT_MOVED) return text + "; the content values it read are the same";
    for (std::size_t i = 0; i < parting.moved.size(); ++i) {
        const auto& value = parting.moved[i];
        text += fmt::format("{} {} {} -> {}", i == 0 ? ":" : ",", value.source, number(value.baseline), number(value.candidate));
    }
    return text;
}

}  // namespace trace
