#include "arena/transport/messages.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <stdexcept>

#include <magic_enum/magic_enum.hpp>
#include <unistd.h>

#include "arena/fight/fight_range.h"

namespace arena {
namespace {

constexpr std::array<std::string_view, magic_enum::enum_count<MessageKind>()> words{
    "ready", "want", "batch", "record", "done", "failure", "run", "stop"};

int numberAt(const std::string& text, std::size_t& at) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc{}) throw std::runtime_error("a batch that is no list of fights: \"" + text + "\"");
    at = static_cast<std::size_t>(end - text.data());
    return value;
}

}  // namespace

std::string messageLine(const Message& message) {
    std::string line(words[magic_enum::enum_index(message.kind).value()]);
    if (message.text.empty()) return line;
    line.reserve(line.size() + 1 + message.text.size());
    line += ' ';
    line += message.text;
    return line;
}

Message parseMessage(std::string_view line) {
    const auto space = line.find(' ');
    const std::string_view word = line.substr(0, space);
    for (std::size_t k = 0; k < words.size(); ++k) {
        if (words[k] != word) continue;
        return {magic_enum::enum_value<MessageKind>(k),
                space == std::string_view::npos ? std::string() : std::string(line.substr(space + 1))};
    }
    throw std::runtime_error("a message of no known kind: \"" + std::string(line.substr(0, 80)) + "\"");
}

std::string batchText(const std::vector<int>& sortedFights) { return fightList(asRanges(sortedFights)); }

std::vector<int> batchFights(const std::string& text) {
    std::vector<int> fights;
    std::size_t at = 0;
    while (at < text.size()) {
        const int first = numberAt(text, at);
        const int last = at < text.size() && text[at] == '-' ? numberAt(text, ++at) : first;
        for (int fight = first; fight <= last; ++fight) fights.push_back(fight);
        if (at < text.size() && text.compare(at, 2, ", ") != 0) {
            throw std::runtime_error("a batch that is no list of fights: \"" + text + "\"");
        }
        at = std::min(at + 2, text.size());
    }
    return fights;
}

bool sendMessage(int fd, const Message& message) { return writeWhole(fd, messageLine(message) + "\n"); }

bool writeWhole(int fd, std::string_view text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        written += static_cast<std::size_t>(n);
    }
    return true;
}

void MessageBatch::add(const Message& message) {
    lines_ += messageLine(message);
    lines_ += '\n';
}

bool MessageBatch::send(int fd) {
    const bool sent = writeWhole(fd, lines_);
    lines_.clear();
    return sent;
}

bool MessageReader::fill() {
    char buffer[65536];
    ssize_t n = read(fd_, buffer, sizeof buffer);
    while (n < 0 && errno == EINTR) n = read(fd_, buffer, sizeof buffer);
    if (n <= 0) return false;
    pending_.erase(0, start_);
    start_ = 0;
    pending_.append(buffer, static_cast<std::size_t>(n));
    return true;
}

// Many messages come in one read: each is read where it lies, without moving the rest.
bool MessageReader::next(Message& message) {
    const auto end = pending_.find('\n', start_);
    if (end == std::string::npos) return false;
    message = parseMessage(std::string_view(pending_).substr(start_, end - start_));
    start_ = end + 1;
    return true;
}

bool MessageReader::receive(Message& message) {
    while (!next(message)) {
        if (!fill()) return false;
    }
    return true;
}

}  // namespace arena
