#include "arena/transport/records_header.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "arena/fight/run_bounds.h"
#include "content/content_source.h"
#include "content/json_numbers.h"
#include "content/overrides.h"
#include "sim/replay.h"

namespace arena {
namespace {

using nlohmann::json;

json comparisonJson(const ComparisonSide& side) {
    json out{{"side", side.side}, {"primary", side.primary}};
    if (!side.sweep.empty()) {
        out["sweep"] = side.sweep;
        out["values"] = side.values;
    }
    return out;
}

ComparisonSide comparisonFrom(const json& in) {
    ComparisonSide side{in.at("side").get<std::string>(), in.at("primary").get<std::string>(), {}, {}};
    if (in.contains("sweep")) {
        side.sweep = in.at("sweep").get<std::string>();
        side.values = in.at("values").get<std::vector<std::string>>();
    }
    return side;
}

std::vector<overrides::Override> overridesFrom(const json& texts) {
    std::vector<overrides::Override> list;
    for (const auto& text : texts.get<std::vector<std::string>>()) list.push_back(overrides::parse(text));
    return list;
}

// A file written before names its content by the hash of its bytes, one written now by the hash of
// what the content means: the same content when the content here goes by both.
bool sameContent(const RunConfiguration& a, const RunConfiguration& b) {
    if (a.contentHash == b.contentHash) return true;
    if (a.assetsDirectory != b.assetsDirectory || a.overrides != b.overrides) return false;
    try {
        const auto content = sim::contentIdentity(init::ContentSource(a.assetsDirectory, a.overrides));
        return content.names(a.contentHash) && content.names(b.contentHash);
    } catch (const std::exception&) {
        return false;  // content that cannot be read here cannot vouch for either
    }
}

}  // namespace

json configurationJson(const RunConfiguration& run) {
    json out{{"kelvaro_arena_records", recordsFormat},
             {"seed", run.seed},
             {"fights", run.fights},
             {"skill_a", run.skillA},
             {"skill_b", run.skillB},
             {"world", {run.world.width, run.world.height}},
             {"time_limit", run.timeLimitSeconds},
             {"steps_per_second", run.stepsPerSecond},
             {"assets", run.assetsDirectory},
             {"content_hash", run.contentHash},
             {"overrides", run.overrideTexts()},
             {"shard", {run.shard.index, run.shard.count}},
             {"draw_algorithm", run.drawAlgorithm}};
    // Only a comparison's sides have it, so a plain run's file reads as it always has.
    if (run.comparison) out["comparison"] = comparisonJson(*run.comparison);
    return out;
}

namespace {

const std::vector<std::string> headerKeys{"kelvaro_arena_records", "seed",         "fights",   "skill_a",
                                          "skill_b",               "world",        "time_limit", "steps_per_second",
                                          "assets",                "content_hash", "overrides", "shard",
                                          "draw_algorithm",        "comparison"};

// Reads the keys of a header, each checked as the option it comes from checks its value; every
// refusal names the file and the key.
class HeaderReader {
public:
    HeaderReader(const std::string& path, const json& in) : path_{path}, in_{in} {
        if (!in.is_object() || !in.contains("kelvaro_arena_records")) {
            fail("kelvaro_arena_records", "missing, not a records header");
        }
        for (const auto& [key, value] : in.items()) {
            if (std::find(headerKeys.begin(), headerKeys.end(), key) == headerKeys.end()) {
                fail(key, "not a key of a records header");
            }
        }
    }

    [[noreturn]] void fail(const std::string& key, const std::string& what) const {
        throw std::runtime_error(fmt::format("{}: line 1: \"{}\": {}", path_, key, what));
    }
    void check(const char* key, const bounds::Fault& fault) const {
        if (fault) fail(key, *fault);
    }

