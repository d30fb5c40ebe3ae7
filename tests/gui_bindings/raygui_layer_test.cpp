/*
 * Checks the style table behind GuiSetStyle and GuiGetStyle: a base colour set on DEFAULT shows up
 * on other controls, while an extended property stays with the control it was set on. The tests
 * pass no context, so they share one table.
 */
#include <gtest/gtest.h>

#include <raygui_layer.h>

namespace {

TEST(RayguiLayer, DefaultControlStylesReachEveryControlButExtendedOnesStayPut) {
    GuiSetStyle(DEFAULT, TEXT_COLOR_NORMAL, 0x686868ff);
    GuiSetStyle(DEFAULT, BACKGROUND_COLOR, 0x123456ff);
    GuiSetStyle(TEXTBOX, 19, 0x00ff00ff);

    EXPECT_EQ(GuiGetStyle(BUTTON, TEXT_COLOR_NORMAL), 0x686868ff);
    EXPECT_EQ(GuiGetStyle(TEXTBOX, TEXT_COLOR_NORMAL), 0x686868ff);
    EXPECT_EQ(GuiGetStyle(DEFAULT, BACKGROUND_COLOR), 0x123456ff);
    EXPECT_EQ(GuiGetStyle(TEXTBOX, 19), 0x00ff00ff);
    EXPECT_EQ(GuiGetStyle(BUTTON, BACKGROUND_COLOR), 0);
}

TEST(RayguiLayer, ColoursKeepAllThirtyTwoBitsAndOutOfTableIsIgnored) {
    // As an int the colour is -1; casting it back restores 0xffffffff, so the sign bit survives.
    GuiSetStyle(DEFAULT, BORDER_COLOR_DISABLED, static_cast<int>(0xffffffffu));
    EXPECT_EQ(static_cast<unsigned int>(GuiGetStyle(LABEL, BORDER_COLOR_DISABLED)), 0xffffffffu);
    GuiSetStyle(99, 0, 1);
    GuiSetStyle(DEFAULT, 99, 1);
    EXPECT_EQ(GuiGetStyle(99, 0), 0);
}

}  // namespace
