#include "sim/replay.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <random>
#include <stdexcept>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "content/content.h"
#include "content/content_source.h"
#include "content/json_numbers.h"
#include "content/json_parse.h"
#include "content/overrides.h"
#include "core/components.h"
#include "services/events.h"
#include "services/random.h"
#include "sim/fight_limits.h"
#include "sim/fixed_step.h"
#include "world/starting_population.h"
#include "world/world_state.h"

namespace sim {
namespace {

using json = nlohmann::json;

constexpr std::uint64_t fnvOffset = 0xcbf29ce484222325ULL;

// What a content file means: its parsed values written out one way, ended by a line break that a
// value written out on one line never holds, so one file's end cannot pass for the next's start.
std::string meaningOf(const init::SourceFile& file) {
    if (!file.parsed.faults.empty()) return "\n(unparsed)\n" + file.text.text;
    return file.parsed.document.dump() + "\n";
}

// FNV-1a over one piece of input. The hash is carried by reference, so successive calls give the
// same result as one call over the joined bytes. The unsigned loop variable keeps bytes above 127
// from being sign-extended into the upper bits.
void fnv1a(std::uint64_t& hash, const std::string& bytes) {
    for (const unsigned char byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3ULL;
    }
}

// Where a key sits, put into words only for a message: "seed", "narration/12/step" or "parting/step".
struct Place {
    std::string_view within;
    std::optional<std::size_t> index;

    [[nodiscard]] std::string name(std::string_view key) const {
        if (within.empty()) return std::string(key);
        return index ? fmt::format("{}/{}/{}", within, *index, key) : fmt::format("{}/{}", within, key);
    }
};

// Reads one key of the replay document, refusing a missing key, a wrong type or a value
// outside [low, high]; every message names the file and the key.
class Reader {
public:
    Reader(const std::string& path, const json& document) : path_{path}, document_{document} {}

    [[noreturn]] void fail(const std::string& key, const std::string& what) const {
        throw std::runtime_error(fmt::format("{}: \"{}\": {}", path_, key, what));
    }

    // Something that is not an object counts as lacking the key, so a narration entry such as 5 is
    // reported as "narration/0/step" missing. The result refers into the document and is valid
    // only as long as that is.
    const json& at(const json& from, std::string_view key, Place place = {}) const {
        if (from.is_object()) {
            if (const auto found = from.find(key); found != from.end()) return *found;
        }
        fail(place.name(key), "missing");
    }

    template <typename Number>
    Number number(const json& from, std::string_view key, double low, double high, Place place = {}) const {
        const json& value = at(from, key, place);
        if (!value.is_number()) fail(place.name(key), "must be a number");
        const double x = value.get<double>();
        if (!std::isfinite(x) || x < low || x > high) {
            fail(place.name(key), fmt::format("{} is outside {} to {}", value.dump(), low, high));
        }
        if constexpr (std::is_integral_v<Number>) {
            try {
                return init::wholeNumber<Number>(value, init::Fractions::REFUSED);
            } catch (const std::exception&) {
                fail(place.name(key), "must be a whole number");
            }
        }
        return static_cast<Number>(x);
    }
    template <typename Number>
    Number number(std::string_view key, double low, double high) const {
        return number<Number>(document_, key, low, high);
    }

