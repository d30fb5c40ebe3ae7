// A configuration's own process: forked from the arena, it loads the configuration's content
// once, then runs each batch it is sent in worker processes forked from that prepared state and
// sends the records back through a pipe. Several configurations' contents are held at once this
// way (the game's state is process-wide), each in its own process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include <sys/types.h>

#include "arena/evaluation/loaded_run.h"
#include "arena/transport/ledger.h"
#include "arena/transport/workers.h"

namespace arena {

class SideHost {
public:
    // Throws with the process's own error when the content cannot be loaded.
    SideHost(std::string name, const LoadedRun& described, int workers);
    ~SideHost();
    SideHost(const SideHost&) = delete;
    SideHost& operator=(const SideHost&) = delete;

    // Runs the fights of `batch` not among `received`, each record to the sink as it comes.
    void run(FightRange batch, const std::vector<int>& received, const RecordSink& sink);

private:
    void release();
    std::string nextLine();

    std::string name_;
    pid_t pid_ = -1;
    int to_ = -1;
    std::FILE* from_ = nullptr;
    char* line_ = nullptr;
    std::size_t capacity_ = 0;
    void (*previousPipeHandler_)(int) = nullptr;
};

}  // namespace arena
