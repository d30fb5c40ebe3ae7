// A configuration's own process: forked from the arena, it loads the configuration's content
// once, then runs each batch it is sent in worker processes forked from that prepared state and
// sends the records back. Several configurations' contents are held at once this way (the
// game's state is process-wide), each in its own process. A process that dies under way is
// started again and given the batch's fights that did not come back.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <sys/types.h>

#include "arena/transport/ledger.h"
#include "arena/transport/messages.h"
#include "arena/transport/workers.h"

namespace arena {

class ConfigurationProcess {
public:
    // `prepare` runs in the new process: it loads the content and gives the function that runs
    // a fight. `name` says whose process it is in messages ("the baseline's process exited with
    // status 1"). Throws with the process's own error when it cannot load the content.
    ConfigurationProcess(std::string name, const std::function<FightFunction()>& prepare, int workers);
    ~ConfigurationProcess();
    ConfigurationProcess(const ConfigurationProcess&) = delete;
    ConfigurationProcess& operator=(const ConfigurationProcess&) = delete;

    // Runs the fights of `batch` that the ledger has not received, each received into it and
    // handed to the sink as it comes. When the process dies, a new one runs the fights that did
    // not come back, and stderr says so; when it dies again at the same fight, the run stops.
    void run(FightRange batch, FightLedger& ledger, const RecordSink& sink);

private:
    void start();
    void release();
    // The next message; none when the process died without a word (how it ended in `ended_`).
    std::optional<Message> next();

    std::string name_;
    std::function<FightFunction()> prepare_;
    int workers_;
    int ended_ = 0;
    pid_t pid_ = -1;
    int to_ = -1;
    int from_ = -1;
    MessageReader reader_{-1};
    void (*previousPipeHandler_)(int) = nullptr;
};

}  // namespace arena
