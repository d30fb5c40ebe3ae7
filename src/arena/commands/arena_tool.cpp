#include "arena/commands/arena_tool.h"

#include "arena/commands/compare_command.h"
#include "arena/commands/explain_command.h"
#include "arena/commands/merge_command.h"
#include "arena/commands/options.h"
#include "arena/commands/run_command.h"
#include "arena/commands/sensitivity_command.h"
#include "arena/commands/tune_command.h"
#include "arena/evaluation/job.h"
#include "arena/transport/mpi_ranks.h"

namespace arena {
namespace {

// Every rank reads the options; the leading one says what is wrong with them, and runs the
// verb while the others run the fights it hands out.
int runParsed(const std::vector<std::string>& arguments, MpiJob* mpi, std::ostream& out, std::ostream& err) {
    Job job(mpi);
    Command usageOf = Command::RUN;
    if (!arguments.empty() && arguments.front() == "tune") usageOf = Command::TUNE;
    if (!arguments.empty() && arguments.front() == "sensitivity") usageOf = Command::SENSITIVITY;
    Options options;
    try {
        options = parseOptions(arguments);
    } catch (const UsageError& error) {
        if (job.leads()) err << "kelvaro-arena: " << error.what() << "\n\n" << usageText(usageOf);
        return exitUsage;
    }
    if (options.help) {
        if (job.leads()) out << usageText(usageOf);
        return 0;
    }
    job.useWorkers(options.workers);
    if (!job.leads()) return job.follow();
    if (options.command == Command::MERGE) return mergeCommand(options, job, out, err);
    if (options.command == Command::COMPARE) return compareCommand(options, job, out, err);
    if (options.command == Command::TUNE) return tuneCommand(options, job, out, err);
    if (options.command == Command::EXPLAIN) return explainCommand(options, job, out, err);
    if (options.command == Command::SENSITIVITY) return sensitivityCommand(options, job, out, err);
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
    MpiJob mpi;
    const int status = runParsed(arguments, &mpi, out, err);
    // The job ends with the other ranks; should one die meanwhile, mpirun stops this rank,
    // and what the run wrote must be out of the stream's buffer by then.
    out.flush();
    err.flush();
    return status;
}

}  // namespace arena
