#include "ui/log_export.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include "core/html_text.h"
#include "ui/message_log.h"
#include "ui/readable_colour.h"

namespace gui {
namespace {

// Inner breaks are swapped one byte for one byte and only the end is shortened, so the byte
// offsets in colorRanges still fit the result. "Bo hits\nAna\n" becomes "Bo hits Ana".
std::string oneLine(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

// The page's own colours; the log's colours are lightened on its background as the window
// lightens them on its own, so the saved log reads as the window does.
const ImColor pageBackground{27, 27, 31};
const ImColor pageText{230, 230, 230};
// Written in whole steps of 1/255, a colour moves by up to half a step: a little more contrast
// than asked keeps it readable after the rounding.
constexpr double roundingMargin = 0.05;

// Alpha is dropped. The shift macros follow ImGui's configured channel order, so (160, 160, 160)
// gives #a0a0a0 with either layout.
std::string hexColour(const ImColor& colour) {
    const ImU32 packed = colour;
    return fmt::format("#{:02x}{:02x}{:02x}", (packed >> IM_COL32_R_SHIFT) & 0xff, (packed >> IM_COL32_G_SHIFT) & 0xff,
                       (packed >> IM_COL32_B_SHIFT) & 0xff);
}

std::string entryAsHtml(const util::TextLogEntry& entry) {
    const std::string text = oneLine(entry.text);
    const auto size = static_cast<int>(text.size());
    std::string html;
    int at = 0;
    for (std::size_t i = 0; i < entry.colorRanges.size(); ++i) {
        const int start = std::clamp(entry.colorRanges[i].first, at, size);
        const int end = std::clamp(entry.colorRanges[i].second, start, size);
        html += util::escapeHtml(std::string_view(text).substr(at, start - at));
        const ImColor readable{
            readable::textOn(entry.colors[i].Value, pageBackground.Value, readable::minimumContrast + roundingMargin)};
        html += fmt::format("<span style=\"color:{}\">{}</span>", hexColour(readable),
                            util::escapeHtml(std::string_view(text).substr(start, end - start)));
        at = end;
    }
    return html + util::escapeHtml(std::string_view(text).substr(at));
}

// The stream is checked after writing and again after closing, where a full disk shows.
std::string writeFile(const std::filesystem::path& path, const std::string& content) {
    // Binary mode keeps line ends as written, and truncation reuses the empty text file that
    // claimStem made.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out.is_open()) return fmt::format("cannot open {}: {}", path.string(), std::strerror(errno));
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    out.flush();
    if (!out) return fmt::format("writing {} failed: {}", path.string(), std::strerror(errno));
    out.close();
    if (out.fail()) return fmt::format("closing {} failed: {}", path.string(), std::strerror(errno));
    return {};
}

// The first of stem, stem-2, stem-3 ... with neither file saved yet. The text file is made at
// once and only if absent, so a second save within the same second cannot take the same name.
std::string claimStem(const std::filesystem::path& folder, const std::string& stem, std::string& failure) {
    for (int n = 1;; ++n) {
        const std::string candidate = n == 1 ? stem : fmt::format("{}-{}", stem, n);
        const auto text = folder / (candidate + ".txt");
        std::error_code ignored;
        // An HTML file alone also makes the stem taken, so the pair never mixes two saves. The
        // error code overload keeps the check from throwing.
        if (std::filesystem::is_regular_file(folder / (candidate + ".html"), ignored)) continue;
        // Mode "x" makes the open fail if the file exists, so checking and creating are a single
        // step.
        if (std::FILE* claimed = std::fopen(text.c_str(), "wx")) {
            std::fclose(claimed);
            return candidate;
        }
        // Only a regular file moves on to the next number. Other obstacles, such as a directory of
        // that name, are reported instead of being retried.
        if (errno == EEXIST && std::filesystem::is_regular_file(text, ignored)) continue;
        failure = fmt::format("cannot open {}: {}", text.string(), std::strerror(errno));
        return {};
    }
}

}  // namespace

std::string logAsText(const std::vector<util::TextLogEntry>& log) {
    std::string text;
    for (const auto& entry : log) text += oneLine(entry.text) + "\n";
    return text;
}

std::string logAsHtml(const std::vector<util::TextLogEntry>& log) {
    std::string html =
        "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>Kelvaro log</title>\n</head>\n" +
        fmt::format("<body style=\"background:{};color:{};font-family:monospace\">\n", hexColour(pageBackground),
                    hexColour(pageText));
    for (const auto& entry : log) html += "<div>" + entryAsHtml(entry) + "</div>\n";
    return html + "</body>\n</html>\n";
}

std::string logFileStem(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // The stamp takes 17 characters and a terminator, so 32 is ample.
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
    return std::string("kelvaro-") + stamp;
}

SavedLog saveLog(const std::vector<util::TextLogEntry>& log, const std::filesystem::path& folder,
                 const std::string& stem) {
    SavedLog saved;
    saved.text = folder / (stem + ".txt");
    saved.html = folder / (stem + ".html");
    std::error_code error;
    // A folder that already exists is not an error here.
    std::filesystem::create_directories(folder, error);
    if (error) {
        saved.message = fmt::format("Could not save the log: cannot create {}: {}", folder.string(), error.message());
        return saved;
    }
    std::string failure;
    const auto freeStem = claimStem(folder, stem, failure);
    if (freeStem.empty()) {
        saved.message = "Could not save the log: " + failure;
        return saved;
    }
    saved.text = folder / (freeStem + ".txt");
    saved.html = folder / (freeStem + ".html");
    // Both contents are rendered before the first write. If the HTML file fails, the finished text
    // file stays on disk and ok remains false.
    for (const auto& [path, content] : {std::pair{saved.text, logAsText(log)}, std::pair{saved.html, logAsHtml(log)}}) {
        if (const auto failure = writeFile(path, content); !failure.empty()) {
            saved.message = "Could not save the log: " + failure;
            return saved;
        }
    }
    saved.ok = true;
    saved.message = fmt::format("Log saved to {} and {}", saved.text.string(), saved.html.string());
    return saved;
}

SavedLog saveLogNow() {
    // The log is saved before the outcome is appended, so a file doesn't contain the notice of its
    // own saving.
    auto saved = saveLog(textLog, "logs", logFileStem(std::time(nullptr)));
    if (saved.ok) {
        // The message is passed as an argument, not as the format string, so braces in a path are
        // printed as they are.
        spdlog::info("{}", saved.message);
        appendToLog("[color:160:160:160]" + saved.message + "[/color]", true);
    } else {
        spdlog::error("{}", saved.message);
        appendToLog("[color:255:80:80]" + saved.message + "[/color]", true);
    }
    return saved;
}

}  // namespace gui
