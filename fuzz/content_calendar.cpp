// The calendar (time.json) from memory: the checker's rule, then a few days of the clock
// when the checker found nothing (the game refuses a calendar with problems at start).
#include "content_fuzz.h"
#include "services/time_system.h"

namespace {

void checkThenRun(const content_check::FileChecker& file, const json& time, const content_check::ContentIndex& index) {
    std::vector<content_check::Problem> problems;
    content_check::checkCalendar(content_check::FileChecker(file.file(), problems), time, index);
    for (const auto& problem : problems) file.report(content_check::Path{}, problem.message);
    if (!problems.empty()) return;
    timeJSON = time;
    GameWorldTime clock;
    TimeSystem system{&clock};
    for (int frame = 0; frame < 200; ++frame) system.update(3600.0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::contentFile(fuzzing::text(data, size), "raws/en/time.json", checkThenRun, {}, [](const json&) {});
    return 0;
}
