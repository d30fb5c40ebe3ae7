#include <cstdint>
#include <string_view>
#include <utility>

#include "kelvaro_sensitivity/mixing.h"
#include "kelvaro_sensitivity/screening.h"

namespace sensitivity::detail {
namespace {

// Descends while every value of the node shares the next segment: a group of one subgroup is
// that subgroup.
Node collapsed(Node node, const std::vector<Value>& values) {
    for (;;) {
        const auto& first = values[static_cast<std::size_t>(node.values.front())].group;
        if (first.size() <= node.depth) return node;
        const std::string& next = first[node.depth];
        for (const int v : node.values) {
            const auto& path = values[static_cast<std::size_t>(v)].group;
            if (path.size() <= node.depth || path[node.depth] != next) return node;
        }
        node.path.push_back(next);
        ++node.depth;
    }
}

// FNV-1a: a hash of a text fixed by its definition, not by a standard library.
std::uint64_t hashed(std::string_view text, std::uint64_t hash) {
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

}  // namespace

Node rootOf(const std::vector<Value>& values) {
    Node root;
    for (std::size_t v = 0; v < values.size(); ++v) root.values.push_back(static_cast<int>(v));
    return collapsed(root, values);
}

bool screened(const Node& node, int patterns) { return static_cast<int>(node.values.size()) > patterns; }

std::vector<Node> childrenOf(const Node& node, const std::vector<Value>& values, int patterns) {
    std::vector<Node> groups;
    std::vector<Node> children;
    for (const int v : node.values) {
        const Value& value = values[static_cast<std::size_t>(v)];
        if (value.group.size() <= node.depth) {
            groups.push_back({node.path, {v}, node.depth});
            continue;
        }
        const std::string& segment = value.group[node.depth];
        auto found = groups.begin();
        while (found != groups.end() && (found->depth == node.depth || found->path.back() != segment)) ++found;
        if (found != groups.end()) {
            found->values.push_back(v);
            continue;
        }
        Node group{node.path, {v}, node.depth + 1};
        group.path.push_back(segment);
        groups.push_back(group);
    }
    for (Node& group : groups) {
        if (group.single()) {
            group.path.push_back(values[static_cast<std::size_t>(group.values.front())].name);
            children.push_back(group);
            continue;
        }
        const Node child = collapsed(group, values);
        if (screened(child, patterns)) {
            children.push_back(child);
            continue;
        }
        const auto parts = childrenOf(child, values, patterns);
        children.insert(children.end(), parts.begin(), parts.end());
    }
    return children;
}

Difference differenceOf(Point up, std::size_t measures, long long wanted) {
    Difference d{std::move(up), {}, {}, wanted};
    d.atUp.resize(measures);
    d.atDown.resize(measures);
    return d;
}

Point mirrored(const Point& point) {
    Point mirror = point;
    for (Move& move : mirror) move.side = move.side == Side::UP ? Side::DOWN : Side::UP;
    return mirror;
}

Point pattern(const Node& node, const std::vector<Value>& values, int index, std::uint64_t seed) {
    std::uint64_t key = splitMix(seed) ^ 0xcbf29ce484222325ULL;
    for (const auto& segment : node.path) key = hashed("/", hashed(segment, key));
    key = splitMix(key ^ static_cast<std::uint64_t>(index));
    Point point;
    for (const int v : node.values) {
        const std::uint64_t bits = splitMix(hashed(values[static_cast<std::size_t>(v)].name, key));
        const bool up = index == 0 || (bits >> 63) != 0;
        point.push_back({v, up ? Side::UP : Side::DOWN});
    }
    return point;
}

}  // namespace sensitivity::detail
