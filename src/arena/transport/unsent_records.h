// What a worker has to say that it has not yet written to its pipe (its finished fights'
// records, gathered to go in one write a batch), kept in memory it shares with the process
// that forked it: when the worker dies, that process still reads the fights it finished.
#pragma once

#include <atomic>
#include <cstddef>
#include <string_view>
#include <vector>

#include "arena/transport/messages.h"

namespace arena {

class UnsentRecords {
public:
    // Mapped before the fork, so both processes see the same bytes.
    UnsentRecords();
    ~UnsentRecords();
    UnsentRecords(const UnsentRecords&) = delete;
    UnsentRecords& operator=(const UnsentRecords&) = delete;
    UnsentRecords(UnsentRecords&& other) noexcept;
    UnsentRecords& operator=(UnsentRecords&& other) noexcept;

    // The worker's side. A message that does not fit after what is gathered sends that first.
    // False once the other end of the pipe is gone.
    bool add(int fd, const Message& message);
    bool send(int fd);

    // The other side, once the worker is gone: what it had not sent (or had sent just before
    // it could say so).
    [[nodiscard]] std::vector<Message> left() const;

private:
    void* mapped_ = nullptr;
    std::atomic<std::size_t>* length_ = nullptr;  // at the start of the mapping, the text after it
    char* text_ = nullptr;
};

}  // namespace arena
