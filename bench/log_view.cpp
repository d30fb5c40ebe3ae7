// Drawing the message log window (620x260) in a headless frame, font atlas built and no
// renderer, for logs of 100 to 100,000 lines of narration, following the newest line as
// the game does during a fight. The frame must cost the same whatever the log's length;
// the ratio is taken on CPU time, which other work on a shared machine does not inflate.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <string>

#include <imgui.h>

#include "ui/log_view.h"
#include "ui/message_log.h"

namespace {

const std::array<const char*, 6> names = {"Lorawyn Holanwick", "Voraric Holenton", "Ana Holt",
                                          "Bo Rask",           "Cal Orm",          "Dara Wen"};
const std::array<const char*, 7> parts = {"head", "neck", "torso", "left arm", "right arm", "left leg", "right leg"};
const std::array<const char*, 5> blows = {"jabs at", "launches a hook at", "kicks", "knees", "elbows"};
const std::array<const char*, 4> wounds = {"grazing the skin", "cutting the skin",
                                           "bruising the muscle but not breaking the skin",
                                           "tearing the ligament, fat, muscle and the skin and fracturing the femur"};

std::string colour(const char* rgb, const std::string& text) { return std::string("[color:") + rgb + "]" + text + "[/color]"; }

// Exchanges, failed counters and state changes, as a fight writes them.
std::string narrationLine(std::size_t i) {
    const std::string attacker = names[i % names.size()];
    const std::string defender = names[(i + 1) % names.size()];
    switch (i % 3) {
        case 0:
            return colour("0:0:255", attacker) + " " + blows[i % blows.size()] + " " + colour("255:0:0", defender) +
                   " with the " + colour("0:255:0", parts[i % parts.size()]) + " on " + colour("255:0:0", defender) +
                   "'s " + colour("0:124:124", parts[(i / 3) % parts.size()]) + ", " + wounds[i % wounds.size()] + "!";
        case 1:
            return colour("255:0:0", defender) + " tries to counter but fails!";
        default:
            return colour("0:255:255", defender + " is bleeding") + "! (exchange " + std::to_string(i) + ")";
    }
}

void frame(float width = 620) {
    ImGui::NewFrame();
    ImGui::SetNextWindowPos({10, 450});
    ImGui::SetNextWindowSize({width, 260});
    ImGui::Begin("Orvandel");
    ImGui::BeginChild("ScrollingRegion", {0, 0}, false, ImGuiWindowFlags_NoMove);
    gui::updateTextLogScroll = true;
    gui::drawTextLog();
    ImGui::EndChild();
    ImGui::End();
    ImGui::Render();
}

void headlessContext() {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = {1280, 720};
    io.DeltaTime = 1.0f / 60.0f;
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
}

void fillLog(std::size_t lines) {
    gui::textLog.clear();
    for (std::size_t i = 0; i < lines; ++i) gui::appendToLog(narrationLine(i));
}

void BM_LogView(benchmark::State& state) {
    headlessContext();
    fillLog(static_cast<std::size_t>(state.range(0)));
    frame();  // lays out every row once, as the game has by the time the log is this long
    frame();
    for (auto _ : state) frame();
    state.SetLabel(std::to_string(gui::logRows().rows().size()) + " rows");
    ImGui::DestroyContext();
}

// A resized window lays out every row again: the one frame that grows with the log.
void BM_LogViewResized(benchmark::State& state) {
    headlessContext();
    fillLog(static_cast<std::size_t>(state.range(0)));
    float width = 620;
    for (auto _ : state) {
        width = width == 620 ? 640 : 620;
        frame(width);
    }
    ImGui::DestroyContext();
}

BENCHMARK(BM_LogView)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogViewResized)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

class LengthRatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) times_[run.benchmark_name()] = run.GetAdjustedCPUTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto shortest = times_.find("BM_LogView/100");
        const auto longest = times_.find("BM_LogView/100000");
        if (shortest == times_.end() || longest == times_.end() || shortest->second <= 0) return;
        std::printf("log view 100000/100 lines: %.2fx\n", longest->second / shortest->second);
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    LengthRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
