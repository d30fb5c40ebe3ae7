#include "arena/tune/rule_check.h"

#include "content/content_check.h"

namespace arena {

RuleCheck::RuleCheck(const init::ContentSource& start) : start_{start} {
    for (const auto& p : content_check::checkContent(start)) before_.insert(content_check::describe(p));
}

std::string RuleCheck::problemWith(const std::vector<overrides::Override>& moved) const {
    std::vector<overrides::Override> all = start_.overrides();
    all.insert(all.end(), moved.begin(), moved.end());
    for (const auto& p : content_check::checkContent(init::ContentSource(start_, all))) {
        const std::string text = content_check::describe(p);
        if (!before_.contains(text)) return text;
    }
    return {};
}

}  // namespace arena
