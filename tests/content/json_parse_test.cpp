// The one parser of content: what the JSON library accepts silently or reports without a name
// (a key given twice, a number beyond a double) is refused naming the JSON pointer and the lines.
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "content/json_parse.h"
#include "support/temp_folder.h"

namespace {

using content_json::json;

// Flattens each fault to "pointer: message". A fault of the whole document has an empty pointer,
// so its line starts with ": ".
std::vector<std::string> faultLines(const std::string& text) {
    std::vector<std::string> lines;
    for (const auto& fault : content_json::parse(text).faults) lines.push_back(fault.pointer + ": " + fault.message);
    return lines;
}

TEST(ContentJson, ParsesWhatTheLibraryParses) {
    // The value of "e" is 2^64 - 1, the largest an unsigned 64-bit integer holds. It must stay an
    // exact integer and not be reported as too large.
    const std::string text = R"({"a": [1, -2, 2.5, "x", true, null, {"b": {}}], "c": {"d": []}, "e": 18446744073709551615})";
    const auto parsed = content_json::parse(text);
    EXPECT_THAT(parsed.faults, testing::IsEmpty());
    EXPECT_EQ(parsed.document, json::parse(text));
    EXPECT_TRUE(parsed.document["e"].is_number_unsigned());
}

TEST(ContentJson, RefusesWhatTheGameCannotUseNamingPointerAndLine) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {"key twice at the top", "{\"seed\": 1,\n\"x\": 2,\n\"seed\": 3}",
         {"/seed: duplicate key \"seed\" on lines 1 and 3; only the later one would count"}},
        {"key twice in an object in a list, and another at the top",
         "{\"a\": [0, {\"k\": 1,\n  \"k\": 2}],\n \"a\": 1}",
         {"/a/1/k: duplicate key \"k\" on lines 1 and 2; only the later one would count",
          "/a: duplicate key \"a\" on lines 1 and 3; only the later one would count"}},
        {"the same key in two objects is no duplicate", "[{\"k\": 1}, {\"k\": 2}]", {}},
        {"key with a slash and a tilde, twice", "{\"a/b~\": 1, \"a/b~\": 2}",
         {"/a~1b~0: duplicate key \"a/b~\" on lines 1 and 1; only the later one would count"}},
        {"number too large in an object", "{\"x\": {\"tick\":\n 1e999}}",
         {"/x/tick: number 1e999 on line 2 is too large: the largest is about 1.8e308"}},
        {"number too large in a list, at its end of line", "[1,\n 2, -1e999\n]",
         {"/2: number -1e999 on line 2 is too large: the lowest is about -1.8e308"}},
        {"number too large alone", "1e400", {": number 1e400 on line 1 is too large: the largest is about 1.8e308"}},
        {"syntax error", "{\n  \"a\": ,\n}",
         {": unparsable JSON: parse error at line 2, column 8: syntax error while parsing value - unexpected ','; "
          "expected '[', '{', or a literal"}},
        {"comment", "// hi\n{}",
         {": unparsable JSON: parse error at line 1, column 1: syntax error while parsing value - invalid literal; "
          "last read: '/'"}},
        {"nothing", "", {": unparsable JSON: parse error at line 1, column 1: syntax error while parsing value - "
                         "unexpected end of input; expected '[', '{', or a literal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Compares number and order as well as text, so an empty list means that no fault may be
        // found.
        EXPECT_THAT(faultLines(c.text), testing::ElementsAreArray(c.faults));
    }
}

// Only std::runtime_error is turned into text; another type escapes and fails the test. If nothing
// is thrown, "no error" makes the comparison fail legibly.
std::string errorOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(ContentJson, ErrorsNameThePathAndEveryFault) {
    const auto folder = testsupport::uniqueTempPath("kelvaro-json-parse");
    std::filesystem::create_directories(folder);
    // The folder exists but this file is never created, so the error concerns the file alone. With
    // no place in a document to point at, "(whole file)" stands where the pointer would be.
    const auto missing = (folder / "config.json").string();
    EXPECT_EQ(errorOf([&] { content_json::readFile(missing); }), missing + ": (whole file): missing file");
    EXPECT_EQ(errorOf([&] { content_json::readFile(folder.string()); }),
              folder.string() + ": (whole file): is a folder, not a file");
    // One key carries two faults, being repeated and having a second value beyond a double. Both
    // are reported in a single exception, one per line, each line repeating the path.
    EXPECT_EQ(errorOf([] { content_json::parseText("{\"a\": 1, \"a\": 1e999}", "x.json"); }),
              "x.json: /a: duplicate key \"a\" on lines 1 and 1; only the later one would count\n"
              "x.json: /a: number 1e999 on line 1 is too large: the largest is about 1.8e308");
    std::filesystem::remove_all(folder);
}

}  // namespace
