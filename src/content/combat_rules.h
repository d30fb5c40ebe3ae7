// The optional rules file combat_rules.json: the document that stands in for it when it is
// absent (the built-in rules), and reading a document into the rules in force.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace init {

// Every number, pain and inner-injury chance of the built-in rules under its key. A file
// present is laid over it key by key, so it need only name what it changes.
nlohmann::json builtInCombatRules();

// Sets game::combatRules, the wounds' pains and the inner-injury chances from the built-in
// rules and then `rules`; throws naming `path` and the key for anything the checker refuses.
void loadCombatRules(const nlohmann::json& rules, const std::string& path);

}  // namespace init
