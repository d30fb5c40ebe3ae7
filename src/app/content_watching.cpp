#include "app/content_watching.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <imgui.h>
#include <spdlog/spdlog.h>

#include "ai/ai_system.h"
#include "app/workbench.h"
#include "content/content.h"
#include "content/content_check.h"
#include "content/content_watcher.h"
#include "content/gui_settings.h"
#include "names/name_gen.h"
#include "sim/replay_session.h"
#include "ui/content_refusal.h"
#include "ui/game_gui.h"
#include "ui/gui_setup.h"
#include "ui/message_log.h"
#include "ui/next_fight.h"
#include "ui/workbench_window.h"

namespace live {
namespace {

std::unique_ptr<live_content::ContentWatcher> watcher;
// The files as last accepted: the side before the next change in the Workbench.
live_content::Bytes acceptedBytes;
std::unique_ptr<workbench::Comparison> comparison;
// Cancelled comparisons whose threads are still ending; dropped once they have.
std::vector<std::unique_ptr<workbench::Comparison>> ending;
bool verdictTold = false;

// To the console and, dimmed, to the message log, as the next fight's seeds are told.
void tell(const std::string& text) {
    spdlog::info("{}", text);
    gui::appendToLog("[color:160:160:160]" + text + "[/color]", true);
}

// The cave trial of the start-up check draws from the game's own generator, so the watcher runs
// the content checker alone; the world's settings it tries apply only at the next start, which tries them.
std::vector<content_check::Problem> checkContent(const std::string& root) { return content_check::checkContent(root); }

void refuse(const live_content::Decision& decision) {
    std::vector<std::string> lines;
    for (const auto& problem : decision.problems) {
        lines.push_back(content_check::describe(problem));
        SPDLOG_ERROR("content refused: {}", lines.back());
    }
    gui::content_refusal::show(std::move(lines));
    tell(fmt::format("content refused: {} problem{} (shown in the window); the game goes on with the content it had",
                     decision.problems.size(), decision.problems.size() == 1 ? "" : "s"));
}

// The change against the content before it, in the arena; a comparison under way is cancelled.
void compareChange(const live_content::Decision& decision) {
    std::string note;
    if (comparison && !comparison->finished()) {
        comparison->cancel();
        ending.push_back(std::move(comparison));
        note = "The comparison of the change before was cancelled.";
    }
    comparison.reset();
    std::string change = decision.lines.empty() ? "content changed" : decision.lines.front();
    if (decision.lines.size() > 1) change += fmt::format(" (and {} more files)", decision.lines.size() - 1);
    if (decision.bytes == acceptedBytes) {
        // Saved while the game loaded, before the files were read for the Workbench: the content
        // the game loaded is not on the disk to compare with.
        gui::workbench::View view;
        view.change = change;
        view.phase = gui::workbench::Phase::FAILED;
        view.failure = "The files were already so when the watching began (saved while the game loaded): there is "
                       "no content before the change to compare it with. The next change is compared.";
        gui::workbench::show(std::move(view));
        return;
    }
    workbench::Settings settings;
    settings.arena = workbench::arenaBesideThisProgram();
    settings.seed = configJSON.at("seed").get<std::uint32_t>();
    comparison = std::make_unique<workbench::Comparison>(settings, init::assetsDirectory(), acceptedBytes,
                                                         decision.bytes, change, decision.seen);
    gui::workbench::View view = comparison->view();
    view.note = note;
    gui::workbench::show(std::move(view));
    verdictTold = false;
}

// Between two frames: the window shows the comparison as it is now, and the log its verdict once.
void showComparison() {
    std::erase_if(ending, [](const auto& c) { return c->finished(); });
    if (!comparison || !comparison->changedSinceLooked()) return;
    gui::workbench::View view = comparison->view();
    if (const auto* before = gui::workbench::shown()) view.note = before->note;
    // The arena builds a cave of its own: a cave's fight of the arena cannot be played here.
    if (next_fight::inCave()) view.moved.reset();
    if (view.phase != gui::workbench::Phase::COMPARING && !verdictTold) {
        verdictTold = true;
        if (view.phase == gui::workbench::Phase::DECIDED) {
            tell(fmt::format("Workbench verdict {:.2f} s after the save: {}", view.seconds, view.verdict.front()));
        } else {
            SPDLOG_ERROR("Workbench: the comparison failed: {}", view.failure);
            gui::appendToLog("[color:160:160:160]Workbench: the comparison failed (shown in its window)[/color]", true);
        }
    }
    gui::workbench::show(std::move(view));
}

void accept(live_content::Decision& decision) {
    const bool wasRefusing = gui::content_refusal::showing();
    gui::content_refusal::clear();
    if (!decision.documents.empty()) {
        live_content::swapIn(decision.documents);
        rereadContentCaches();
        compareChange(decision);
    }
    if (!decision.bytes.empty()) acceptedBytes = decision.bytes;
    for (const auto& line : decision.lines) tell(line);
    if (decision.lines.empty() && wasRefusing) tell("content mended: the files say again what the game runs on");
    const auto waited = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - decision.seen);
    SPDLOG_DEBUG("Content taken {:.0f} ms after its change was seen", waited.count());
}

}  // namespace

void startWatchingIfAsked(bool commandLine) {
    if (!commandLine && !configJSON.value("watch_content", false)) return;
    if (sim::activeReplay()) {
        spdlog::info("Content watching is off while a replay plays the content it was recorded on");
        return;
    }
    const auto language = configJSON.at("game_language").get<std::string>();
    acceptedBytes = live_content::readBytes(init::assetsDirectory(), live_content::contentFiles(language));
    watcher = std::make_unique<live_content::ContentWatcher>(
        init::assetsDirectory(), language, live_content::runningDocuments(language), checkContent, settleTime);
    next_fight::enableRestart(true);
    spdlog::info("Watching the content under {}: a saved change is checked and taken while the game runs; R starts "
                 "the current fight again from its seed",
                 init::assetsDirectory());
}

void stopWatching() {
    watcher.reset();
    comparison.reset();
    ending.clear();
    gui::workbench::hide();
    next_fight::enableRestart(false);
}

bool watching() { return watcher != nullptr; }

void takeDecisions() {
    if (!watcher) return;
    showComparison();
    for (auto& decision : watcher->decisions()) {
        try {
            if (decision.refused()) {
                refuse(decision);
            } else {
                accept(decision);
            }
        } catch (const std::exception& e) {
            SPDLOG_ERROR("Taking the changed content failed: {}", e.what());
        }
    }
}

void rereadContentCaches() {
    // Start-up loads the syllables twice over; names are drawn from the same lists as after a start.
    name_gen::clearSyllables();
    name_gen::init();
    name_gen::init();
    ai_system::init();
    gui::applyStyle(ImGui::GetStyle());
    gui::tooltipStyle = init::readGuiSettings(configJSON).tooltip;
}

}  // namespace live
