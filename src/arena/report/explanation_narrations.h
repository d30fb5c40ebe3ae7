// Both fights' narrations of an explained fight lined up, as explain prints them.

#pragma once

#include <string>

#include "arena/report/explanation.h"

namespace arena {

// Both narrations lined up from a few rows before the parting draw's step, each row a line (a
// changed row two: A's, then B's), marked where they part ("parted") and wherever they differ
// after ("differs"); at most `shown` rows after the first (0: all).
std::string narrationsSideBySide(const ExplainedFight& fight, int shown);

}  // namespace arena
