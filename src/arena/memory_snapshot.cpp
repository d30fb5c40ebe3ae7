/*
 * Copies this process's private writable memory, except its main stack, and later puts it back, so
 * that heap and globals return to how they were at construction. The constructor lists the regions
 * from /proc/self/maps and copies them one after another into a map of its own. restore reads the
 * maps again, unmaps what is new, maps what has gone and copies the bytes back in the same order.
 * The bookkeeping also lives in its own map, because using the heap would change the very memory
 * being saved. Ask usable() before making a snapshot.
 */
#include "arena/memory_snapshot.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace arena {
namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// Sanitizers keep their own bookkeeping in writable memory, so usable() refuses snapshots in such
// builds.
constexpr bool sanitizedMemory = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool sanitizedMemory = true;
#else
constexpr bool sanitizedMemory = false;
#endif
#else
constexpr bool sanitizedMemory = false;
#endif

// The raw call returns the current break when it cannot grant the wanted one, so passing 0 asks
// where the heap ends.
std::uintptr_t kernelBreak(std::uintptr_t wanted) {
    return static_cast<std::uintptr_t>(syscall(SYS_brk, wanted));
}

// Reads the whole file with plain system calls, since the heap may be in any state.
std::size_t readSmallFile(const char* path, char* buffer, std::size_t capacity) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t size = 0;
    while (size + 1 < capacity) {
        // One read may return only a part of a /proc file, so the loop goes on until nothing more
        // comes. One byte of the buffer stays free for the terminator.
        const ssize_t n = read(fd, buffer + size, capacity - 1 - size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        size += static_cast<std::size_t>(n);
    }
    close(fd);
    buffer[size] = '\0';
    return size;
}

// Leaves the cursor on the first character that is no lower-case hex digit: "1f-" gives 31 and
// stops at the minus.
std::uintptr_t parseHex(const char*& cursor) {
    std::uintptr_t value = 0;
    while (true) {
        const char c = *cursor;
        if (c >= '0' && c <= '9') value = value * 16 + static_cast<std::uintptr_t>(c - '0');
        else if (c >= 'a' && c <= 'f') value = value * 16 + static_cast<std::uintptr_t>(c - 'a' + 10);
        else break;
        ++cursor;
    }
    return value;
}

// The ends are exclusive: 0x1000 to 0x3000 and 0x2000 to 0x5000 share 0x1000 bytes, and ranges
// that only touch share none.
std::size_t overlap(std::uintptr_t a0, std::uintptr_t a1, std::uintptr_t b0, std::uintptr_t b1) {
    const std::uintptr_t lo = a0 > b0 ? a0 : b0;
    const std::uintptr_t hi = a1 < b1 ? a1 : b1;
    return hi > lo ? hi - lo : 0;
}

// A flag no other map has, so the kernel never merges this map with a neighbour and its
// start stays the way to recognise it in the maps.
void keepApart(void* map, std::size_t size) { madvise(map, size, MADV_DONTFORK); }

// Each thread has one entry here; the dot entries are skipped. The -1 on failure also makes
// usable() say no.
int threadCount() {
    DIR* tasks = opendir("/proc/self/task");
    if (!tasks) return -1;
    int count = 0;
    while (const dirent* entry = readdir(tasks)) {
        if (entry->d_name[0] != '.') ++count;
    }
    closedir(tasks);
    return count;
}

}  // namespace

// A second thread could write while memory is copied, and its stack would be overwritten by a
// restore.
bool MemorySnapshot::usable() { return !sanitizedMemory && threadCount() == 1; }

