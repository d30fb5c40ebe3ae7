#include "support/message_log_guard.h"

#include "ui/message_log.h"

namespace testsupport {

MessageLogGuard::~MessageLogGuard() {
    gui::textLog = {util::processText(gui::output)};
    gui::updateTextLogScroll = false;
}

}  // namespace testsupport