    std::string text(const json& from, std::string_view key, Place place = {}) const {
        const json& value = at(from, key, place);
        if (!value.is_string()) fail(place.name(key), "must be a string");
        return value.get<std::string>();
    }

private:
    // References, so a Reader must not outlive the path and document it was made from.
    const std::string& path_;
    const json& document_;
};

// The optional list of content overrides; each must parse as the arena's --set does.
std::vector<std::string> readOverrides(const Reader& read, const json& document) {
    std::vector<std::string> texts;
    if (!document.contains("overrides")) return texts;
    const json& list = document.at("overrides");
    if (!list.is_array()) read.fail("overrides", "must be an array");
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string name = fmt::format("overrides/{}", i);
        if (!list[i].is_string()) read.fail(name, "must be a string");
        // A parse failure is thrown again through the reader, so that the message names the file
        // and the entry, such as "overrides/0".
        try {
            texts.push_back(overrides::parse(list[i].get<std::string>()).text());
        } catch (const std::invalid_argument& e) {
            read.fail(name, e.what());
        }
    }
    return texts;
}

// The optional parting object: its keys known, its time that of its step, its texts not empty.
std::optional<ReplayParting> readParting(const Reader& read, const json& document, int lastStep) {
    if (!document.contains("parting")) return std::nullopt;
    const json& object = document.at("parting");
    if (!object.is_object()) read.fail("parting", "must be an object");
    static const std::array<std::string_view, 5> keys{"step", "time", "turn", "draw", "value"};
    for (const auto& [key, value] : object.items()) {
        if (std::find(keys.begin(), keys.end(), key) == keys.end()) read.fail("parting/" + key, "unknown key");
    }
    const Place place{"parting", std::nullopt};
    ReplayParting parting;
    parting.step = read.number<int>(object, "step", 0, lastStep, place);
    if (const auto time = read.text(object, "time", place); time != stepTime(parting.step)) {
        read.fail(place.name("time"), fmt::format("\"{}\" is not the time of step {} ({})", time, parting.step,
                                                  stepTime(parting.step)));
    }
    if (object.contains("turn")) {
        parting.turn = read.number<int>(object, "turn", 0, std::numeric_limits<int>::max(), place);
    }
    parting.draw = read.text(object, "draw", place);
    if (parting.draw.empty()) read.fail(place.name("draw"), "is empty");
    if (object.contains("value")) {
        parting.value = read.text(object, "value", place);
        if (parting.value.empty()) read.fail(place.name("value"), "is empty (leave it out when no content value parted them)");
    }
    return parting;
}

json partingAsJson(const ReplayParting& parting) {
    json object{{"step", parting.step}, {"time", stepTime(parting.step)}, {"draw", parting.draw}};
    if (parting.turn) object["turn"] = *parting.turn;
    if (!parting.value.empty()) object["value"] = parting.value;
    return object;
}

// The whole file, refused unread when it is larger than any fight writes; a stream whose size
// is not known beforehand (a pipe) is read only that far.
std::string readReplayBytes(const std::string& path) {
    std::error_code error;
    // Checked first because some systems let a folder be opened as a stream and fail only on
    // reading.
    if (std::filesystem::is_directory(path, error)) throw std::runtime_error(path + ": is a folder, not a replay file");
    const auto tooLarge = [&path](const std::string& size) {
        return std::runtime_error(fmt::format("{}: {} bytes, more than any fight's replay holds (at most {} bytes)",
                                              path, size, maximumReplayBytes));
    };
    // When the size cannot be found, error is set and this test is skipped; the read loop then
    // enforces the same limit.
    if (const auto size = std::filesystem::file_size(path, error); !error && size > maximumReplayBytes) {
        throw tooLarge(std::to_string(size));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error(path + ": cannot be opened");
    std::string bytes;
    std::array<char, 1 << 16> chunk{};
    // The last read usually comes up short and sets the fail state, yet gcount still tells how
    // many bytes arrived. A file of 70000 bytes comes as 65536 and then 4464; the read after that
    // gives 0 and ends the loop.
    while (in.read(chunk.data(), chunk.size()) || in.gcount() > 0) {
        bytes.append(chunk.data(), static_cast<std::size_t>(in.gcount()));
        if (bytes.size() > maximumReplayBytes) throw tooLarge("over " + std::to_string(maximumReplayBytes));
    }
    // Reaching the end also leaves the stream failed, so only bad tells a real read error apart.
    if (in.bad()) throw std::runtime_error(path + ": cannot be read");
    return bytes;
}

}  // namespace

Replay readReplay(const std::string& path) { return parseReplay(readReplayBytes(path), path); }

Replay parseReplay(std::string_view text, const std::string& path) {
    const json document = content_json::parseText(text, path);
    const Reader read{path, document};
    if (!document.is_object()) read.fail("(top)", "must be an object");
    Replay replay;
    replay.version = read.number<int>("version", 0, std::numeric_limits<int>::max());
    if (replay.version != replayFormatVersion) {
        read.fail("version", fmt::format("is {}, this build reads version {}", replay.version, replayFormatVersion));
    }
    replay.runSeed = read.number<std::uint32_t>("seed", 0, std::numeric_limits<std::uint32_t>::max());
    replay.fightIndex = read.number<int>("fight", 0, std::numeric_limits<int>::max());
    replay.worldWidth = read.number<int>("world_width", minimumWorldWidth, maximumWorldSide);
    replay.worldHeight = read.number<int>("world_height", minimumWorldHeight, maximumWorldSide);
    if (static_cast<long long>(replay.worldWidth) * replay.worldHeight > maximumWorldTiles) {
        read.fail("world_width", fmt::format("{}x{} is more than {} tiles", replay.worldWidth, replay.worldHeight,
                                             maximumWorldTiles));
    }
    replay.skillA = read.number<float>("skill_a", 0, maximumSkill);
    replay.skillB = read.number<float>("skill_b", 0, maximumSkill);
    replay.timeLimitSeconds = read.number<double>("time_limit", minimumTimeLimitSeconds, maximumTimeLimitSeconds);
    replay.assetsDirectory = read.text(document, "assets");
    replay.contentHash = read.text(document, "content_hash");
    replay.overrides = readOverrides(read, document);
    if (document.contains("draw_algorithm")) replay.drawAlgorithm = read.text(document, "draw_algorithm");
    const int lastStep = timeLimitSteps(replay.timeLimitSeconds);
    replay.parting = readParting(read, document, lastStep);
    const json& lines = read.at(document, "narration");
    if (!lines.is_array()) read.fail("narration", "must be an array");
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Place place{"narration", i};
        ReplayLine line;
        line.step = read.number<int>(lines[i], "step", 0, lastStep, place);
        if (!replay.lines.empty() && line.step < replay.lines.back().step) read.fail(place.name("step"), "goes back in time");
        line.text = read.text(lines[i], "text", place);
        replay.lines.push_back(std::move(line));
    }
    return replay;
}

