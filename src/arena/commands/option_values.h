// The values the arena's options take, each read from its text and refused as a UsageError
// naming the option: counts, skills, time limits, worlds, shards, content overrides and sweeps,
// measures, and a tune's parameters, targets and method.
#pragma once

#include <string>

#include "arena/commands/options.h"

namespace arena {

int parsePositive(const std::string& option, const std::string& text);
// Any finite number.
double numberOf(const std::string& option, const std::string& text);
// A measure by its label, or by a short name as --primary takes.
const Measure* measureNamed(const std::string& option, const std::string& name);
// The bounds are the replay file's, so that any fight of the run can be saved and watched.
float parseSkill(const std::string& option, const std::string& text);
double parseTimeLimit(const std::string& text);
WorldSize parseWorld(const std::string& text);
Shard parseShard(const std::string& text);
std::string nonEmpty(const std::string& option, const std::string& text);
overrides::Override parseSetting(const std::string& option, const std::string& text);
Sweep parseSweep(const std::string& text);
// A measure's short name.
std::string parsePrimary(const std::string& text);

// A whole number of at least `least` (up to 2e9), written as any number.
long long parseWhole(const std::string& option, const std::string& text, long long least);
// FILE:POINTER=LO..HI for --param, FILE:PATTERN=LO..HI for --scale.
TuneParameterOption parseParameter(const std::string& option, const std::string& text);
// MEASURE=VALUE±TOLERANCE or MEASURE=VALUE+-TOLERANCE; TOLERANCE may end with %.
TuneTargetOption parseTarget(const std::string& text);
tuning::Method parseMethod(const std::string& text);

}  // namespace arena
