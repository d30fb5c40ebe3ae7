/*
 * Keeps one font and a table of style values, which the setters fill and the getters read back.
 */
#include "raygui_layer.h"

namespace {

Font guiFont{};
int guiStyle[guiControlCount][guiPropertyCount] = {};

bool inTable(int control, int property) {
    return control >= 0 && control < guiControlCount && property >= 0 && property < guiPropertyCount;
}

}  // namespace

void GuiSetFont(Font font) { guiFont = font; }

Font GuiGetFont() { return guiFont; }

void GuiSetStyle(int control, int property, int value) {
    if (!inTable(control, property)) return;
    guiStyle[control][property] = value;
    if (control == DEFAULT && property < guiSharedPropertyCount) {
        // This overwrites values set earlier for single controls, so set DEFAULT first and the
        // exceptions after it.
        for (auto& row : guiStyle) row[property] = value;
    }
}

int GuiGetStyle(int control, int property) { return inTable(control, property) ? guiStyle[control][property] : 0; }
