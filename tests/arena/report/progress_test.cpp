/*
 * Checks the text of the progress line and the exact bytes a bar writes to a stream, read back
 * from a temporary file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "arena/report/progress.h"

namespace {

TEST(ArenaProgress, TheBarFillsWithTheFightsDone) {
    EXPECT_EQ(arena::progressLine(0, 100, 10), "[..........]   0/100 fights");
    // 5.5 cells are cut to 5, and the count is padded to the width of the total.
    EXPECT_EQ(arena::progressLine(55, 100, 10), "[#####.....]  55/100 fights");
    EXPECT_EQ(arena::progressLine(100, 100, 10), "[##########] 100/100 fights");
    EXPECT_EQ(arena::progressLine(120, 100, 10), "[##########] 100/100 fights");
}

TEST(ArenaProgress, ADisabledBarWritesNothing) {
    std::FILE* sink = std::tmpfile();
    {
        arena::ProgressBar bar(10, sink, false);
        bar.update(5);
    }
    // Measured after the inner scope, so that output from the destructor would count too.
    EXPECT_EQ(std::ftell(sink), 0);
    std::fclose(sink);
}

TEST(ArenaProgress, AnEnabledBarRedrawsOnlyWhenItChangesAndClearsItself) {
    std::FILE* sink = std::tmpfile();
    {
        arena::ProgressBar bar(2, sink, true);
        bar.update(1);
        bar.update(1);
    }
    // A stream must be repositioned between writing and reading.
    std::rewind(sink);
    char buffer[512] = {};
    const auto size = std::fread(buffer, 1, sizeof buffer - 1, sink);
    const std::string written(buffer, size);
    const std::string line = arena::progressLine(1, 2, 40);
    // The second update adds nothing; the destructor overwrites the line with blanks.
    EXPECT_EQ(written, "\r" + line + "\r" + std::string(line.size(), ' ') + "\r");
    std::fclose(sink);
}

}  // namespace
