#include "TableResult.h"

#include <boost/math/distributions/normal.hpp>
#include <boost/math/special_functions/erf.hpp>
#include <boost/math/special_functions/gamma.hpp>
#include <cmath>
#include <limits>

#include "EntryParser.h"
#include "MathPolicy.h"
#include "Measures.h"

namespace quorvane {

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
        case Outcome::Complete: return "complete";
        case Outcome::EqualCells: return "equal_cells";
        case Outcome::Refused: return "refused";
        case Outcome::Error: return "error";
    }
    return "error";
}

const char* StageName(Stage stage) {
    switch (stage) {
        case Stage::EntryCheck: return "entry_check";
        case Stage::Parse: return "parse";
        case Stage::NegativeCheck: return "negative_check";
        case Stage::ExpectedFrequencies: return "expected_frequencies";
        case Stage::ChiSquare: return "chi_square";
        case Stage::ClassificationRates: return "classification_rates";
        case Stage::Coefficients: return "coefficients";
        case Stage::ExpectedLowCheck: return "expected_low_check";
        case Stage::EqualCellsGate: return "equal_cells_gate";
        case Stage::TailProbabilities: return "tail_probabilities";
        case Stage::OddsAndYuleQ: return "odds_and_yule_q";
        case Stage::DetectionIndex: return "detection_index";
        case Stage::Done: return "done";
    }
    return "done";
}

const char* WordText(Word word) {
    switch (word) {
        case Word::None: return "";
        case Word::Invalid: return "Invalid";
        case Word::NoOdds: return "No Odds";
        case Word::Infinite: return "Infinite";
        case Word::NotApplicable: return "n/a";
    }
    return "";
}

