// The two raygui settings the game makes (font and style values), kept for any raygui-style
// drawing; no raygui control is drawn.
#pragma once

#include <raylib.h>

// Controls and properties by raygui's numbering.
enum GuiControl { DEFAULT = 0, LABEL, BUTTON, TOGGLE, SLIDER, PROGRESSBAR, CHECKBOX, COMBOBOX, DROPDOWNBOX, TEXTBOX };

enum GuiControlProperty {
    BORDER_COLOR_NORMAL = 0,
    BASE_COLOR_NORMAL,
    TEXT_COLOR_NORMAL,
    BORDER_COLOR_FOCUSED,
    BASE_COLOR_FOCUSED,
    TEXT_COLOR_FOCUSED,
    BORDER_COLOR_PRESSED,
    BASE_COLOR_PRESSED,
    TEXT_COLOR_PRESSED,
    BORDER_COLOR_DISABLED,
    BASE_COLOR_DISABLED,
    TEXT_COLOR_DISABLED,
};

enum GuiDefaultProperty { BACKGROUND_COLOR = 19 };

inline constexpr int guiControlCount = 16;
inline constexpr int guiPropertyCount = 24;
// Properties below this number, set on DEFAULT, are set on every control.
inline constexpr int guiSharedPropertyCount = 16;

void GuiSetFont(Font font);
Font GuiGetFont();
// Colours are packed 0xRRGGBBAA. Values outside the tables are ignored (and read back as 0).
void GuiSetStyle(int control, int property, int value);
int GuiGetStyle(int control, int property);
