// The content checker's verdict on a set of overrides: the first problem it finds with them that
// the starting content does not have already. The starting content is checked once; each verdict
// applies the overrides to what was read.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "content/content_source.h"
#include "content/overrides.h"

namespace arena {

class RuleCheck {
public:
    explicit RuleCheck(const init::ContentSource& start);
    // Empty when the rules allow the overrides on top of the start's own.
    [[nodiscard]] std::string problemWith(const std::vector<overrides::Override>& moved) const;

private:
    const init::ContentSource& start_;
    std::set<std::string> before_;
};

}  // namespace arena
