// Saving the message log: plain text with the tags stripped, and an HTML twin that keeps
// the colours, lightened where the page's background would swallow them as the window does,
// both under logs/ with the date and time in their names.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ui/rich_text.h"

namespace gui {

// One entry a line; line breaks inside an entry become spaces.
std::string logAsText(const std::vector<util::TextLogEntry>& log);
// A whole page, one block per entry, coloured ranges as spans in colours that read on its background.
std::string logAsHtml(const std::vector<util::TextLogEntry>& log);
// "kelvaro-2025-03-09-141502", in local time.
std::string logFileStem(std::time_t when);

struct SavedLog {
    bool ok = false;
    std::filesystem::path text;
    std::filesystem::path html;
    std::string message;  // where it went, or what failed
};

// Writes both files into `folder`, creating it if missing; nothing throws. A saved log is
// never overwritten: when `stem` is taken the files are named stem-2, stem-3 and so on.
SavedLog saveLog(const std::vector<util::TextLogEntry>& log, const std::filesystem::path& folder,
                 const std::string& stem);
// Saves `gui::textLog` into logs/ under the working directory and tells the log and the console.
SavedLog saveLogNow();

}  // namespace gui