std::string replayAsJson(const Replay& replay) {
    json lines = json::array();
    for (const auto& line : replay.lines) {
        lines.push_back(json{{"step", line.step}, {"time", stepTime(line.step)}, {"text", line.text}});
    }
    json document{{"version", replay.version},
                        {"seed", replay.runSeed},
                        {"fight", replay.fightIndex},
                        {"world_width", replay.worldWidth},
                        {"world_height", replay.worldHeight},
                        {"skill_a", replay.skillA},
                        {"skill_b", replay.skillB},
                        {"time_limit", replay.timeLimitSeconds},
                        {"assets", replay.assetsDirectory},
                        {"content_hash", replay.contentHash},
                        {"draw_algorithm", replay.drawAlgorithm},
                        {"narration", lines}};
    if (!replay.overrides.empty()) document["overrides"] = replay.overrides;
    if (replay.parting) document["parting"] = partingAsJson(*replay.parting);
    return document.dump(1) + "\n";
}

void writeReplay(const std::string& path, const Replay& replay) {
    const std::string text = replayAsJson(replay);
    // Tested before the file is opened, so a refused replay leaves an existing file at that path
    // untouched.
    if (text.size() > maximumReplayBytes) {
        throw std::runtime_error(fmt::format("{}: the fight's replay would be {} bytes, more than a replay file holds (at most {})",
                                             path, text.size(), maximumReplayBytes));
    }
    std::ofstream out(path, std::ios::binary);
    out << text;
    // Also catches a failed open, because writing to a stream that did not open fails too.
    if (!out) throw std::runtime_error(path + ": cannot be written");
}

void activateOverrides(const Replay& replay, const std::string& assetsDirectory, const std::string& path) {
    std::vector<overrides::Override> list;
    // Every text is parsed before setActive runs, so one that does not parse throws with the
    // previous overrides still in place.
    for (const auto& text : replay.overrides) list.push_back(overrides::parse(text));
    overrides::setActive(std::move(list));
    // Only the first problem goes into the message, and the throw does not undo setActive.
    if (const auto faults = overrides::problems(assetsDirectory); !faults.empty()) {
        throw std::runtime_error(fmt::format("{}: \"overrides\": {}", path, faults.front()));
    }
}

// A file that is missing or cannot be opened is refused; a folder in a file's place hashes as
// no bytes (loading the content then says what it is).
ContentIdentity contentIdentity(const init::ContentSource& source) {
    const auto bytes = [](const init::SourceFile& file) -> const std::string& {
        if (file.text.fault && (file.text.missing || *file.text.fault == "cannot be read")) {
            throw std::runtime_error(file.path + ": cannot be read");
        }
        return file.text.text;
    };
    std::uint64_t meaning = fnvOffset;
    std::uint64_t bytesHash = fnvOffset;
    const auto add = [&](const init::SourceFile& file) {
        fnv1a(bytesHash, bytes(file));
        fnv1a(meaning, meaningOf(file));
    };
    const init::SourceFile& config = source.config();
    add(config);
    if (!source.language()) {
        try {
            content_json::parseText(config.text.text, config.path).at("game_language").get<std::string>();
        } catch (const json::exception& e) {
            throw std::runtime_error(fmt::format("{}: \"game_language\": {}", config.path, e.what()));
        }
    }
    for (const auto& file : source.contentFiles()) {
        // An optional file that is absent leaves the hash as it was before there were such files.
        if (!file.absent) add(file);
    }
    for (const auto& o : source.overrides()) {
        fnv1a(meaning, "\n--set " + o.text());
        fnv1a(bytesHash, "\n--set " + o.text());
    }
    return {fmt::format("{:016x}", meaning), fmt::format("{:016x}", bytesHash)};
}

