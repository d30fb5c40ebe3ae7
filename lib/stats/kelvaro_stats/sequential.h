// A sequential test of "did the candidate change a measure by at least `effect`?" that may be
// looked at after every batch without inflating its error rates, and the interval that holds
// wherever it stops. Sobel and Wald's pair of one-sided sequential probability ratio tests
// (0 against +effect, 0 against -effect) on the normal approximation of the estimate
// (Whitehead's Z and V), with bounds from Ville's inequality instead of Wald's approximations.
#pragma once

#include "kelvaro_stats/intervals.h"

namespace stats {

struct SequentialDesign {
    double effect = 0;   // the smallest change that matters, in the measure's own unit; > 0
    double alpha = 0.05;  // chance of "changed" when nothing changed, both directions together
    double beta = 0.025;  // chance of "unchanged" when the change is +-effect or larger; <= alpha / 2
    long long burnIn = 20;  // observations a side before the first look
    long long informative = 10;  // and observations that carry information (Difference::informative)
};

enum class Verdict { UNDECIDED, CHANGED, UNCHANGED };

// Why the last look counted or not.
enum class LookState { NONE, COUNTED, BURN_IN, TOO_FEW_INFORMATIVE, NO_SPREAD };

// The log-likelihood ratio of +effect (and of -effect) against no change, given the estimate and
// its standard error, is a nonnegative martingale's logarithm under no change, so by Ville's
// inequality it passes log(2 / alpha) with chance at most alpha / 2 however often it is looked
// at; likewise the ratio of no change against +-effect passes log(1 / beta) with chance at most
// beta when the change is +-effect. "changed" once either first ratio reaches log(2 / alpha),
// "unchanged" once both second ratios reach log(1 / beta) at one look. A verdict, once reached,
// stays, and so does the interval of that look.
//
// The same ratios, of theta +- effect against theta, give the interval that holds at any stop:
// the values theta that neither rules out at log(2 / alpha), estimate +- (log(2 / alpha) * se^2 /
// effect + effect / 2), whose chance of missing the truth at any look is at most alpha. It
// excludes 0 exactly when the test says "changed", and lies within +-effect when it says
// "unchanged" (beta <= alpha / 2). It is never narrower than +-effect / 2: the test tells
// changes apart to the effect it was given, no finer.
//
// The standard error is estimated, so a look waits until the estimate can carry it: at least
// `burnIn` observations a side, `informative` of them carrying information, and some spread
// (identical pairs are no evidence of anything). The standard error is then widened by the ratio
// of Student's t quantile (with the degrees of freedom of the spread: those of the difference,
// and no more than the informative observations less one) to the normal one, at the quantile
// where the bound is nearest, sqrt(2 log(2 / alpha)): the significance level approach of
// Jennison and Turnbull to group sequential t-tests. Throws std::invalid_argument on a bad design.
class SequentialTest {
public:
    explicit SequentialTest(SequentialDesign design);

    // One look at all the data so far: the difference and the observations a side.
    Verdict look(const Difference& difference, long long observations);

    [[nodiscard]] Verdict verdict() const;
    [[nodiscard]] LookState lastLook() const { return lastLook_; }
    [[nodiscard]] bool counted() const { return looks_ > 0; }  // whether any look counted
    [[nodiscard]] int looks() const { return looks_; }
    // The interval that holds at the stop (or at the last look that counted).
    [[nodiscard]] Interval interval() const { return interval_; }
    // The standard error the last counted look used, widened for its degrees of freedom.
    [[nodiscard]] double standardErrorUsed() const { return standardError_; }
    [[nodiscard]] double logRatioUp() const { return up_; }
    [[nodiscard]] double logRatioDown() const { return down_; }
    [[nodiscard]] double changeBound() const { return changeBound_; }
    [[nodiscard]] double noChangeBound() const { return noChangeBound_; }
    [[nodiscard]] const SequentialDesign& design() const { return design_; }

private:
    LookState admit(const Difference& difference, long long observations) const;

    SequentialDesign design_;
    double changeBound_;
    double noChangeBound_;
    double tailQuantile_;
    Verdict verdict_ = Verdict::UNDECIDED;
    LookState lastLook_ = LookState::NONE;
    int looks_ = 0;
    double up_ = 0;
    double down_ = 0;
    double standardError_ = 0;
    Interval interval_;
};

// The factor by which a standard error with `degreesOfFreedom` is widened at the normal tail
// quantile `quantile` (Student's t over the normal quantile; 1 with infinite freedom).
double studentWidening(double degreesOfFreedom, double quantile);

// Observations a single look at a fixed number needs for the same error rates (two-sided
// alpha, power 1 - beta at +-effect), when one observation has `standardDeviation`: for pairs,
// that of a pair's difference; for independent sides of equal size, sqrt(var_a + var_b).
double fixedSampleSize(SequentialDesign design, double standardDeviation);

}  // namespace stats
