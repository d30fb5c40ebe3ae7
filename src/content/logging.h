// The one process-wide logger: time stamp, level, source file and line.
#pragma once

#include <spdlog/spdlog.h>

namespace init {

void setupLogging(spdlog::level::level_enum level = spdlog::level::trace);

}  // namespace init
