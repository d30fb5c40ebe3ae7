// The bounds of a run's settings, checked alike where an option gives one and where a records
// header names one. Each says what is wrong after the name of the option or key ("must be 0 to
// 1000, got 1e+30"), or nothing; `given` is the value as it was written.
#pragma once

#include <optional>
#include <string>

namespace arena::bounds {

using Fault = std::optional<std::string>;

Fault atLeastOne(long long value);
// As a replay file bounds them, so that any fight of the run can be saved and watched.
Fault skill(double value, const std::string& given);
Fault timeLimit(double value, const std::string& given);
Fault world(long long width, long long height, const std::string& given);
Fault shard(long long index, long long count, const std::string& given);
Fault path(const std::string& value);
// Fights are stepped at this build's rate: records of another rate are not its fights.
Fault stepsPerSecond(long long value);

}  // namespace arena::bounds
