#include "content/json_parse.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <stdexcept>

#include <fmt/format.h>

namespace content_json {
namespace {

// Walks the text and counts the lines it has passed, so a key can be given its line: the JSON
// library reads one character at a time and has read nothing past a key when it reports it.
class LineCountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    // The counter belongs to the caller and is shared by all copies, so the count survives the
    // library copying the iterator. Only one copy may walk the text, or lines would be counted
    // twice.
    LineCountingIterator(const char* at, std::size_t* lines) : at_{at}, lines_{lines} {}
    reference operator*() const { return *at_; }
    LineCountingIterator& operator++() {
        if (*at_ == '\n') ++*lines_;
        ++at_;
        return *this;
    }
    LineCountingIterator operator++(int) {
        auto before = *this;
        ++*this;
        return before;
    }
    bool operator==(const LineCountingIterator& other) const { return at_ == other.at_; }

private:
    const char* at_;
    std::size_t* lines_;
};

// Drops the library's leading tag: "[json.exception.parse_error.101] parse error at ..." becomes
// "parse error at ...".
std::string errorText(const nlohmann::detail::exception& error) {
    const std::string text = error.what();
    const auto idEnd = text.find("] ");
    return idEnd == std::string::npos ? text : text.substr(idEnd + 2);
}

// Builds the document with the library's own builder, keeping where in it the parse is: the key
// or element index at each level, and the line of each key of each open object.
class Handler {
public:
    using Builder = nlohmann::detail::json_sax_dom_parser<json>;

    Handler(json& root, std::string_view text, const std::size_t& linesPassed)
        : builder_{root, false}, text_{text}, linesPassed_{linesPassed} {}

    bool null() { return consumed(builder_.null()); }
    bool boolean(bool value) { return consumed(builder_.boolean(value)); }
    bool number_integer(json::number_integer_t value) { return consumed(builder_.number_integer(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return consumed(builder_.number_unsigned(value)); }
    bool number_float(json::number_float_t value, const std::string& text) {
        return consumed(builder_.number_float(value, text));
    }
    bool string(std::string& value) { return consumed(builder_.string(value)); }
    bool binary(json::binary_t& value) { return consumed(builder_.binary(value)); }

    bool start_object(std::size_t size) {
        // Opening a container does not go through consumed: the parent's index must keep naming
        // this element until it is closed.
        levels_.push_back({true, {}, 0, {}});
        return builder_.start_object(size);
    }
    bool key(std::string& name) {
        auto& level = levels_.back();
        level.key = name;
        const std::size_t line = linesPassed_ + 1;
        // emplace leaves an existing entry alone, so a third use of a key is reported against the
        // line of the first, not the second. Parsing goes on, which lets one pass find further
        // duplicates.
        const auto [first, inserted] = level.keyLines.emplace(name, line);
        if (!inserted) {
            faults_.push_back({here(), fmt::format("duplicate key \"{}\" on lines {} and {}; only the later one would "
                                                   "count",
                                                   name, first->second, line)});
        }
        return builder_.key(name);
    }
    bool end_object() {
        // The level goes first, so that consumed moves the index of the array around this object
        // and not that of the object itself.
        levels_.pop_back();
        return consumed(builder_.end_object());
    }
    bool start_array(std::size_t size) {
        levels_.push_back({false, {}, 0, {}});
        return builder_.start_array(size);
    }
    bool end_array() {
        levels_.pop_back();
        return consumed(builder_.end_array());
    }

    // `position` counts the characters read, the number's own last one included.
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& error) {
        constexpr int numberOverflow = 406;
        if (error.id == numberOverflow) {
            // The number was never handed to the builder, so the index has not moved on and here()
            // still names its place.
            faults_.push_back({here(), overflowText(token, position)});
        } else {
            faults_.push_back({"", "unparsable JSON: " + errorText(error)});
        }
        // Stops the parse. Any duplicate keys found before stay in the list ahead of this fault.
        return false;
    }

    std::vector<Fault> faults() && { return std::move(faults_); }

private:
    struct Level {
        bool object;
        std::string key;
        std::size_t index;
        std::map<std::string, std::size_t> keyLines;
    };

    // Called once a value is complete. Inside an array the index then names the next element;
    // inside an object the key stays until the next one replaces it.
    bool consumed(bool result) {
        if (!levels_.empty() && !levels_.back().object) ++levels_.back().index;
        return result;
    }

    std::string here() const {
        json::json_pointer pointer;
        // For [1, {"a": 2, "a": 3}] the 1 moves the array's index to 1, and the second "a" gives
        // "/1/a".
        for (const auto& level : levels_) pointer = level.object ? pointer / level.key : pointer / level.index;
        return pointer.to_string();
    }

    std::string overflowText(const std::string& token, std::size_t position) const {
        const auto read = text_.substr(0, std::min(position, text_.size()));
        const auto line = 1 + std::count(read.begin(), read.end(), '\n');
        const bool negative = token.starts_with("-");
        return fmt::format("number {} on line {} is too large: {}", token, line,
                           negative ? "the lowest is about -1.8e308" : "the largest is about 1.8e308");
    }

    Builder builder_;
    std::string_view text_;
    const std::size_t& linesPassed_;
    std::vector<Level> levels_;
    std::vector<Fault> faults_;
};

}  // namespace

std::string faultText(const std::string& path, const std::vector<Fault>& faults) {
    std::string lines;
    for (const auto& fault : faults) {
        if (!lines.empty()) lines += '\n';
        lines += fmt::format("{}: {}: {}", path, fault.pointer.empty() ? "(whole file)" : fault.pointer, fault.message);
    }
    return lines;
}

Parsed parse(std::string_view text) {
    Parsed parsed;
    // Declared before the handler and the iterators, which refer to it throughout the parse.
    std::size_t linesPassed = 0;
    Handler handler{parsed.document, text, linesPassed};
    const LineCountingIterator first{text.data(), &linesPassed};
    const LineCountingIterator last{text.data() + text.size(), &linesPassed};
    // The last two arguments demand that nothing follows the document and refuse comments. The
    // result is not needed, since a failed parse has left a fault.
    json::sax_parse(first, last, &handler, json::input_format_t::json, true, false);
    parsed.faults = std::move(handler).faults();
    // Faults may leave a half-built document or one with a value overwritten, so it is replaced by
    // null.
    if (!parsed.faults.empty()) parsed.document = json();
    return parsed;
}

FileText readText(const std::string& path) {
    namespace fs = std::filesystem;
    if (fs::is_directory(path)) return {{}, "is a folder, not a file"};
    if (!fs::exists(path)) return {{}, "missing file", true};
    // Binary mode keeps the bytes as they are on every platform, which font files read through
    // here depend on.
    std::ifstream in(path, std::ios::binary);
    if (!in) return {{}, "cannot be read"};
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return {{}, "cannot be read"};
    return {bytes.str(), std::nullopt};
}

json parseText(std::string_view text, const std::string& path) {
    auto parsed = parse(text);
    if (!parsed.faults.empty()) throw std::runtime_error(faultText(path, parsed.faults));
    return std::move(parsed.document);
}

json readFile(const std::string& path) {
    auto file = readText(path);
    if (file.fault) throw std::runtime_error(faultText(path, {{"", *file.fault}}));
    return parseText(file.text, path);
}

}  // namespace content_json
