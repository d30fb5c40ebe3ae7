// What the arena's processes say to each other, one line of text a message whatever carries it
// (a pipe to a worker or to a configuration's process, or an MPI message between ranks): the
// kind's word, a space, and what it says. One format, one writer and one reader for all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace arena {

enum class MessageKind {
    READY,    // a configuration's process has loaded its content
    WANT,     // a holder of fights asks for its next batch
    BATCH,    // the fights to run ("4-9, 12"); none: there are no more
    RECORD,   // a fight's record, its JSON line
    DONE,     // every fight of a batch came back
    FAILURE,  // what went wrong; the process that says it ends
    RUN,      // the configuration whose fights come next, to the other ranks of a job
    STOP,     // the job is over, with its exit status
};

struct Message {
    MessageKind kind = MessageKind::DONE;
    std::string text;

    bool operator==(const Message&) const = default;
};

// The line without its end.
std::string messageLine(const Message& message);
// Throws std::runtime_error on a line that is no message.
Message parseMessage(std::string_view line);

// Fights as a batch says them ("4-9, 12"), and back.
std::string batchText(const std::vector<int>& sortedFights);
std::vector<int> batchFights(const std::string& text);

// Writes the message and its end of line to a pipe, whole; false once the other end is gone.
bool sendMessage(int fd, const Message& message);
// Writes the text to a pipe, whole; false once the other end is gone.
bool writeWhole(int fd, std::string_view text);

// Messages gathered to go through a pipe in one write, so that many records wake the reader
// once.
class MessageBatch {
public:
    void add(const Message& message);
    [[nodiscard]] bool empty() const { return lines_.empty(); }
    // Writes what was gathered and starts again; false once the other end is gone.
    bool send(int fd);

private:
    std::string lines_;
};

// Splits what comes through a pipe into messages.
class MessageReader {
public:
    explicit MessageReader(int fd) : fd_{fd} {}
    // Reads once; false at the end of the pipe.
    bool fill();
    // The next whole message read, if there is one.
    bool next(Message& message);
    // Reads until a whole message came; false at the end of the pipe.
    bool receive(Message& message);

private:
    int fd_;
    std::string pending_;
    std::size_t start_ = 0;  // what came before it was read: dropped once a read needs the room
};

}  // namespace arena
