// The one table of the arena's options: each option's spellings, the verbs that take it, how it
// reads its values, what a verb that takes no such option says, and its lines of the usage.
// Parsing, the refusals and the usage text all come from it.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "arena/commands/options.h"

namespace arena {

using OptionValues = std::vector<std::string>;

struct OptionRow {
    std::vector<std::string> names;  // its spellings, the first as the usage shows it
    std::set<Command> verbs;         // those that take it
    Command section = Command::RUN;  // whose part of the usage lists it
    int values = 1;                  // 0 for a flag
    std::function<void(Options&, const OptionValues&)> read;
    std::string usage;  // "--fights N"; empty when another row's line shows it too
    std::string help;   // its lines in the usage, one a line
    std::map<Command, std::string> refusedBy;  // why a verb that takes no such option refuses it
    std::string missing = {};  // what it says when its values are missing, if not that it expects a value
};

// A row's reader of its one value.
template <typename Read>
std::function<void(Options&, const OptionValues&)> one(Read read) {
    return [read](Options& o, const OptionValues& values) { read(o, values.front()); };
}

const std::vector<OptionRow>& optionTable();
// The rows of `sensitivity` (sensitivity_options.cpp).
const std::vector<OptionRow>& sensitivityRows();
// The row spelled `name` that `verb` takes, or else any row spelled so; null when there is none.
const OptionRow* optionNamed(Command verb, const std::string& name);
// The options that explain takes as compare or a run does, in the order its usage lists them.
const std::vector<std::string>& explainSideOptions();
// The run's options that tune (and sensitivity) takes as a run does, in the order its usage lists them.
const std::vector<std::string>& tuneRunOptions();

}  // namespace arena
