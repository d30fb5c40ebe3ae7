// A sequential test of "did the candidate change a measure by at least `effect`?" that may be
// looked at after every batch of fights without inflating its error rates: Sobel and Wald's
// pair of one-sided sequential probability ratio tests (0 against +effect, 0 against -effect),
// each at alpha/2, on the normal approximation of the estimate (Whitehead's Z and V).
#pragma once

namespace stats {

struct SequentialDesign {
    double effect = 0;   // the smallest change that matters, in the measure's own unit; > 0
    double alpha = 0.05;  // chance of "changed" when nothing changed
    double beta = 0.05;   // chance of "unchanged" when the change is +-effect or larger
};

enum class Verdict { UNDECIDED, CHANGED, UNCHANGED };

// "changed" once either one-sided test accepts its change, "unchanged" once both accept no
// change. A verdict, once reached, stays. Throws std::invalid_argument on a bad design.
class SequentialTest {
public:
    explicit SequentialTest(SequentialDesign design);

    // One look at all the data so far: the estimate of candidate minus baseline and its
    // standard error (stats::Difference gives both).
    Verdict look(double estimate, double standardError);

    [[nodiscard]] Verdict verdict() const;
    // Log-likelihood ratios of the last look, of +effect and of -effect against no change.
    [[nodiscard]] double logRatioUp() const { return up_.logRatio; }
    [[nodiscard]] double logRatioDown() const { return down_.logRatio; }
    // Wald's bounds: a log ratio at or above `upperBound` accepts the change, at or below
    // `lowerBound` accepts no change.
    [[nodiscard]] double upperBound() const { return upper_; }
    [[nodiscard]] double lowerBound() const { return lower_; }

private:
    enum class State { RUNNING, NO_CHANGE, CHANGE };
    struct OneSided {
        double direction;
        double logRatio = 0;
        State state = State::RUNNING;
    };
    void update(OneSided& test, double estimate, double variance) const;

    SequentialDesign design_;
    double upper_;
    double lower_;
    OneSided up_{+1};
    OneSided down_{-1};
};

// Observations a single look at a fixed number needs for the same error rates (two-sided
// alpha, power 1 - beta at +-effect), when one observation has `standardDeviation`: for pairs,
// that of a pair's difference; for independent sides of equal size, sqrt(var_a + var_b).
double fixedSampleSize(SequentialDesign design, double standardDeviation);

}  // namespace stats