namespace {

constexpr const char* kCellLetters[] = {"A", "B", "C", "D"};
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The rows this file computes, by name.
constexpr std::size_t kPearson = GridIndex("pearson_chi_square");
constexpr std::size_t kLikelihoodRatio = GridIndex("likelihood_ratio");
constexpr std::size_t kPhi = GridIndex("phi");
constexpr std::size_t kPhiOverPhiMax = GridIndex("phi_over_phi_max");
constexpr std::size_t kYuleQ = GridIndex("yule_q");
constexpr std::size_t kJaccard = GridIndex("jaccard");
constexpr std::size_t kGIndex = GridIndex("g_index");
constexpr std::size_t kBennettB = GridIndex("bennett_b");
constexpr std::size_t kKappa = GridIndex("kappa");
constexpr std::size_t kDPrime = GridIndex("d_prime");
constexpr std::size_t kEstimatedR = GridIndex("estimated_r");
constexpr std::size_t kBaseRate = GridIndex("prevalence");
constexpr std::size_t kIoc = GridIndex("ioc");
constexpr std::size_t kRioc = GridIndex("rioc");
constexpr std::size_t kSensitivity = GridIndex("sensitivity");
constexpr std::size_t kSensitivityQuality = GridIndex("sensitivity_quality");
constexpr std::size_t kSpecificity = GridIndex("specificity");
constexpr std::size_t kSpecificityQuality = GridIndex("specificity_quality");
constexpr std::size_t kPositivePredictive = GridIndex("ppv");
constexpr std::size_t kNegativePredictive = GridIndex("npv");
constexpr std::size_t kSelectionRatio = GridIndex("selection_ratio");
constexpr std::size_t kOverallAccuracy = GridIndex("accuracy");
constexpr std::size_t kFalsePositiveRate = GridIndex("false_positive_rate");
constexpr std::size_t kFalseNegativeRate = GridIndex("false_negative_rate");
constexpr std::size_t kOddsPredicted = GridIndex("odds_predicted");
constexpr std::size_t kOddsNotPredicted = GridIndex("odds_not_predicted");
constexpr std::size_t kOddsRatio = GridIndex("odds_ratio");
constexpr std::size_t kRelativeRisk = GridIndex("relative_risk");

Ext Squared(Ext x) { return x * x; }

// ---------------------------------------------------------------------------
// The window's chi-square tail with one degree of freedom: Q(1/2, X/2), the
// regularised upper incomplete gamma function, by its series or continued
// fraction with the six-term Lanczos ln-gamma (Numerical Recipes), to the
// window's tolerance of 1e-6.

double LnGamma(double x) {
    static constexpr double kCof[6] = {76.18009172947146,     -86.50532032941677,
                                       24.01409824083091,     -1.231739572450155,
                                       0.1208650973866179e-2, -0.5395239384953e-5};
    double t = Store(Ext{x} + 5.5);
    t = Store((Ext{x} + 0.5) * Ln(t) - t);
    double ser = 1.000000000190015;
    double y = x;
    for (double c : kCof) {
        y = Store(Ext{y} + 1);
        ser = Store(ser + Div(c, y));
    }
    return Store(Ln(Div(2.5066282746310005L * ser, x)) + t);
}

// ln Gamma(1/2), the only one the one-degree-of-freedom tail needs: worked out
// once, by the same arithmetic.
double LnGammaHalf() {
    static const double value = LnGamma(0.5);
    return value;
}

double GammaSeries(double a, double x) {
    const double g = a == 0.5 ? LnGammaHalf() : LnGamma(a);
    double ap = a;
    double sum = Store(Div(1, a));
    double term = sum;
    for (int n = 0; n < 100; ++n) {
        ap = Store(Ext{ap} + 1);
        term = Store(Div(Ext{term} * x, ap));
        sum = Store(Ext{sum} + term);
        if (std::fabs(Ext{term}) < std::fabs(Ext{sum}) * 1e-6L) break;
    }
    return Store(1 - Ext{sum} * Exp(-Ext{x} + Ext{a} * Ln(x) - g));
}

double GammaFraction(double a, double x) {
    // Modified Lentz evaluation of the continued fraction for Q(a, x).
    constexpr double kTiny = 1e-31;
    const double g = a == 0.5 ? LnGammaHalf() : LnGamma(a);
    double b = Store(Ext{x} + 1 - a);
    double c = Store(Div(1, kTiny));
    double d = Store(Div(1, b));
    double h = d;
    for (int i = 1; i <= 100; ++i) {
        const double an = Store(-static_cast<Ext>(i) * (i - Ext{a}));
        b = Store(Ext{b} + 2);
        d = Store(Ext{an} * d + b);
        if (std::fabs(d) < kTiny) d = kTiny;
        c = Store(b + Div(an, c));
        if (std::fabs(c) < kTiny) c = kTiny;
        d = Store(Div(1, d));
        const double del = Store(Ext{d} * c);
        h = Store(Ext{h} * del);
        if (std::fabs(Ext{del} - 1) < 1e-6L) break;
    }
    return Store(Exp(-Ext{x} + Ext{a} * Ln(x) - g) * h);
}

double WindowChiSquareTail(double statistic) {
    if (!TailEvaluated(statistic)) return 1;
    const double a = 0.5, x = Store(0.5L * statistic);
    return Ext{a} + 1 > x ? GammaSeries(a, x) : GammaFraction(a, x);
}

// The same tail to double precision, for data consumers (NaN, never an
// exception, for a statistic that is not one).
double ChiSquareTail(double statistic) {
    return Guarded([&] { return boost::math::gamma_q(0.5, statistic / 2, QuietDoublePolicy()); });
}

// The two-sided normal probability of |z|.
double TwoSidedNormal(double z) {
    return Guarded([&] { return boost::math::erfc(std::fabs(z) / std::sqrt(2.0), QuietDoublePolicy()); });
}

// The exact standard normal quantile.
double NormalQuantile(double p) {
    return Guarded([&] {
        return boost::math::quantile(boost::math::normal_distribution<double, QuietDoublePolicy>(), p);
    });
}

// ---------------------------------------------------------------------------

class Computation {
public:
    Computation(TableResult& r, const ComputeOptions& o) : r_(r), o_(o) {}

    template <typename Reader>
    void Run(const Reader& read);

private:
    template <typename Reader>
    bool CheckEntries(const Reader& read);
    void ParseCounts();
    void Margins();
    bool CheckNegativeCounts();
    void ExpectedFrequencies();
    void ChiSquare();
    void ClassificationRates();
    void Coefficients();
    void ExpectedLowCheck();
    void TailProbabilities();
    void OddsAndYuleQ();
    void DetectionIndex();

    void Refuse(Stage stage, int cell, std::string message) {
        r_.outcome = Outcome::Refused;
        r_.stage = stage;
        r_.refusedCell = cell;
        r_.message = std::move(message);
    }
    // A number in its row as the window shows it.
    double Set(std::size_t row, double v) {
        r_.statistics[row].shown = Value::Of(v);
        return v;
    }
    void SetWord(std::size_t row, Word w) { r_.statistics[row].shown = Value::Of(w); }
    double Count(int i) const { return r_.counts[static_cast<std::size_t>(i)]; }
    double Shown(std::size_t row) const { return r_.statistics[row].shown.number; }

