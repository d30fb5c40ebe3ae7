#include "arena/commands/arena_tool.h"

#include "arena/commands/compare_command.h"
#include "arena/commands/merge_command.h"
#include "arena/commands/options.h"
#include "arena/commands/run_command.h"
#include "arena/commands/tune_command.h"
#include "arena/transport/mpi_ranks.h"

namespace arena {
namespace {

int runParsed(const std::vector<std::string>& arguments, MpiJob* job, std::ostream& out, std::ostream& err) {
    if (!arguments.empty() && arguments.front() == "tune") {
        return tuneCommand({arguments.begin() + 1, arguments.end()}, job, out, err);
    }
    const bool speaking = job == nullptr || job->rank() == 0;
    Options options;
    try {
        options = parseOptions(arguments);
    } catch (const UsageError& error) {
        if (speaking) err << "kelvaro-arena: " << error.what() << "\n\n" << usageText();
        return exitUsage;
    }
    if (options.help) {
        if (speaking) out << usageText();
        return 0;
    }
    if (options.command == Command::MERGE) return speaking ? mergeCommand(options, out, err) : 0;
    if (options.command == Command::COMPARE) return compareCommand(options, job, out, err);
    return runCommand(options, job, out, err);
}

}  // namespace

int runArenaTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    if (const auto refusal = taskWithoutMpiWorld(); !refusal.empty()) {
        err << "kelvaro-arena: " << refusal << "\n";
        return exitFailure;
    }
    if (!startedByMpiLauncher()) return runParsed(arguments, nullptr, out, err);
    if (!mpiBuilt()) {
        err << "kelvaro-arena: started as a rank of an MPI job, but " << mpiStatus()
            << ": install Open MPI (scripts/setup) and build again\n";
        return exitFailure;
    }
    MpiJob job;
    const int status = runParsed(arguments, &job, out, err);
    // The job ends with the other ranks; should one die meanwhile, mpirun stops this rank,
    // and what the run wrote must be out of the stream's buffer by then.
    out.flush();
    err.flush();
    return status;
}

}  // namespace arena
