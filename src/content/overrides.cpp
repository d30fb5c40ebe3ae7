#include "content/overrides.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "content/content.h"
#include "content/content_check.h"
#include "content/json_parse.h"

namespace overrides {
namespace {

namespace fs = std::filesystem;

std::vector<Override>& store() {
    static std::vector<Override> set;
    return set;
}

std::string normalised(const std::string& file) { return fs::path(file).lexically_normal().generic_string(); }

// Numbers are one kind: the checker, not the override, decides where a whole number is needed.
bool sameKind(const json& a, const json& b) { return a.is_number() ? b.is_number() : a.type() == b.type(); }

std::string kindName(const json& value) {
    if (value.is_null()) return "null";
    return (value.is_array() || value.is_object() ? "an " : "a ") + std::string(value.type_name());
}

// Applies one override, or says why it cannot be.
std::optional<std::string> applyOne(const Override& o, json& document) {
    const json::json_pointer pointer(o.pointer);
    if (!document.contains(pointer)) {
        return fmt::format("{}: {} names nothing in {}", o.option(), o.pointer.empty() ? "\"\"" : o.pointer, o.file);
    }
    json& target = document[pointer];
    if (!sameKind(target, o.value)) {
        return fmt::format("{}: {} in {} holds {}, and the value given is {}", o.option(), o.pointer, o.file,
                           kindName(target), kindName(o.value));
    }
    target = o.value;
    return std::nullopt;
}

// The document a file's overrides apply to; an optional file's is its built-in one, with the file
// laid over it when there is one.
std::optional<json> readDocument(const std::string& path, json (*builtIn)() = nullptr) {
    const auto text = content_json::readText(path);
    if (builtIn && text.missing) return builtIn();
    if (text.fault) return std::nullopt;
    auto parsed = content_json::parse(text.text);
    if (!parsed.faults.empty()) return std::nullopt;
    return init::laidOverBuiltIn(builtIn, std::move(parsed.document));
}

// Related when one path lies inside the other: the checker reports a sum of chances at the
// list that holds the overridden chance.
bool related(const Override& o, const content_check::Problem& problem, const std::string& root) {
    if (relativeTo(root, problem.file) != o.file) return false;
    const auto& a = o.pointer;
    const auto& b = problem.path;
    const auto inside = [](const std::string& outer, const std::string& inner) {
        return inner.starts_with(outer) && (inner.size() == outer.size() || inner[outer.size()] == '/');
    };
    return inside(a, b) || inside(b, a);
}

// Problems the checker finds with the overrides and not without them, each blamed on the
// overrides it concerns (all of them when it lies elsewhere, as a colour renamed in one file
// and missed in another).
std::vector<std::string> newCheckerProblems(const std::string& root) {
    std::vector<std::string> before;
    {
        const Scope none({});
        for (const auto& p : content_check::checkContent(root)) before.push_back(content_check::describe(p));
    }
    std::vector<std::string> messages;
    for (const auto& problem : content_check::checkContent(root)) {
        const auto found = std::find(before.begin(), before.end(), content_check::describe(problem));
        if (found != before.end()) {
            before.erase(found);
            continue;
        }
        std::vector<std::string> blamed;
        for (const auto& o : active()) {
            if (related(o, problem, root)) blamed.push_back(o.option());
        }
        if (blamed.empty()) {
            for (const auto& o : active()) blamed.push_back(o.option());
        }
        messages.push_back(fmt::format("{}: {}", fmt::join(blamed, ", "), content_check::describe(problem)));
    }
    return messages;
}

}  // namespace

std::string Override::text() const { return file + ":" + pointer + "=" + value.dump(); }

std::string Override::option() const { return flag + " " + text(); }

Override parse(const std::string& text) {
    const auto colon = text.find(':');
    const auto equals = colon == std::string::npos ? std::string::npos : text.find('=', colon);
    if (colon == std::string::npos || equals == std::string::npos || colon == 0) {
        throw std::invalid_argument(fmt::format("--set expects FILE:POINTER=VALUE, got \"{}\"", text));
    }
    Override o;
    o.file = normalised(text.substr(0, colon));
    o.pointer = text.substr(colon + 1, equals - colon - 1);
    try {
        json::json_pointer{o.pointer};
    } catch (const json::exception&) {
        throw std::invalid_argument(
            fmt::format("--set {}: \"{}\" is not a JSON Pointer (it starts with /, as in /KEY/0/chance)", text, o.pointer));
    }
    try {
        o.value = json::parse(text.substr(equals + 1));
    } catch (const json::exception&) {
        throw std::invalid_argument(fmt::format(
            "--set {}: the value \"{}\" is not JSON (a string needs its quotes)", text, text.substr(equals + 1)));
    }
    return o;
}

const std::vector<Override>& active() { return store(); }

void setActive(std::vector<Override> overrides) { store() = std::move(overrides); }

Scope::Scope(std::vector<Override> overrides) : previous_{std::exchange(store(), std::move(overrides))} {}

Scope::~Scope() { store() = std::move(previous_); }

std::string relativeTo(const std::string& root, const std::string& path) {
    const auto file = fs::path(path).lexically_normal();
    if (file.parent_path() == fs::path(init::generatedGraphicsDirectory()).lexically_normal()) {
        return "graphics/" + file.filename().generic_string();
    }
    return file.lexically_relative(fs::path(root).lexically_normal()).generic_string();
}

void apply(const std::string& file, json& document) {
    for (const auto& o : store()) {
        if (o.file != file) continue;
        if (const auto fault = applyOne(o, document)) throw std::runtime_error(*fault);
    }
}

std::vector<std::string> problems(const std::string& assetsDirectory) {
    if (active().empty()) return {};
    auto config = readDocument(assetsDirectory + "/config.json");
    if (!config) return {};
    // The language may itself be overridden; a fault here is reported with the other files'.
    for (const auto& o : active()) {
        if (o.file == "config.json") applyOne(o, *config);
    }
    if (!config->contains("game_language") || !(*config)["game_language"].is_string()) return {};
    // Each content file by the name overrides give it; the build's atlas is read where it lies.
    std::map<std::string, init::ContentFile> contentFiles{{"config.json", {assetsDirectory + "/config.json", nullptr}}};
    for (const auto& file : init::contentFiles(assetsDirectory, (*config)["game_language"].get<std::string>())) {
        contentFiles.emplace(relativeTo(assetsDirectory, file.path), file);
    }
    std::vector<std::string> messages;
    for (const auto& o : active()) {
        const auto file = contentFiles.find(o.file);
        if (file == contentFiles.end()) {
            messages.push_back(fmt::format("{}: {} is not a content file of {}", o.option(), o.file, assetsDirectory));
            continue;
        }
        auto document = readDocument(file->second.path, file->second.builtIn);
        if (!document) continue;  // the checker reports an unreadable file, and loading it fails
        // Earlier overrides of the same file first, so the kind compared is the one this replaces.
        for (const auto& earlier : active()) {
            if (&earlier == &o) break;
            if (earlier.file == o.file) applyOne(earlier, *document);
        }
        if (const auto fault = applyOne(o, *document)) messages.push_back(*fault);
    }
    if (messages.empty()) messages = newCheckerProblems(assetsDirectory);
    return messages;
}

}  // namespace overrides
