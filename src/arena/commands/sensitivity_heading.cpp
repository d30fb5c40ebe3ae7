#include "arena/commands/sensitivity_heading.h"

#include <fmt/format.h>

namespace arena {

void describeSensitivity(SensitivityReport& report, const RunConfiguration& run, const SensitivityOptions& given,
                         std::size_t ranges, const SensitivityValues& values) {
    report.heading.push_back(fmt::format("Kelvaro arena sensitivity: seed {}, content {}, world {}x{}, time limit "
                                         "{} s, step 1/{} s, skill A {}, skill B {}",
                                         run.seed, run.assetsDirectory, run.world.width, run.world.height,
                                         run.timeLimitSeconds, run.stepsPerSecond, run.skillA, run.skillB));
    for (const auto& o : run.overrides) report.heading.push_back("  " + o.option());
    report.paired = !given.independent;
    if (ranges > 0) {
        report.heading.push_back(fmt::format("{} values over their ranges: {} rows of each matrix, {} fights a point",
                                             ranges, given.globalRows, given.globalFights));
        return;
    }
    report.heading.push_back(fmt::format(
        "{} values moved by -{}% and +{}% of each, {}{}", values.values.size(), 100 * given.step, 100 * given.step,
        report.paired ? "on the same fights (paired by seed)" : "the steps down on fights of another seed",
        values.zeros.empty() ? "" : fmt::format("; {} at 0 left alone", values.zeros.size())));
    report.notes = values.notes;
    for (const auto& v : values.values) report.values.push_back({v.name, v.together, v.value, v.down, v.up});
}

}  // namespace arena
