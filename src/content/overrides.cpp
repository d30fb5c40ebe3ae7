#include "content/overrides.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "content/content.h"
#include "content/content_check.h"
#include "content/content_source.h"

namespace overrides {
namespace {

namespace fs = std::filesystem;

// Built at the first call, so code that runs during static initialisation still finds a
// constructed list.
std::vector<Override>& store() {
    static std::vector<Override> set;
    return set;
}

// Works on the text alone, without touching the disk: "./a//b.json" becomes "a/b.json". Overrides
// are matched to files by string equality, so both sides need this one spelling.
std::string normalised(const std::string& file) { return fs::path(file).lexically_normal().generic_string(); }

// Numbers are one kind: the checker, not the override, decides where a whole number is needed.
bool sameKind(const json& a, const json& b) { return a.is_number() ? b.is_number() : a.type() == b.type(); }

std::string kindName(const json& value) {
    if (value.is_null()) return "null";
    return (value.is_array() || value.is_object() ? "an " : "a ") + std::string(value.type_name());
}

// Related when one path lies inside the other: the checker reports a sum of chances at the
// list that holds the overridden chance.
bool related(const Override& o, const content_check::Problem& problem, const std::string& root) {
    if (relativeTo(root, problem.file) != o.file) return false;
    const auto& a = o.pointer;
    const auto& b = problem.path;
    const auto inside = [](const std::string& outer, const std::string& inner) {
        // The character after the shared part must be a slash, so "/list/1" holds "/list/1/chance"
        // but not "/list/10". An empty pointer, the whole document, holds every path.
        return inner.starts_with(outer) && (inner.size() == outer.size() || inner[outer.size()] == '/');
    };
    return inside(a, b) || inside(b, a);
}

// Problems the checker finds with the overrides and not without them, each blamed on the
// overrides it concerns (all of them when it lies elsewhere, as a colour renamed in one file
// and missed in another). The content without them is checked only when there are some.
std::vector<std::string> newCheckerProblems(const init::ContentSource& source) {
    const auto found = content_check::checkContent(source);
    if (found.empty()) return {};
    std::vector<std::string> before;
    for (const auto& p : content_check::checkContent(init::ContentSource(source, {}))) {
        before.push_back(content_check::describe(p));
    }
    std::vector<std::string> messages;
    for (const auto& problem : found) {
        const auto known = std::find(before.begin(), before.end(), content_check::describe(problem));
        if (known != before.end()) {
            before.erase(known);
            continue;
        }
        std::vector<std::string> blamed;
        for (const auto& o : source.overrides()) {
            if (related(o, problem, source.assetsDirectory())) blamed.push_back(o.option());
        }
        if (blamed.empty()) {
            for (const auto& o : source.overrides()) blamed.push_back(o.option());
        }
        messages.push_back(fmt::format("{}: {}", fmt::join(blamed, ", "), content_check::describe(problem)));
    }
    return messages;
}

}  // namespace

std::optional<std::string> applyTo(const Override& o, json& document) {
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

std::string Override::text() const { return file + ":" + pointer + "=" + value.dump(); }

std::string Override::option() const { return flag + " " + text(); }

Override parse(const std::string& text) {
    const auto colon = text.find(':');
    // The first colon ends the file and the first = after it ends the pointer, so the value may
    // contain both characters: a.json:/k/0="x=y" gives the pointer /k/0 and the string x=y.
    const auto equals = colon == std::string::npos ? std::string::npos : text.find('=', colon);
    if (colon == std::string::npos || equals == std::string::npos || colon == 0) {
        throw std::invalid_argument(fmt::format("--set expects FILE:POINTER=VALUE, got \"{}\"", text));
    }
    Override o;
    o.file = normalised(text.substr(0, colon));
    o.pointer = text.substr(colon + 1, equals - colon - 1);
    try {
        // Built only for the exception a malformed pointer raises; an empty pointer passes and
        // means the whole document.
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

// Takes the old list out as the new one goes in. Nested scopes must end in reverse order, or an
// outer list would be put back too early.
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
        if (const auto fault = applyTo(o, document)) throw std::runtime_error(*fault);
    }
}

std::vector<std::string> problems(const init::ContentSource& source) {
    const auto& set = source.overrides();
    const init::SourceFile& config = source.config();
    if (set.empty() || config.text.fault || !config.parsed.faults.empty() || !source.language()) return {};
    std::vector<std::string> messages;
    for (std::size_t place = 0; place < set.size(); ++place) {
        const Override& o = set[place];
        if (source.file(o.file) == nullptr) {
            messages.push_back(fmt::format("{}: {} is not a content file of {}", o.option(), o.file,
                                           source.assetsDirectory()));
        } else if (const auto& fault = source.overrideFault(place)) {
            messages.push_back(*fault);
        }
    }
    if (messages.empty()) messages = newCheckerProblems(source);
    return messages;
}

std::vector<std::string> problems(const std::string& assetsDirectory) {
    if (active().empty()) return {};
    return problems(init::ContentSource(assetsDirectory, active()));
}

}  // namespace overrides
