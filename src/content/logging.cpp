#include "content/logging.h"

namespace init {

void setupLogging(spdlog::level::level_enum level) {
    spdlog::set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] [%s:%#] %v");
    spdlog::set_level(level);
}

}  // namespace init