    const json& at(const char* key) const {
        if (!in_.contains(key)) fail(key, "missing, not a records header");
        return in_.at(key);
    }
    // The two whole numbers of a pair such as [width, height].
    template <typename Whole>
    std::pair<Whole, Whole> pair(const char* key) const {
        const json& value = at(key);
        if (!value.is_array() || value.size() != 2) fail(key, value.dump() + " is not a pair of numbers");
        return {whole<Whole>(key, value[0]), whole<Whole>(key, value[1])};
    }
    template <typename Whole>
    Whole whole(const char* key, const json& value) const {
        try {
            return init::wholeNumber<Whole>(value, init::Fractions::REFUSED);
        } catch (const json::exception&) {
            fail(key, value.dump() + " is not a number");
        } catch (const std::exception& e) {
            fail(key, e.what());
        }
    }
    template <typename Whole>
    Whole whole(const char* key) const {
        return whole<Whole>(key, at(key));
    }
    double number(const char* key) const {
        const json& value = at(key);
        if (!value.is_number()) fail(key, value.dump() + " is not a number");
        return value.get<double>();
    }
    std::string text(const char* key) const {
        const json& value = at(key);
        if (!value.is_string()) fail(key, value.dump() + " is not a string");
        return value.get<std::string>();
    }

private:
    const std::string& path_;
    const json& in_;
};

}  // namespace

RunConfiguration configurationFrom(const std::string& path, const json& in) {
    const HeaderReader read(path, in);
    RunConfiguration run;
    const int format = read.whole<int>("kelvaro_arena_records");
    if (format != recordsFormat) {
        throw std::runtime_error(
            fmt::format("{}: \"kelvaro_arena_records\": format {}, this build reads {}", path, format, recordsFormat));
    }
    run.seed = read.whole<std::uint32_t>("seed");
    run.fights = read.whole<int>("fights");
    read.check("fights", bounds::atLeastOne(run.fights));
    const auto skill = [&](const char* key) {
        const double value = read.number(key);
        read.check(key, bounds::skill(value, in.at(key).dump()));
        return static_cast<float>(value);
    };
    run.skillA = skill("skill_a");
    run.skillB = skill("skill_b");
    const auto [width, height] = read.pair<int>("world");
    read.check("world", bounds::world(width, height, in.at("world").dump()));
    run.world = {width, height};
    run.timeLimitSeconds = read.number("time_limit");
    read.check("time_limit", bounds::timeLimit(run.timeLimitSeconds, in.at("time_limit").dump()));
    run.stepsPerSecond = read.whole<int>("steps_per_second");
    read.check("steps_per_second", bounds::stepsPerSecond(run.stepsPerSecond));
    run.assetsDirectory = read.text("assets");
    read.check("assets", bounds::path(run.assetsDirectory));
    run.contentHash = read.text("content_hash");
    try {
        run.overrides = overridesFrom(read.at("overrides"));
    } catch (const std::exception& e) {
        read.fail("overrides", e.what());
    }
    const auto [index, count] = read.pair<int>("shard");
    read.check("shard", bounds::shard(index, count, in.at("shard").dump()));
    run.shard = {index, count};
    if (in.contains("draw_algorithm")) run.drawAlgorithm = read.text("draw_algorithm");
    try {
        if (in.contains("comparison")) run.comparison = comparisonFrom(in.at("comparison"));
    } catch (const json::exception& e) {
        read.fail("comparison", e.what());
    }
    return run;
}

std::string headerLine(const RunConfiguration& run) { return configurationJson(run).dump(); }

std::string disagreement(const RunConfiguration& a, const RunConfiguration& b) {
    json left = configurationJson(a);
    json right = configurationJson(b);
    left.erase("shard");
    right.erase("shard");
    if (sameContent(a, b)) right["content_hash"] = left["content_hash"];
    for (const auto& [name, value] : left.items()) {
        const json other = right.contains(name) ? right.at(name) : json();
        if (value != other) return fmt::format("\"{}\": {} and {}", name, value.dump(), other.dump());
    }
    if (right.contains("comparison") && !left.contains("comparison")) {
        return fmt::format("\"comparison\": null and {}", right.at("comparison").dump());
    }
    if (a.shard.count != b.shard.count) {
        return fmt::format("\"shard\": of {} and of {} shards", a.shard.count, b.shard.count);
    }
    return {};
}

}  // namespace arena
