// The header line of a records file: the run its fights belong to, written from the run
// configuration and read back into one, each key checked as the option it comes from.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "arena/fight/run_configuration.h"

namespace arena {

constexpr int recordsFormat = 1;

// The run a header names, as JSON and back: every field of the configuration but its saved
// fights (which fights a process saves is no part of which fights they are). The draw algorithm
// of a header that names none is this build's: files were written under it before they named it.
nlohmann::json configurationJson(const RunConfiguration& run);
// Every key checked as the option it comes from checks its value, an unknown key refused;
// throws naming `path` and the key at fault.
RunConfiguration configurationFrom(const std::string& path, const nlohmann::json& header);

// The header's JSON; the writer gives it its checksum.
std::string headerLine(const RunConfiguration& run);

// The first key, other than the shard, in which two headers of what should be one run
// differ, with both values ("seed: 7 and 8"); empty when they agree. Two content hashes agree
// when the content under the headers' assets, with their overrides, goes by both: the hash of
// what it means and the hash of its bytes that files written before recorded.
std::string disagreement(const RunConfiguration& a, const RunConfiguration& b);

}  // namespace arena
