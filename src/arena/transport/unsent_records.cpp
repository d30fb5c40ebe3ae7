#include "arena/transport/unsent_records.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

#include <sys/mman.h>

namespace arena {
namespace {

// Far more than a batch of records; only the pages written take memory.
constexpr std::size_t mappedBytes = std::size_t{1} << 20;
constexpr std::size_t room = mappedBytes - sizeof(std::atomic<std::size_t>);

}  // namespace

UnsentRecords::UnsentRecords() {
    mapped_ = mmap(nullptr, mappedBytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (mapped_ == MAP_FAILED) throw std::runtime_error("cannot map memory to share with a worker");
    length_ = new (mapped_) std::atomic<std::size_t>(0);
    text_ = static_cast<char*>(mapped_) + sizeof(std::atomic<std::size_t>);
}

UnsentRecords::~UnsentRecords() {
    if (mapped_ != nullptr) munmap(mapped_, mappedBytes);
}

UnsentRecords::UnsentRecords(UnsentRecords&& other) noexcept
    : mapped_{std::exchange(other.mapped_, nullptr)},
      length_{std::exchange(other.length_, nullptr)},
      text_{std::exchange(other.text_, nullptr)} {}

UnsentRecords& UnsentRecords::operator=(UnsentRecords&& other) noexcept {
    std::swap(mapped_, other.mapped_);
    std::swap(length_, other.length_);
    std::swap(text_, other.text_);
    return *this;
}

bool UnsentRecords::add(int fd, const Message& message) {
    std::string line = messageLine(message);
    line += '\n';
    std::size_t length = length_->load(std::memory_order_relaxed);
    if (length + line.size() > room) {
        if (!send(fd)) return false;
        if (line.size() > room) return writeWhole(fd, line);
        length = 0;
    }
    std::memcpy(text_ + length, line.data(), line.size());
    // The length last: a worker killed between the two leaves the messages before this one.
    length_->store(length + line.size(), std::memory_order_release);
    return true;
}

bool UnsentRecords::send(int fd) {
    const std::size_t length = length_->load(std::memory_order_relaxed);
    if (length == 0) return true;
    if (!writeWhole(fd, {text_, length})) return false;
    length_->store(0, std::memory_order_release);
    return true;
}

std::vector<Message> UnsentRecords::left() const {
    std::vector<Message> messages;
    std::string_view text(text_, length_->load(std::memory_order_acquire));
    for (auto end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
        messages.push_back(parseMessage(text.substr(0, end)));
        text.remove_prefix(end + 1);
    }
    return messages;
}

}  // namespace arena
