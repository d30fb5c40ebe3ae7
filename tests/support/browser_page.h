// A page drawn by a real browser: Debian's chromium, headless in a new empty profile, loads it
// from disk with no network and gives back the DOM once the page has settled, with its log
// (console messages among it).
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

struct RenderedPage {
    std::string dom;
    std::string log;
};

// `folder` holds the browser's profile and output. Fails the test when chromium is missing
// or does not finish.
void renderPage(const std::filesystem::path& page, const std::filesystem::path& folder, RenderedPage& rendered);

// The part of a dumped page that holds the chart of `id`, and how often `what` occurs in text.
std::string chartPart(const std::string& dom, const std::string& id);
int occurrences(const std::string& text, const std::string& what);

}  // namespace testsupport
