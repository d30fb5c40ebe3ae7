#include "ui/fight_chapters.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace gui::chapters {
namespace {

bool involves(const Fight& fight, entt::entity e) { return fight.first.entity == e || fight.second.entity == e; }

}  // namespace

std::string headerLine(const Fight& fight) {
    return fmt::format("Fight {}: {} against {}", fight.number, fight.first.name, fight.second.name);
}

std::string formatDuration(double seconds) {
    const auto total = static_cast<long long>(std::floor(std::max(seconds, 0.0)));
    const auto hours = total / 3600;
    const auto minutes = total / 60 % 60;
    const auto rest = total % 60;
    if (hours > 0) return fmt::format("{} h {} min {} s", hours, minutes, rest);
    if (minutes > 0) return fmt::format("{} min {} s", minutes, rest);
    return fmt::format("{} s", rest);
}

std::string summaryLine(const std::string& name, const std::string& cause, double seconds, int exchanges) {
    return fmt::format("{} died of {} after {}, {} exchange{}", name, cause, formatDuration(seconds), exchanges,
                       exchanges == 1 ? "" : "s");
}

Fight* openFightBetween(Book& book, entt::entity a, entt::entity b) {
    for (auto& fight : book.fights) {
        if (!fight.over && involves(fight, a) && involves(fight, b)) return &fight;
    }
    return nullptr;
}

Fight* startFight(Book& book, const Fighter& initiator, const Fighter& target, double now, std::size_t headerEntry) {
    if (openFightBetween(book, initiator.entity, target.entity)) return nullptr;
    Fight fight;
    fight.number = static_cast<int>(book.fights.size()) + 1;
    fight.first = initiator;
    fight.second = target;
    fight.startSeconds = now;
    fight.headerEntry = headerEntry;
    book.fights.push_back(fight);
    return &book.fights.back();
}

void countExchange(Book& book, entt::entity attacker, entt::entity defender) {
    if (auto* fight = openFightBetween(book, attacker, defender)) ++fight->exchanges;
}

std::vector<std::string> endFights(Book& book, entt::entity dead, const std::string& cause, double now) {
    std::vector<std::string> summaries;
    for (auto& fight : book.fights) {
        if (fight.over || !involves(fight, dead)) continue;
        fight.over = true;
        const auto& name = fight.first.entity == dead ? fight.first.name : fight.second.name;
        summaries.push_back(summaryLine(name, cause, now - fight.startSeconds, fight.exchanges));
    }
    return summaries;
}

}  // namespace gui::chapters
