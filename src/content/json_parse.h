// The one JSON parser of every content and configuration file: strict JSON without comments, and
// refusing what the JSON library would let pass or report unnamed: a key given twice in one object
// (the later one would win silently) and a number beyond the range of a double.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace content_json {

using json = nlohmann::json;

// One thing wrong with a text; `pointer` is the JSON pointer it concerns, empty for the text as a whole.
struct Fault {
    std::string pointer;
    std::string message;
};

struct Parsed {
    json document;              // usable only when there are no faults
    std::vector<Fault> faults;  // every duplicate key, or the one fault that stopped the parse
};

Parsed parse(std::string_view text);

// A file's bytes, or what keeps them from being read ("missing file", "is a folder, not a file").
struct FileText {
    std::string text;
    std::optional<std::string> fault;
    bool missing = false;  // nothing at all at the path
};
FileText readText(const std::string& path);

// Every fault as "path: pointer: fault", a line each ("(whole file)" for the text as a whole).
std::string faultText(const std::string& path, const std::vector<Fault>& faults);

// Reads and parses a file; throws std::runtime_error listing every fault as "path: pointer: fault".
json readFile(const std::string& path);
// Parses text that came from `path`; throws as readFile does.
json parseText(std::string_view text, const std::string& path);

}  // namespace content_json
