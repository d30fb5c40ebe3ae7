/*
 * Guards the text with a mutex and hands out copies.
 */
#include "services/step_text.h"

void StepText::set(std::string text) {
    std::lock_guard lock{mutex_};
    text_ = std::move(text);
}

std::string StepText::get() const {
    std::lock_guard lock{mutex_};
    return text_;
}