ContentIdentity contentIdentity(const std::string& assetsDirectory) {
    return contentIdentity(init::ContentSource(assetsDirectory, overrides::active()));
}

std::string contentHash(const init::ContentSource& source) { return contentIdentity(source).hash; }

std::string contentHash(const std::string& assetsDirectory) { return contentIdentity(assetsDirectory).hash; }

std::string plainText(const std::string& taggedText) {
    // The same pairs the log's tag parser takes: "[color:R:G:B]" up to the next "[/color]".
    static const std::string open = "[color:";
    static const std::string close = "[/color]";
    std::string text;
    std::size_t at = 0;
    while (at < taggedText.size()) {
        if (taggedText.compare(at, open.size(), open) == 0) {
            std::size_t i = at + open.size();
            bool valid = true;
            // Each of the three parts needs at least one digit and its closing sign, ':' twice and
            // then ']'. "[color:255:0:0]Hit[/color]" becomes "Hit", while "[color:red]" fails at
            // the first part and is copied as it stands.
            for (int part = 0; part < 3 && valid; ++part) {
                const std::size_t start = i;
                while (i < taggedText.size() && std::isdigit(static_cast<unsigned char>(taggedText[i]))) ++i;
                const char expected = part < 2 ? ':' : ']';
                valid = i > start && i < taggedText.size() && taggedText[i] == expected;
                ++i;
            }
            const std::size_t end = valid ? taggedText.find(close, i) : std::string::npos;
            if (end != std::string::npos) {
                // The inner text is copied without another scan, so an opening tag nested inside
                // it stays visible.
                text.append(taggedText, i, end - i);
                at = end + close.size();
                continue;
            }
        }
        text += taggedText[at++];
    }
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    // Breaks left inside the text become spaces, so one event stays one line.
    for (char& c : text) {
        if (c == '\n' || c == '\r') c = ' ';
    }
    return text;
}

// Adding half the divisor rounds to the nearest hundredth: step 1 gives (100 + 30) / 60 = 2, shown
// as "0.02 s", and step 90 gives 9030 / 60 = 150, shown as "1.50 s".
std::string stepTime(int step) {
    // Hundredths from whole numbers, so the text is the same in every build.
    const long long hundredths = (static_cast<long long>(step) * 100 + stepsPerSecond / 2) / stepsPerSecond;
    return fmt::format("{}.{:02} s", hundredths / 100, hundredths % 100);
}

// Derives a fight's seed from the run seed and its index alone, so a single fight can be replayed
// without running those before it.
std::uint32_t fightSeed(std::uint32_t runSeed, int index) {
    std::seed_seq sequence{runSeed, static_cast<std::uint32_t>(index)};
    std::array<std::uint32_t, 1> seed{};
    sequence.generate(seed.begin(), seed.end());
    return seed[0];
}

void startFight(std::uint32_t runSeed, int index, float skillA, float skillB) {
    // Seeded before init, so that whatever init draws belongs to this fight. The skill levels
    // follow init because they are written to the combatants it leaves in place.
    rng::seed(fightSeed(runSeed, index));
    game::init();
    registry.get<CombatantComponent>(game::combatant1).combatSkillLevel = skillA;
    registry.get<CombatantComponent>(game::combatant2).combatSkillLevel = skillB;
    game::isPaused = false;
}

// Rounds up, so a part of a step counts as a whole one: 10.01 s is 600.6 steps and gives 601. The
// small subtraction keeps a product that lands a hair above a whole number from adding a step.
int timeLimitSteps(double seconds) { return static_cast<int>(std::ceil(seconds * stepsPerSecond - 1e-9)); }

// With a limit of 1 s the fight is over once steps reaches 60; the death of either combatant ends
// it earlier.
bool fightOver(int steps, double timeLimitSeconds) {
    return steps >= timeLimitSteps(timeLimitSeconds) || registry.get<CombatantComponent>(game::combatant1).isDead ||
           registry.get<CombatantComponent>(game::combatant2).isDead;
}

NarrationCapture::NarrationCapture() {
    // The connection is bound to this very object, so it must stay at its address until the
    // destructor disconnects it.
    event::dispatcher.sink<event::NarrationEvent>().connect<&NarrationCapture::onNarration>(*this);
}

NarrationCapture::~NarrationCapture() {
    event::dispatcher.sink<event::NarrationEvent>().disconnect<&NarrationCapture::onNarration>(*this);
}

void NarrationCapture::onNarration(const event::NarrationEvent& line) {
    // The line gets whatever step_ holds at this moment, so step_ has to be up to date before the
    // simulation step that triggers the event.
    lines_.push_back({step_, plainText(line.taggedText)});
}

}  // namespace sim
