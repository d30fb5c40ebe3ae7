#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "arena/memory_snapshot.h"

namespace {

using arena::MemorySnapshot;

// A restore rewinds the whole process, the test framework's own state included, so each
// case runs in a forked child and reports through its exit status: 0 when every check held,
// otherwise the number of the first check that failed.
int inChild(int (*body)()) {
    const pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

int staticValue = 1;

std::size_t writableMapCount() {
    char buffer[1 << 16];
    FILE* maps = std::fopen("/proc/self/maps", "r");
    std::size_t count = 0;
    while (std::fgets(buffer, sizeof buffer, maps)) {
        char perms[5] = {};
        std::sscanf(buffer, "%*s %4s", perms);
        if (perms[1] == 'w' && perms[3] == 'p') ++count;
    }
    std::fclose(maps);
    return count;
}

int staticsHeapAndMapsComeBack() {
    auto* kept = new std::vector<int>(1000, 5);
    const std::size_t maps = writableMapCount();
    const long heapEnd = syscall(SYS_brk, 0);
    MemorySnapshot snapshot;

    staticValue = 2;
    kept->assign(1000, 9);
    kept->resize(200000, 9);  // the old block is freed and a larger one mapped
    auto* forgotten = new std::vector<std::string>(50000, std::string(40, 'y'));  // the restore drops it
    void* extra = mmap(nullptr, 1 << 22, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (forgotten->empty() || extra == MAP_FAILED) return 8;
    std::memset(extra, 1, 1 << 22);

    if (!snapshot.restore()) return 1;
    if (staticValue != 1) return 2;
    if (*kept != std::vector<int>(1000, 5)) return 3;
    if (syscall(SYS_brk, 0) != heapEnd) return 4;
    // The scratch list and the copy are the snapshot's own two maps.
    if (writableMapCount() != maps + 2) return 5;
    // The heap still works after the restore, and a second restore too.
    kept->resize(300000, 3);
    if (!snapshot.restore()) return 6;
    if (kept->size() != 1000 || (*kept)[999] != 5) return 7;
    return 0;
}

int freedMapIsMadeAgain() {
    constexpr std::size_t size = 4 << 20;
    auto* block = static_cast<char*>(mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (block == MAP_FAILED) return 1;
    std::memset(block, 'a', size);
    MemorySnapshot snapshot;
    munmap(block, size);
    if (!snapshot.restore()) return 2;
    if (block[0] != 'a' || block[size - 1] != 'a') return 3;
    return 0;
}

TEST(ArenaMemorySnapshot, PutsStaticsHeapAndMapsBackAsCopied) {
    if (!MemorySnapshot::usable()) GTEST_SKIP() << "a sanitizer or a second thread: the workers fork per fight";
    EXPECT_EQ(inChild(staticsHeapAndMapsComeBack), 0);
    EXPECT_EQ(inChild(freedMapIsMadeAgain), 0);
}

}  // namespace
