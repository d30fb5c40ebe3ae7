#include <gtest/gtest.h>

#include "support/headless_imgui.h"
#include "ui/log_view.h"
#include "ui/message_log.h"

namespace {

class LogView : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = gui::textLog;
        savedScroll_ = gui::updateTextLogScroll;
    }
    void TearDown() override {
        gui::textLog = saved_;
        gui::updateTextLogScroll = savedScroll_;
    }

    testsupport::HeadlessImGui imgui;

private:
    std::vector<util::TextLogEntry> saved_;
    bool savedScroll_ = false;
};

TEST_F(LogView, EntriesAreDrawnWithTheirTagColours) {
    gui::textLog = {util::processText("[color:255:0:0]ab[/color] c"),
                    util::processText("x [color:0:255:0]y[/color]")};
    testsupport::HeadlessImGui::beginWindow("log", {300, 200});
    const int first = testsupport::vertexCount();
    gui::drawTextLog();
    const auto colors = testsupport::vertexColorsSince(first);
    ImGui::End();
    EXPECT_EQ(std::count(colors.begin(), colors.end(), IM_COL32(255, 0, 0, 255)), 8);
    EXPECT_EQ(std::count(colors.begin(), colors.end(), IM_COL32(0, 255, 0, 255)), 4);
}

TEST_F(LogView, AScrollRequestIsConsumedByTheNextDrawing) {
    gui::updateTextLogScroll = true;
    testsupport::HeadlessImGui::beginWindow("log", {300, 200});
    gui::drawTextLog();
    ImGui::End();
    EXPECT_FALSE(gui::updateTextLogScroll);
}

}  // namespace
