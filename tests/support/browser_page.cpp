/*
 * Has chromium load a page through a shell command and reads back the DOM and log it wrote into
 * the folder. The two text helpers then work on such a dump, one cutting out a chart's markup and
 * the other counting substrings.
 */
#include "support/browser_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include <fmt/format.h>

namespace testsupport {
namespace {

std::string read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

// Returns void because the ASSERT macros need it; after a failure `rendered` keeps what it held
// before.
void renderPage(const std::filesystem::path& page, const std::filesystem::path& folder, RenderedPage& rendered) {
    ASSERT_EQ(std::system("command -v chromium >/dev/null"), 0) << "chromium is missing: run scripts/setup --tests";
    // The shell's exit status is 0 only when it finds the program on the path.
    const std::string command = fmt::format(
        "timeout 120 chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync --user-data-dir='{}' "
        "--enable-logging=stderr --v=0 --virtual-time-budget=20000 --dump-dom 'file://{}' >'{}' 2>'{}'",
        (folder / "profile").string(), std::filesystem::absolute(page).string(), (folder / "dom.html").string(),
        (folder / "browser.log").string());
    ASSERT_EQ(std::system(command.c_str()), 0) << read(folder / "browser.log");
    rendered.dom = read(folder / "dom.html");
    rendered.log = read(folder / "browser.log");
}

// The closing quote in the search keeps id "a1" from matching "a10". An unknown id gives an empty
// string.
std::string chartPart(const std::string& dom, const std::string& id) {
    const auto start = dom.find("<div id=\"" + id + "\"");
    if (start == std::string::npos) return "";
    const auto end = dom.find("</section>", start);
    return dom.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

int occurrences(const std::string& text, const std::string& what) {
    int n = 0;
    // Resumes after each match, so overlapping ones count once: "aa" occurs twice in "aaaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}

}  // namespace testsupport
