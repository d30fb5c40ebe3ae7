// Adjusted p-values for many measures compared at once, so that the measures called changed
// are not merely the luckiest of many. A measure is significant when its adjusted p <= alpha.
#pragma once

#include <span>
#include <vector>

namespace stats {

// Holm's step-down adjustment: the chance that any unchanged measure is called changed stays
// at most alpha, whatever the others do and however they depend on each other. The arena uses
// it, since a comparison should name exactly the measures that moved and nothing more.
std::vector<double> holmAdjusted(std::span<const double> pValues);

// Benjamini and Hochberg's step-up adjustment: the expected share of false calls among the
// measures called changed stays at most alpha (for independent or positively dependent
// tests). More power when many measures move; kept for comparison.
std::vector<double> benjaminiHochbergAdjusted(std::span<const double> pValues);

// Families of measures that share one level: each of `families` families is tested at
// alpha / families (Bonferroni across the families) with Holm's method within it, so the chance
// that any unchanged measure of any family is called changed stays at most alpha, while a
// family that holds a total and one that holds its parts each count a change once.
double sharedLevel(double alpha, int families);
// Holm's adjustment within each family; `family[i]` names the family of `pValues[i]`.
std::vector<double> holmWithinFamilies(std::span<const double> pValues, std::span<const int> family);

}  // namespace stats