    TableResult& r_;
    const ComputeOptions& o_;
    std::array<ParsedEntry, 4> parsed_{};
};

template <typename Reader>
void Computation::Run(const Reader& read) {
    r_.stage = Stage::EntryCheck;
    if (!CheckEntries(read)) return;
    r_.stage = Stage::Parse;
    ParseCounts();
    Margins();
    r_.stage = Stage::NegativeCheck;
    if (!CheckNegativeCounts()) return;

    // Intervals and exact tests stand apart from the statistics below: no
    // arithmetic fault of theirs and no equal-cells gate stops them.
    if (o_.intervals) {
        r_.intervals.emplace();
        ComputeIntervals(*r_.intervals, Count(0), Count(1), Count(2), Count(3), o_.interval);
    }
    for (int i = 0; i < 4; ++i) r_.zeroCells[static_cast<std::size_t>(i)] = Count(i) == 0;

    r_.stage = Stage::ExpectedFrequencies;
    ExpectedFrequencies();
    r_.stage = Stage::ChiSquare;
    ChiSquare();
    r_.stage = Stage::ClassificationRates;
    ClassificationRates();
    r_.stage = Stage::Coefficients;
    Coefficients();
    r_.stage = Stage::ExpectedLowCheck;
    ExpectedLowCheck();

    // With all four counts equal there is no association to test: phi, the
    // chi-squares and the odds carry no information beyond "none", so the
    // computation ends before the probabilities, odds and d'.
    r_.stage = Stage::EqualCellsGate;
    if (Count(0) == Count(1) && Count(1) == Count(2) && Count(2) == Count(3)) {
        r_.outcome = Outcome::EqualCells;
        return;
    }
    r_.stage = Stage::TailProbabilities;
    TailProbabilities();
    r_.stage = Stage::OddsAndYuleQ;
    OddsAndYuleQ();
    r_.stage = Stage::DetectionIndex;
    DetectionIndex();
    r_.stage = Stage::Done;
}

// ---------------------------------------------------------------------------
// Entries, margins and validation

template <typename Reader>
bool Computation::CheckEntries(const Reader& read) {
    for (int i = 0; i < 4; ++i) {
        std::string& text = r_.input[static_cast<std::size_t>(i)];
        text = read(i);
        parsed_[static_cast<std::size_t>(i)] = ParseEntry(text);
        if (parsed_[static_cast<std::size_t>(i)].status == EntryStatus::Empty) {
            Refuse(Stage::EntryCheck, i, std::string("You have not specified the count for cell ") + kCellLetters[i]);
            return false;
        }
    }
    // Text that is not a number must not quietly become some other number.
    for (int i = 0; i < 4; ++i) {
        if (parsed_[static_cast<std::size_t>(i)].status == EntryStatus::Malformed) {
            Refuse(Stage::EntryCheck, i, std::string("The count for cell ") + kCellLetters[i] + " is not a valid number");
            return false;
        }
    }
    return true;
}

void Computation::ParseCounts() {
    for (std::size_t i = 0; i < 4; ++i) r_.counts[i] = Store(parsed_[i].value);
}

void Computation::Margins() {
    // Shown before the negative check, so the user sees the margins of what
    // was actually read.
    const Ext A = Count(0), B = Count(1), C = Count(2), D = Count(3);
    r_.margins = {A + C, B + D, A + B, C + D, ((A + B) + C) + D};
    r_.marginsShown = true;
}

bool Computation::CheckNegativeCounts() {
    for (int i = 0; i < 4; ++i) {
        if (Count(i) < 0) {
            Refuse(Stage::NegativeCheck, i,
                   std::string("Cell ") + kCellLetters[i] + " value is < 0. This is impossible - please respecify");
            return false;
        }
    }
    return true;
}

// ---------------------------------------------------------------------------
// Expected frequencies, Pearson and likelihood-ratio chi-square

void Computation::ExpectedFrequencies() {
    WorkingValues& w = r_.working;
    const Ext A = Count(0), B = Count(1), C = Count(2), D = Count(3);
    w.rowTotal1 = Store(A + B);
    w.rowTotal2 = Store(C + D);
    w.colTotal1 = Store(A + C);
    w.colTotal2 = Store(B + D);
    w.n = Store(Ext{w.rowTotal1} + w.rowTotal2);

    // Expected frequency under independence: row total x column total / N.
    // All four are stored before any is shown.
    const std::array<double, 4> expected = {Store(Div(Ext{w.rowTotal1} * w.colTotal1, w.n)),
                                            Store(Div(Ext{w.rowTotal1} * w.colTotal2, w.n)),
                                            Store(Div(Ext{w.rowTotal2} * w.colTotal1, w.n)),
                                            Store(Div(Ext{w.rowTotal2} * w.colTotal2, w.n))};
    w.expected = expected;
    bool low = false;
    for (double e : expected) low = low || e < 3;
    r_.expectedBelow3 = low;
}

void Computation::ChiSquare() {
    WorkingValues& w = r_.working;
    const Ext A = Count(0), B = Count(1), C = Count(2), D = Count(3);
    const auto& E = w.expected;

    // Pearson: sum of (observed - expected)^2 / expected over the four cells.
    Set(kPearson, Store(Div(Squared(A - E[0]), E[0]) + Div(Squared(B - E[1]), E[1]) + Div(Squared(C - E[2]), E[2]) +
                        Div(Squared(D - E[3]), E[3])));

    // Likelihood ratio G = 2 * sum of O ln(O/E); undefined with a zero count.
    const bool anyZero = Count(0) == 0 || Count(1) == 0 || Count(2) == 0 || Count(3) == 0;
    w.likelihoodRatioInvalid = anyZero;
    if (anyZero) {
        SetWord(kLikelihoodRatio, Word::Invalid);
        return;
    }
    Ext sum = A * Ln(Div(A, E[0]));
    sum += B * Ln(Div(B, E[1]));
    sum += C * Ln(Div(C, E[2]));
    sum += D * Ln(Div(D, E[3]));
    // Never below zero: a table whose rows are proportional has G = 0, and
    // its rounding residue (about -4e-17 for 0.2, 0.4, 0.3, 0.6) is no
    // statistic.
    Set(kLikelihoodRatio, Store(std::max<Ext>(0, 2 * sum)));
}

void Computation::ExpectedLowCheck() {
    // The chi-square approximation is doubtful when an expected frequency is
    // below 3 (exactly 3 is acceptable).
    r_.working.expectedLow = r_.expectedBelow3.value_or(false);
}

// ---------------------------------------------------------------------------
// Classification rates (rows: predicted yes/no; columns: actual yes/no)

void Computation::ClassificationRates() {
    WorkingValues& w = r_.working;
    const Ext A = Count(0), B = Count(1), C = Count(2), D = Count(3);
    const auto clampAtZero = [](double v) { return v < 0 ? 0.0 : v; };

    const double sensitivity = Set(kSensitivity, w.colTotal1 == 0 ? 0.0 : Store(Div(A, w.colTotal1)));
    const double selection = Set(kSelectionRatio, Store(Div(w.rowTotal1, w.n)));
    w.selectionComplement = Store(1 - Div(w.rowTotal1, w.n));

    // Quality indices: each rate corrected for the level the selection ratio
    // alone would give, scaled so that 1 is perfect.
    Set(kSensitivityQuality,
        w.selectionComplement == 0
            ? 1.0
            : clampAtZero(Store(Div(Ext{sensitivity} - selection, w.selectionComplement))));
    const double specificity = Set(kSpecificity, w.colTotal2 == 0 ? 0.0 : Store(Div(D, w.colTotal2)));
    Set(kSpecificityQuality,
        selection == 0 ? 1.0 : clampAtZero(Store(Div(Ext{specificity} - w.selectionComplement, selection))));
    Set(kPositivePredictive, (A + B) == 0 ? 0.0 : Store(Div(A, A + B)));
    Set(kNegativePredictive, (C + D) == 0 ? 0.0 : Store(Div(D, C + D)));
    Set(kOverallAccuracy, Store(Div(A + D, w.n)));
}

// ---------------------------------------------------------------------------
// Agreement and association coefficients

void Computation::Coefficients() {
    WorkingValues& w = r_.working;
    const Ext A = Count(0), B = Count(1), C = Count(2), D = Count(3);
    const Ext N = w.n;

    const double baseRate = Set(kBaseRate, Store(Div(w.colTotal1, N)));

    // Improvement over chance: accuracy beyond what the margins alone give,
    // and that gain relative to the best gain the margins allow.
    const double S = Store(Div(A + B, N));
    w.chanceAccuracy = Store((1 - Ext{baseRate}) * (1 - Ext{S}) + Ext{baseRate} * S);
    const double ioc = Store(Ext{Shown(kOverallAccuracy)} - w.chanceAccuracy);
    const double rioc = Store(Div(ioc, (1 - std::fabs(Ext{S} - baseRate)) - w.chanceAccuracy) * 100);
    Set(kIoc, Store(Ext{ioc} * 100));
    Set(kRioc, rioc);

    // Phi: the Pearson correlation of the two dichotomies.
    const double phi = Set(kPhi, Store(Div(A * D - B * C, Sqrt((A + B) * (C + D) * (A + C) * (B + D)))));

    w.propA = Store(Div(A, N));
    w.propRow1 = Store(Div(w.rowTotal1, N));
    w.propCol1 = Store(Div(w.colTotal1, N));
    w.propRow2 = Store(Div(w.rowTotal2, N));
    w.propCol2 = Store(Div(w.colTotal2, N));

    // Phi over the largest phi the margins allow (of the same sign).
    const Ext p = w.propRow1, q = w.propCol1, a = w.propA, q2 = w.propCol2;
    const Ext pq = p * q;
    if (p - pq <= 0 || q - pq <= 0) {
        SetWord(kPhiOverPhiMax, Word::Invalid);
    } else if (phi >= 0) {
        const Ext m = p < q ? p : q;
        Set(kPhiOverPhiMax, Store(Div(a - pq, m - pq)));
    } else if (p > q2) {
        Set(kPhiOverPhiMax, Store(Div(a - pq, pq - (p - q2))));
    } else {
        Set(kPhiOverPhiMax, Store(Div(a - pq, pq)));
    }

    Set(kJaccard, Store(Div(A, A + B + C)));
    Set(kGIndex, Store(Div((A + D) - (B + C), N)));

    // Cohen's kappa: observed agreement beyond the agreement expected by chance.
    const Ext chance = Ext{w.expected[0]} + w.expected[3];
    Set(kKappa, Store(Div((A + D) - chance, N - chance)));

    w.bennettMean = Store(((1 + B) + (1 + C)) / 2);
    const Ext m = w.bennettMean;
    Set(kBennettB, Store(Div((1 + A) * (1 + D) - m * m, (1 + A + m) * (1 + D + m))));
}

// ---------------------------------------------------------------------------
// Chi-square tail probabilities (one degree of freedom)

void Computation::TailProbabilities() {
    WorkingValues& w = r_.working;
    const auto probability = [this](std::size_t row, double statistic) {
        if (o_.windowValues) r_.statistics[row].shownProbability = Value::Of(WindowChiSquareTail(statistic));
    };
    probability(kPearson, Shown(kPearson));
    if (*w.likelihoodRatioInvalid) {
        if (o_.windowValues) r_.statistics[kLikelihoodRatio].shownProbability = Value::Of(Word::NotApplicable);
    } else {
        probability(kLikelihoodRatio, Shown(kLikelihoodRatio));
    }
    // phi^2 N equals the Pearson chi-square of a 2x2 table.
    w.phiChiSq = Store(Ext{Shown(kPhi)} * Shown(kPhi) * w.n);
    probability(kPhi, w.phiChiSq);
}

// ---------------------------------------------------------------------------
// Odds, relative risk and Yule's Q

void Computation::OddsAndYuleQ() {
    WorkingValues& w = r_.working;
    const Ext A = Count(0), B = Count(1), C = Count(2), D = Count(3);

    // Relative risk of the outcome, predicted versus not predicted. Counts may
    // be fractional (weighted data, or 0.5 added to every cell), so only a
    // count of exactly zero makes a ratio infinite or undefined.
    if (Count(2) == 0) {
        SetWord(kRelativeRisk, Word::Infinite);
    } else {
        Set(kRelativeRisk, Store(Div(Div(A, A + B), Div(C, C + D))));
    }

    // Odds need both counts non-zero.
    const bool oddsPredicted = Count(1) != 0 && Count(0) != 0;
    const bool oddsNotPredicted = Count(3) != 0 && Count(2) != 0;
    if (oddsPredicted) {
        Set(kOddsPredicted, Store(Div(A, B)));
    } else {
        SetWord(kOddsPredicted, Word::NoOdds);
    }
    if (oddsNotPredicted) {
        Set(kOddsNotPredicted, Store(Div(C, D)));
    } else {
        SetWord(kOddsNotPredicted, Word::NoOdds);
    }
    if (!oddsPredicted || !oddsNotPredicted) {
        SetWord(kOddsRatio, Word::Invalid);
        SetWord(kYuleQ, Word::Invalid);
        if (o_.windowValues) r_.statistics[kYuleQ].shownProbability = Value::Of(Word::Invalid);
        return;
    }
    Set(kOddsRatio, Store(Div(Shown(kOddsPredicted), Shown(kOddsNotPredicted))));

    // Yule's Q = (OR - 1) / (OR + 1).
    const double Q = Set(kYuleQ, Store(Div(A * D - B * C, A * D + B * C)));

    // Its probability: z = Q / SE(Q) with SE = (1 - Q^2)/2 sqrt(1/A+1/B+1/C+1/D),
    // and the two-sided normal probability of z.
    if (std::fabs(Q) != 1) {
        const Ext oneMinusQ2 = 1 - Ext{Q} * Q;
        // Each reciprocal is a value of its own: a count so small that its
        // reciprocal leaves the double range is an overflow.
        const Ext reciprocals = Ext{Store(Div(1, A))} + Store(Div(1, B)) + Store(Div(1, C)) + Store(Div(1, D));
        w.yuleQStdErr = Store(Sqrt(oneMinusQ2 * oneMinusQ2 * 0.25L * reciprocals));
        w.yuleQZ = Store(Div(Q, w.yuleQStdErr));
    } else {
        // A perfect association (A D and B C sixteen orders of magnitude
        // apart) has no standard error and an infinite z: its probability is
        // the one for z beyond every bound, 0.
        w.yuleQZ = std::copysign(kInfinity, Q);
    }
    if (o_.windowValues) r_.statistics[kYuleQ].shownProbability = Value::Of(TwoSidedNormal(w.yuleQZ));
}

// ---------------------------------------------------------------------------
// Detection index d' = z(hit rate) - z(false-alarm rate), the Pearson r it
// implies for the base rate, and the two error rates.

void Computation::DetectionIndex() {
    WorkingValues& w = r_.working;
    const Ext A = Count(0), B = Count(1), C = Count(2), D = Count(3);

    // Proportions of exactly 0 or 1 have no finite deviate; they are moved just
    // inside the interval (the hit rate ten times closer to the ends).
    w.falseAlarmProp = Store(Div(B, B + D));
    if (w.falseAlarmProp == 0) w.falseAlarmProp = 1e-12;
    if (w.falseAlarmProp == 1) w.falseAlarmProp = 0.999999999999;
    const double zFalseAlarm = InverseNormal(w.falseAlarmProp);
    w.zFalseAlarm = w.falseAlarmProp < 0.5 ? std::fabs(zFalseAlarm) : -zFalseAlarm;

    w.hitProp = Store(Div(A, A + C));
    if (w.hitProp == 0) w.hitProp = 1e-13;
    if (w.hitProp == 1) w.hitProp = 0.9999999999999;
    w.zHit = InverseNormal(w.hitProp);

    const double dPrime = Set(kDPrime, Store(Ext{w.zFalseAlarm} + w.zHit));

    // r = sqrt(d'^2 / (1/(p q) + d'^2)) with p the base rate (A+C)/N.
    const double p = Store(Div(A + C, w.n));
    const double q = Store(1 - Ext{p});
    const auto estimatedR = [&](double d) {
        const Ext d2 = Ext{d} * d;
        return Store(Sqrt(Div(d2, Div(1, Ext{p} * q) + d2)));
    };
    Set(kEstimatedR, estimatedR(dPrime));

    const double falsePositive = Store(Div(B, B + D));
    const double falseNegative = Store(Div(C, A + C));
    Set(kFalsePositiveRate, falsePositive);
    Set(kFalseNegativeRate, falseNegative);
}

}  // namespace