MemorySnapshot::MemorySnapshot() {
    // One map holds the saved table, the scratch table and the text of the maps, in that order.
    controlSize_ = 2 * maxRegions * sizeof(Region) + mapsTextSize;
    control_ = mmap(nullptr, controlSize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (control_ == MAP_FAILED) throw std::runtime_error("cannot map memory for a worker's snapshot");
    keepApart(control_, controlSize_);
    saved_ = static_cast<Region*>(control_);
    scratch_ = saved_ + maxRegions;
    mapsText_ = reinterpret_cast<char*>(scratch_ + maxRegions);

    heapEnd_ = kernelBreak(0);
    // The control map is already known to ownMap and so is left out; the copy is not mapped yet
    // and cannot appear in the list.
    savedCount_ = readWritableRegions(saved_, maxRegions);
    if (savedCount_ == unreadable) {
        // The destructor does not run when the constructor throws, so the map is released by hand.
        munmap(control_, controlSize_);
        throw std::runtime_error("cannot read this process's memory maps for a worker's snapshot");
    }
    for (std::size_t i = 0; i < savedCount_; ++i) copySize_ += saved_[i].end - saved_[i].start;
    copy_ = mmap(nullptr, copySize_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (copy_ == MAP_FAILED) {
        munmap(control_, controlSize_);
        throw std::runtime_error("cannot map memory for a worker's snapshot");
    }
    keepApart(copy_, copySize_);
    auto* out = static_cast<char*>(copy_);
    for (std::size_t i = 0; i < savedCount_; ++i) {
        const std::size_t size = saved_[i].end - saved_[i].start;
        // All members are set by now, so if this object lies in a saved region, restoring it
        // writes back the same values.
        std::memcpy(out, reinterpret_cast<const void*>(saved_[i].start), size);
        out += size;
    }
}

MemorySnapshot::~MemorySnapshot() {
    munmap(copy_, copySize_);
    munmap(control_, controlSize_);
}

bool MemorySnapshot::ownMap(std::uintptr_t start) const {
    return start == reinterpret_cast<std::uintptr_t>(control_) || start == reinterpret_cast<std::uintptr_t>(copy_);
}

std::size_t MemorySnapshot::readWritableRegions(Region* current, std::size_t capacity) {
    if (readSmallFile("/proc/self/maps", mapsText_, mapsTextSize) == 0) return unreadable;
    std::size_t count = 0;
    for (const char* line = mapsText_; *line != '\0';) {
        const char* cursor = line;
        const std::uintptr_t start = parseHex(cursor);
        ++cursor;
        const std::uintptr_t end = parseHex(cursor);
        ++cursor;
        // After the two addresses and their separators the cursor is at the permissions: in
        // "1000-3000 rw-p" the 'w' is at 1 and the 'p' at 3.
        const bool writable = cursor[1] == 'w';
        const bool isPrivate = cursor[3] == 'p';
        const char* lineEnd = std::strchr(cursor, '\n');
        if (!lineEnd) lineEnd = cursor + std::strlen(cursor);
        // strstr searches the whole remaining text, so a match counts only before this line's end.
        // The stack is left out because restore itself runs on it.
        const bool stack = std::strstr(cursor, "[stack]") != nullptr && std::strstr(cursor, "[stack]") < lineEnd;
        if (writable && isPrivate && !stack && !ownMap(start)) {
            // A full table counts as failure, since a partial list would leave regions unsaved.
            if (count == capacity) return unreadable;
            current[count++] = {start, end};
        }
        line = *lineEnd == '\n' ? lineEnd + 1 : lineEnd;
    }
    return count;
}

bool MemorySnapshot::restore() {
    // Done before the maps are read, so that heap grown since is already gone from the list.
    kernelBreak(heapEnd_);
    const std::size_t currentCount = readWritableRegions(scratch_, maxRegions);
    if (currentCount == unreadable) return false;

    // Maps made since the copy go; where one merged with a saved region, only its new part.
    for (std::size_t i = 0; i < currentCount; ++i) {
        std::uintptr_t from = scratch_[i].start;
        const std::uintptr_t to = scratch_[i].end;
        for (std::size_t s = 0; s < savedCount_ && from < to; ++s) {
            if (saved_[s].end <= from || saved_[s].start >= to) continue;
            // Relies on the saved regions being in ascending order, as the maps list them. If the
            // current map is 0x1000 to 0x9000 and the saved one 0x3000 to 0x5000, this drops
            // 0x1000 to 0x3000 and the last step drops 0x5000 to 0x9000.
            if (saved_[s].start > from) munmap(reinterpret_cast<void*>(from), saved_[s].start - from);
            from = saved_[s].end;
        }
        if (from < to) munmap(reinterpret_cast<void*>(from), to - from);
    }
    // Saved regions given back since (a freed large block) are mapped again before the copy.
    for (std::size_t s = 0; s < savedCount_; ++s) {
        std::size_t covered = 0;
        for (std::size_t i = 0; i < currentCount; ++i) {
            covered += overlap(saved_[s].start, saved_[s].end, scratch_[i].start, scratch_[i].end);
        }
        // If even a part is missing, the whole region is mapped afresh; MAP_FIXED replaces what
        // was left, and the copy below fills it again.
        if (covered != saved_[s].end - saved_[s].start &&
            mmap(reinterpret_cast<void*>(saved_[s].start), saved_[s].end - saved_[s].start, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED) {
            // Memory may be partly changed by now, so after false the process is not in its saved
            // state.
            return false;
        }
    }
    const auto* in = static_cast<const char*>(copy_);
    for (std::size_t s = 0; s < savedCount_; ++s) {
        const std::size_t size = saved_[s].end - saved_[s].start;
        // The regions follow one another in the copy without gaps, so this must walk them in the
        // constructor's order.
        std::memcpy(reinterpret_cast<void*>(saved_[s].start), in, size);
        in += size;
    }
    return true;
}

}  // namespace arena
