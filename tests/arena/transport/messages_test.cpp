#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "arena/transport/messages.h"

namespace {

using arena::Message;
using arena::MessageKind;

TEST(ArenaMessages, EveryKindReadsBackAsWritten) {
    const std::vector<std::pair<Message, std::string>> cases = {
        {{MessageKind::READY, ""}, "ready"},
        {{MessageKind::WANT, ""}, "want"},
        {{MessageKind::BATCH, "4-9, 12"}, "batch 4-9, 12"},
        {{MessageKind::BATCH, ""}, "batch"},
        {{MessageKind::RECORD, R"({"index":3,"text":"a b"})"}, R"(record {"index":3,"text":"a b"})"},
        {{MessageKind::DONE, ""}, "done"},
        {{MessageKind::FAILURE, "fight 3 was killed by signal 9"}, "failure fight 3 was killed by signal 9"},
        {{MessageKind::RUN, R"({"seed":1})"}, R"(run {"seed":1})"},
        {{MessageKind::STOP, "3"}, "stop 3"},
    };
    for (const auto& [message, line] : cases) {
        EXPECT_EQ(arena::messageLine(message), line);
        EXPECT_EQ(arena::parseMessage(line), message) << line;
    }
    EXPECT_THROW(arena::parseMessage("batches 1"), std::runtime_error);
    EXPECT_THROW(arena::parseMessage(""), std::runtime_error);
}

TEST(ArenaMessages, ABatchSaysItsFightsAsRanges) {
    const std::vector<int> fights{4, 5, 6, 7, 8, 9, 12, 20, 21};
    EXPECT_EQ(arena::batchText(fights), "4-9, 12, 20-21");
    EXPECT_EQ(arena::batchFights("4-9, 12, 20-21"), fights);
    EXPECT_TRUE(arena::batchFights("").empty());
    EXPECT_EQ(arena::batchFights("0"), (std::vector<int>{0}));
    for (const std::string bad : {"x", "4-", "4,5", "4 5"}) {
        EXPECT_THROW(arena::batchFights(bad), std::runtime_error) << bad;
    }
}

// Messages written to a pipe come out whole and in order, however the reads split them, one
// to a write or gathered into one.
TEST(ArenaMessages, APipeCarriesWholeMessages) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::string longText(200000, 'x');  // more than a pipe holds, so it comes in pieces
    const std::vector<Message> gathered{{MessageKind::RECORD, "{\"index\":1}"}, {MessageKind::WANT, ""},
                                        {MessageKind::RECORD, longText}, {MessageKind::DONE, ""}};
    std::thread writer([&] {
        EXPECT_TRUE(arena::sendMessage(ends[1], {MessageKind::RECORD, longText}));
        arena::MessageBatch batch;
        for (const Message& message : gathered) batch.add(message);
        EXPECT_TRUE(batch.send(ends[1]));
        EXPECT_TRUE(batch.empty());
        EXPECT_TRUE(arena::sendMessage(ends[1], {MessageKind::DONE, ""}));
        close(ends[1]);
    });
    arena::MessageReader reader(ends[0]);
    std::vector<Message> expected{{MessageKind::RECORD, longText}};
    expected.insert(expected.end(), gathered.begin(), gathered.end());
    expected.push_back({MessageKind::DONE, ""});
    for (const Message& sent : expected) {
        Message message;
        ASSERT_TRUE(reader.receive(message));
        EXPECT_EQ(message, sent);
    }
    Message message;
    EXPECT_FALSE(reader.receive(message)) << "the end of the pipe";
    writer.join();
    close(ends[0]);
}

}  // namespace