// ---------------------------------------------------------------------------

Word DataWord(const TableResult& r, std::size_t gridIndex) {
    const Statistic& s = r.statistics[gridIndex];
    if (std::isfinite(s.value)) return Word::None;
    if (s.shown.IsWord()) return s.shown.word;
    if (!r.CountsAccepted() || (r.dataRows & GridRowBit(gridIndex)) == 0) return Word::None;
    return std::isinf(s.value) ? Word::Infinite : Word::NotApplicable;
}

bool TailEvaluated(double statistic) { return !(std::fabs(statistic) <= 1e-4L); }

double InverseNormal(double p) {
    // q is the smaller tail, formed so that it keeps full relative precision
    // for tiny p (subtracting from 0.5 would lose the digits).
    const double q = p < 0.5 ? p : Store(1 - Ext{p});
    const double t = Store(Sqrt(-2 * Ln(q)));
    const Ext t1 = t;
    const double x = Store(t1 - Div(2.30753L + 0.27061L * t1, 1 + 0.99229L * t1 + 0.04481L * t1 * t1));
    return p < 0.5 ? -x : x;
}

namespace {

// Every field back to "not computed", in place: the strings keep their room
// (a batch reuses one result for millions of tables).
void Reset(TableResult& out) {
    for (std::string& s : out.input) s.clear();
    out.counts.fill(kNotComputed);
    out.margins = {};
    out.marginsShown = false;
    out.dataRows = 0;
    out.outcome = Outcome::Complete;
    out.stage = Stage::Done;
    out.message.clear();
    out.refusedCell = -1;
    out.fault = FloatFault::InvalidOperation;
    // (Copies of blank values: one block copy each, not a loop of stores.)
    static const std::array<Statistic, kGridRowCount> kBlankStatistics{};
    static const WorkingValues kBlankWorking{};
    out.statistics = kBlankStatistics;
    out.working = kBlankWorking;
    out.zeroCells = {};
    out.expectedBelow3.reset();
    out.intervals.reset();
}

// The data values: every statistic of the grids from the counts, to double
// precision, wherever it is defined for the table, whatever stage the
// window's computation reached (its equal-cells gate and its arithmetic
// faults belong to the window's design, not to the statistics). Each is
// written in a form without cancellation: the differences of agreement
// rates and of observed and expected counts are all A D - B C over a
// product of margins. An undefined value (0/0) is NaN, an unbounded one an
// infinity; nothing here raises a fault or throws.
// Only for the rows in `rows` (a batch writes the columns it is asked for).
void DataValues(TableResult& r, std::uint32_t rows) {
    const auto wanted = [rows](std::size_t row) { return (rows & GridRowBit(row)) != 0; };
    const Ext A = r.counts[0], B = r.counts[1], C = r.counts[2], D = r.counts[3];
    const Ext R1 = A + B, R2 = C + D, C1 = A + C, C2 = B + D;
    const Ext N = C1 + C2;  // as the interval section sums it
    const Ext delta = measures::Delta(r.counts[0], r.counts[1], r.counts[2], r.counts[3]);
    // Each value only for a row asked for: its expression is evaluated there.
    const auto set = [&r, &wanted](std::size_t row, auto&& value) {
        if (wanted(row)) r.statistics[row].value = static_cast<double>(value());
    };
    const auto probability = [&r](std::size_t row, double p) { r.statistics[row].probability = p; };
    const bool margins = R1 > 0 && R2 > 0 && C1 > 0 && C2 > 0;

    // N (AD - BC)^2 over the product of the margins.
    const Ext chiSquare = margins ? N * (delta / R1) * (delta / R2) / (C1 * C2) : kNotComputed;
    set(kPearson, [&] { return chiSquare; });
    if (wanted(kPearson) || wanted(kPhi)) {
        const double chiSquareP = ChiSquareTail(static_cast<double>(chiSquare));
        probability(kPearson, chiSquareP);
        probability(kPhi, chiSquareP);  // phi^2 N is the Pearson chi-square
    }
    if (wanted(kLikelihoodRatio)) {
        Ext g = kNotComputed;
        if (margins) {
            const Ext E[4] = {R1 * C1 / N, R1 * C2 / N, R2 * C1 / N, R2 * C2 / N};
            // G^2 / 2 = sum of O ln(O / E) - (O - E) (the differences add up
            // to 0): four deviances, never negative, so the sum loses
            // nothing to cancellation.
            g = 2 * (measures::Deviance(A, E[0]) + measures::Deviance(B, E[1]) + measures::Deviance(C, E[2]) +
                     measures::Deviance(D, E[3]));
        }
        set(kLikelihoodRatio, [&] { return g; });
        probability(kLikelihoodRatio, ChiSquareTail(static_cast<double>(g)));
    }
    set(kPhi, [&] { return measures::Phi(delta, A, B, C, D); });

    // A D - B C over its largest value for these margins (of the same sign).
    const Ext largest = delta >= 0 ? std::min(R1 * C2, C1 * R2) : R1 > C2 ? R2 * C2 : R1 * C1;
    set(kPhiOverPhiMax, [&] { return margins ? delta / largest : kNotComputed; });

    // Yule's Q and the two-sided normal probability of Q / SE(Q), with
    // 1 - Q^2 = 4 AD BC / (AD + BC)^2 (no cancellation near |Q| = 1).
    const Ext ad = A * D, bc = B * C;
    set(kYuleQ, [&] { return delta / (ad + bc); });
    if (wanted(kYuleQ) && A > 0 && B > 0 && C > 0 && D > 0) {
        const Ext z = delta * (ad + bc) / (2 * ad * bc * std::sqrt(1 / A + 1 / B + 1 / C + 1 / D));
        probability(kYuleQ, TwoSidedNormal(static_cast<double>(z)));
    }

    set(kJaccard, [&] { return A / (A + B + C); });
    set(kGIndex, [&] { return ((A + D) - (B + C)) / N; });
    const Ext m = ((1 + B) + (1 + C)) / 2;
    set(kBennettB, [&] { return ((1 + A) * (1 + D) - m * m) / ((1 + A + m) * (1 + D + m)); });
    set(kKappa, [&] { return measures::Kappa(delta, A, B, C, D); });

    // d' from the hit and false-alarm rates (0 and 1 moved just inside, as
    // the window does) with the exact normal quantile, and the r it implies.
    if ((wanted(kDPrime) || wanted(kEstimatedR)) && C1 > 0 && C2 > 0) {
        double hit = static_cast<double>(A / C1), falseAlarm = static_cast<double>(B / C2);
        if (hit == 0) hit = 1e-13;
        if (hit == 1) hit = 0.9999999999999;
        if (falseAlarm == 0) falseAlarm = 1e-12;
        if (falseAlarm == 1) falseAlarm = 0.999999999999;
        const Ext d = Ext{NormalQuantile(hit)} - NormalQuantile(falseAlarm);
        set(kDPrime, [&] { return d; });
        const Ext pq = (C1 / N) * (C2 / N);
        set(kEstimatedR, [&] { return std::sqrt(d * d / (1 / pq + d * d)); });
    }

    // Rates and improvement over chance: observed agreement less chance
    // agreement is 2 (AD - BC) / N^2.
    set(kBaseRate, [&] { return measures::Proportion(C1, N); });
    // The best agreement the margins allow less chance agreement is
    // 2 min((A+B)(B+D), (A+C)(C+D)) / N^2.
    set(kIoc, [&] { return 200 * delta / (N * N); });
    set(kRioc, [&] { return 100 * delta / std::min(R1 * C2, C1 * R2); });
    set(kSensitivity, [&] { return measures::Proportion(A, C1); });
    set(kSpecificity, [&] { return measures::Proportion(D, C2); });
    // The rates corrected for the selection ratio: (Se - Q) / (1 - Q) is
    // (AD - BC) / ((A+C)(C+D)), (Sp - (1 - Q)) / Q is (AD - BC) / ((B+D)(A+B)),
    // each 0 when negative.
    const auto atLeastZero = [](Ext v) { return v < 0 ? 0 : v; };  // (NaN stays NaN)
    set(kSensitivityQuality, [&] { return atLeastZero(delta / (C1 * R2)); });
    set(kSpecificityQuality, [&] { return atLeastZero(delta / (C2 * R1)); });
    set(kPositivePredictive, [&] { return measures::Proportion(A, R1); });
    set(kNegativePredictive, [&] { return measures::Proportion(D, R2); });
    set(kSelectionRatio, [&] { return measures::Proportion(R1, N); });
    set(kOverallAccuracy, [&] { return measures::Proportion(A + D, N); });
    set(kFalsePositiveRate, [&] { return measures::Proportion(B, C2); });
    set(kFalseNegativeRate, [&] { return measures::Proportion(C, C1); });
    set(kOddsPredicted, [&] { return A / B; });
    set(kOddsNotPredicted, [&] { return C / D; });
    set(kOddsRatio, [&] { return measures::OddsRatio(A, B, C, D); });
    set(kRelativeRisk, [&] { return measures::RelativeRisk(A, B, C, D); });
}

template <typename Reader>
void Compute(TableResult& out, const Reader& read, const ComputeOptions& options) {
    Reset(out);
    Computation c(out, options);
    try {
        c.Run(read);
    } catch (const FloatingPointError& fault) {
        out.outcome = Outcome::Error;
        out.message = fault.what();
        out.fault = fault.fault();
    } catch (const std::exception& e) {
        // No failure of one table ends a batch or the program: it is this
        // table's error, with its reason.
        out.outcome = Outcome::Error;
        out.message = std::string("The computation failed: ") + e.what();
    } catch (...) {
        out.outcome = Outcome::Error;
        out.message = "The computation failed";
    }
    if (options.dataValues && out.CountsAccepted()) {
        try {
            DataValues(out, options.dataRows);
            out.dataRows = options.dataRows;
        } catch (...) {
            // (Nothing in it throws; should that change, it is this table's error.)
            out.outcome = Outcome::Error;
            out.message = "The computation failed";
        }
    }
}

}  // namespace

TableResult ComputeTable(const CountReader& read, const ComputeOptions& options) {
    TableResult out;
    Compute(out, read, options);
    return out;
}

TableResult ComputeTable(const std::array<std::string, 4>& counts, const ComputeOptions& options) {
    TableResult out;
    ComputeTable(out, counts, options);
    return out;
}

void ComputeTable(TableResult& out, const std::array<std::string, 4>& counts, const ComputeOptions& options) {
    Compute(out, [&counts](int cell) -> const std::string& { return counts[static_cast<std::size_t>(cell)]; },
            options);
    // The counts as given, all four (reading stops at an empty one).
    for (std::size_t i = 0; i < 4; ++i) {
        if (out.input[i].size() != counts[i].size()) out.input[i] = counts[i];
    }
}

}  // namespace quorvane
