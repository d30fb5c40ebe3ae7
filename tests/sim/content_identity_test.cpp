#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim/replay.h"
#include "sim/replay_session.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A copy of the shipped content in a folder of its own, every JSON file rewritten by `change`.
class AssetsCopy {
public:
    explicit AssetsCopy(const std::function<std::string(const fs::path&, const std::string&)>& change)
        : root_{testsupport::uniqueTempPath("kelvaro-content-identity")} {
        fs::copy("assets", root_, fs::copy_options::recursive);
        for (const auto& entry : fs::recursive_directory_iterator(root_)) {
            if (entry.path().extension() != ".json") continue;
            const auto text = change(fs::relative(entry.path(), root_), contentOf(entry.path()));
            std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << text;
        }
    }
    ~AssetsCopy() { fs::remove_all(root_); }
    AssetsCopy(const AssetsCopy&) = delete;
    AssetsCopy& operator=(const AssetsCopy&) = delete;

    [[nodiscard]] std::string root() const { return root_.string(); }

private:
    fs::path root_;
};

std::string windowsLineEndings(const std::string& text) {
    std::string out;
    for (const char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Every object's keys in the opposite order.
nlohmann::ordered_json reversed(const nlohmann::ordered_json& value) {
    if (value.is_array()) {
        auto out = nlohmann::ordered_json::array();
        for (const auto& element : value) out.push_back(reversed(element));
        return out;
    }
    if (!value.is_object()) return value;
    auto out = nlohmann::ordered_json::object();
    std::vector<std::pair<std::string, nlohmann::ordered_json>> members;
    for (const auto& [key, member] : value.items()) members.emplace_back(key, reversed(member));
    for (auto it = members.rbegin(); it != members.rend(); ++it) out[it->first] = it->second;
    return out;
}

// Saved by another editor: the same values, written out otherwise.
const std::function<std::string(const fs::path&, const std::string&)> rewritings[] = {
    [](const fs::path&, const std::string& text) { return windowsLineEndings(text); },
    [](const fs::path&, const std::string& text) { return "\xEF\xBB\xBF" + text; },
    [](const fs::path&, const std::string& text) { return "\xEF\xBB\xBF" + windowsLineEndings(text); },
    [](const fs::path&, const std::string& text) { return json::parse(text).dump(4) + "\n"; },
    [](const fs::path&, const std::string& text) { return reversed(nlohmann::ordered_json::parse(text)).dump(); },
};

TEST(ContentIdentity, LineEndingsAByteOrderMarkSpacingAndKeyOrderLeaveTheHashAsItIs) {
    const auto shipped = sim::contentIdentity("assets");
    ASSERT_NE(shipped.hash, shipped.bytesHash);
    int rewriting = 0;
    for (const auto& rewrite : rewritings) {
        const AssetsCopy copy(rewrite);
        const auto copied = sim::contentIdentity(copy.root());
        EXPECT_EQ(copied.hash, shipped.hash) << "rewriting " << rewriting;
        EXPECT_NE(copied.bytesHash, shipped.bytesHash) << "rewriting " << rewriting << ": the bytes did change";
        ++rewriting;
    }
}

TEST(ContentIdentity, AChangedValueOrderOfListOrKindOfNumberChangesTheHash) {
    const auto shipped = sim::contentIdentity("assets").hash;
    const struct {
        const char* what;
        std::function<std::string(const fs::path&, const std::string&)> change;
    } cases[] = {
        {"the seed",
         [](const fs::path& file, const std::string& text) {
             if (file != "config.json") return text;
             auto config = json::parse(text);
             config["seed"] = 1338;
             return config.dump(2);
         }},
        {"an array's order",
         [](const fs::path& file, const std::string& text) {
             if (file != "raws/en/name_gen.json") return text;
             auto names = json::parse(text);
             auto& list = names["start_syllables_first"];
             std::swap(list[0], list[1]);
             return names.dump(2);
         }},
        {"a number's kind, 1 as 1.0",
         [](const fs::path& file, const std::string& text) {
             if (file != "config.json") return text;
             auto config = json::parse(text);
             config["fonts"]["default_size"] = config["fonts"]["default_size"].get<double>();
             return config.dump(2);
         }},
    };
    for (const auto& c : cases) {
        const AssetsCopy copy(c.change);
        EXPECT_NE(sim::contentIdentity(copy.root()).hash, shipped) << c.what;
    }
}

// Replays and records written before this build name the content by the hash of its bytes: a
// golden fight's file, saved then, still names the shipped content, and playing it warns of nothing.
TEST(ContentIdentity, AReplayOfBeforeStillNamesTheContentItRanOn) {
    const auto replay = sim::readReplay("tests/sim/golden/seed19-fight0.json");
    const auto shipped = sim::contentIdentity("assets");
    EXPECT_EQ(replay.contentHash, shipped.bytesHash);
    EXPECT_TRUE(sim::ReplaySession(replay, shipped).contentMatches());
    auto now = replay;
    now.contentHash = shipped.hash;
    EXPECT_TRUE(sim::ReplaySession(now, shipped).contentMatches());
    const AssetsCopy crlf([](const fs::path&, const std::string& text) { return windowsLineEndings(text); });
    EXPECT_TRUE(sim::ReplaySession(now, sim::contentIdentity(crlf.root())).contentMatches())
        << "a replay written now plays on a copy saved with Windows line endings without a warning";
    auto other = replay;
    other.contentHash = "0123456789abcdef";
    EXPECT_FALSE(sim::ReplaySession(other, shipped).contentMatches());
}

}  // namespace
