// A copy of this process's private writable memory (heap, data sections, anonymous maps)
// that can be put back, so an arena worker runs fight after fight from the prepared state
// without forking a process for each one. Only for a single-threaded process.
#pragma once

#include <cstddef>
#include <cstdint>

namespace arena {

class MemorySnapshot {
public:
    // Copies the memory now; the stack and shared maps are left out.
    MemorySnapshot();
    ~MemorySnapshot();
    MemorySnapshot(const MemorySnapshot&) = delete;
    MemorySnapshot& operator=(const MemorySnapshot&) = delete;

    // Puts the memory back as it was copied: maps made since are removed, the heap's end is
    // reset and every saved byte is written back. Uses no heap, so anything allocated since
    // the copy must be out of use before the call. False if the maps could not be read or
    // remade: the process is then in no state to go on.
    bool restore();

    // False where the copy cannot stand for a fresh process: more than one thread, or a
    // sanitizer keeping its own shadow of the memory.
    static bool usable();

private:
    struct Region {
        std::uintptr_t start;
        std::uintptr_t end;
    };
    static constexpr std::size_t maxRegions = 1024;
    static constexpr std::size_t mapsTextSize = 1 << 18;
    static constexpr std::size_t unreadable = static_cast<std::size_t>(-1);

    // Fills `current` from /proc/self/maps with the private writable regions, skipping the
    // stack and this snapshot's own maps; returns how many, or `unreadable`.
    std::size_t readWritableRegions(Region* current, std::size_t capacity);
    bool ownMap(std::uintptr_t start) const;

    // One map holds the saved region list, the scratch list and the maps text.
    void* control_ = nullptr;
    std::size_t controlSize_ = 0;
    Region* saved_ = nullptr;
    Region* scratch_ = nullptr;
    char* mapsText_ = nullptr;
    std::size_t savedCount_ = 0;
    void* copy_ = nullptr;
    std::size_t copySize_ = 0;
    std::uintptr_t heapEnd_ = 0;
};

}  // namespace arena
