// One configuration of fights made ready: its content read once, its world resolved and checked
// and its content hashed, and then its content loaded into a process with a function that runs
// one of its fights from that prepared state. A process forked from one that read the content
// finds it in memory.
#pragma once

#include <memory>

#include "arena/fight/run_configuration.h"
#include "arena/transport/workers.h"
#include "content/content_source.h"

namespace arena {

class LoadedRun {
public:
    // Reads the run's content; what cannot be read is said by describe() and the loading.
    explicit LoadedRun(const RunConfiguration& run);

    // As given, and once described with its world and content hash.
    [[nodiscard]] const RunConfiguration& run() const { return run_; }
    [[nodiscard]] const init::ContentSource& content() const { return *content_; }

    // The world's size, from --world or the configuration with the run's overrides, checked by
    // the game's own world-size check and against what a replay holds. Throws naming the
    // option or the file at fault.
    [[nodiscard]] WorldSize world() const;
    // Resolves the world (as world()) and hashes the content. Throws as world() does, or
    // naming a content file that cannot be read.
    void describe();

    // Loads the content into this process and builds the world of the described run, then gives
    // the function that runs one fight from that prepared state (saving its replay when asked).
    [[nodiscard]] FightFunction prepareFights() const;

private:
    RunConfiguration run_;
    std::shared_ptr<const init::ContentSource> content_;
};

}  // namespace arena
