// Puts the GUI's message log back to its welcome text when it goes, for the tests that connect
// it and read narration from it (the window's layers; a build without them has none).
#pragma once

namespace testsupport {

class MessageLogGuard {
public:
    MessageLogGuard() = default;
    ~MessageLogGuard();
    MessageLogGuard(const MessageLogGuard&) = delete;
    MessageLogGuard& operator=(const MessageLogGuard&) = delete;
};

}  // namespace testsupport
