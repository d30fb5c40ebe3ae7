#include "ui/log_view.h"

#include <imgui_text_customization.h>

#include "ui/message_log.h"

namespace gui {

void drawTextLog() {
    ImTextCustomization customization;
    for (const auto& entry : textLog) {
        customization.Clear();
        const char* text = entry.text.c_str();
        for (size_t i = 0; i < entry.colorRanges.size(); ++i) {
            const auto [start, end] = entry.colorRanges[i];
            customization.Range(text + start, text + end).TextColor(entry.colors[i]);
        }
        ImGui::TextUnformatted(text, text + entry.text.size(), true, false, &customization);
    }
    if (updateTextLogScroll) {
        ImGui::SetScrollHereY(1.0f);
        updateTextLogScroll = false;
    }
}

}  // namespace gui
