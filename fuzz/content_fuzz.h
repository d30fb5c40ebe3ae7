// Shared by the content fuzz targets: one content file's text, from memory, through its
// loader and its checker rule, with nothing else loaded and nothing read from or written to disk.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "content/content.h"
#include "content/content_check_files.h"
#include "content/loaders.h"
#include "fuzz_support.h"

namespace fuzzing {

using CheckRule = void (*)(const content_check::FileChecker&, const json&, const content_check::ContentIndex&);

// Unparsable text is refused with the file's name; a parsed document goes to the checker,
// which must list problems and never throw, then to `load`, whose content errors must name
// the file too.
template <typename Load>
void contentFile(std::string_view text, const std::string& path, CheckRule rule,
                 const content_check::ContentIndex& index, Load load) {
    json document;
    try {
        document = init::parseJSONText(text, path);
    } catch (const std::runtime_error& error) {
        require(std::string_view(error.what()).starts_with(path + ": "));
        return;
    }
    std::vector<content_check::Problem> problems;
    rule(content_check::FileChecker(path, problems), document, index);
    for (const auto& problem : problems) require(problem.file == path);
    try {
        load(document);
    } catch (const std::exception& error) {
        require(std::string_view(error.what()).starts_with(path + ": "));
    }
}

// Inputs whose first byte picks one of several files.
inline std::size_t pick(const std::uint8_t* data, std::size_t count) { return data[0] % count; }

}  // namespace fuzzing
