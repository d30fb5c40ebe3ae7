#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "core/shared_text.h"

namespace {

using util::SharedText;

TEST(SharedText, EqualTextsAreOneCopyAndReadAsTheirString) {
    const std::string built = std::string("Cavern") + " floor";
    const SharedText a{built};
    const SharedText b{"Cavern floor"};
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.c_str(), b.c_str()) << "one interned copy";
    EXPECT_EQ(a, "Cavern floor");
    EXPECT_NE(a, SharedText{"Cavern wall"});
    const std::string& asString = a;
    EXPECT_EQ(asString, "Cavern floor");
    EXPECT_EQ(a + "s", "Cavern floors");
    EXPECT_EQ("The " + a, "The Cavern floor");
    EXPECT_EQ(fmt::format("[{}]", a), "[Cavern floor]");
    EXPECT_LT(SharedText{"apple"}, SharedText{"banana"});
}

TEST(SharedText, TheDefaultIsTheEmptyText) {
    const SharedText none;
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none, SharedText{""});
    EXPECT_EQ(none.size(), 0u);
}

// The loading thread names tiles while the main thread may name creatures.
TEST(SharedText, ThreadsInterningTheSameTextsGetTheSameCopies) {
    constexpr int texts = 2000;
    std::vector<const char*> seen[2];
    std::vector<std::thread> threads;
    for (auto& out : seen) {
        threads.emplace_back([&out] {
            for (int i = 0; i < texts; ++i) out.push_back(SharedText{"text " + std::to_string(i)}.c_str());
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(seen[0], seen[1]);
}

}  // namespace
