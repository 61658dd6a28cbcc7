#include "TableEngine.h"
#include "StatisticsEngine.h"

#include <array>
#include <cmath>
#include <limits>

#include "EntryParser.h"
#include "GridRows.h"
#include "NumberFormat.h"

namespace quorvane {

namespace {

constexpr std::array<Edit, 4> kCountEntries = {Edit::Edit1, Edit::Edit2, Edit::Edit3, Edit::Edit4};
constexpr std::array<const char*, 4> kCellLetters = {"A", "B", "C", "D"};

constexpr int V = kValueColumn;
constexpr int P = kProbabilityColumn;

// The rows this file writes by name.
constexpr const GridRowInfo& kPearson = GridRow("pearson_chi_square");
constexpr const GridRowInfo& kLikelihoodRatio = GridRow("likelihood_ratio");
constexpr const GridRowInfo& kPhi = GridRow("phi");
constexpr const GridRowInfo& kPhiOverPhiMax = GridRow("phi_over_phi_max");
constexpr const GridRowInfo& kYuleQ = GridRow("yule_q");
constexpr const GridRowInfo& kJaccard = GridRow("jaccard");
constexpr const GridRowInfo& kGIndex = GridRow("g_index");
constexpr const GridRowInfo& kBennettB = GridRow("bennett_b");
constexpr const GridRowInfo& kKappa = GridRow("kappa");
constexpr const GridRowInfo& kDPrime = GridRow("d_prime");
constexpr const GridRowInfo& kEstimatedR = GridRow("estimated_r");
constexpr const GridRowInfo& kBaseRate = GridRow("base_rate");
constexpr const GridRowInfo& kIoc = GridRow("ioc");
constexpr const GridRowInfo& kRioc = GridRow("rioc");
constexpr const GridRowInfo& kSensitivity = GridRow("sensitivity");
constexpr const GridRowInfo& kSensitivityQuality = GridRow("sensitivity_quality");
constexpr const GridRowInfo& kSpecificity = GridRow("specificity");
constexpr const GridRowInfo& kSpecificityQuality = GridRow("specificity_quality");
constexpr const GridRowInfo& kPositivePredictive = GridRow("positive_predictive");
constexpr const GridRowInfo& kNegativePredictive = GridRow("negative_predictive");
constexpr const GridRowInfo& kSelectionRatio = GridRow("selection_ratio");
constexpr const GridRowInfo& kOverallAccuracy = GridRow("overall_accuracy");
constexpr const GridRowInfo& kFalsePositiveRate = GridRow("false_positive_rate");
constexpr const GridRowInfo& kFalseNegativeRate = GridRow("false_negative_rate");
constexpr const GridRowInfo& kOddsPredicted = GridRow("odds_predicted");
constexpr const GridRowInfo& kOddsNotPredicted = GridRow("odds_not_predicted");
constexpr const GridRowInfo& kOddsRatio = GridRow("odds_ratio");
constexpr const GridRowInfo& kRelativeRisk = GridRow("relative_risk");

Ext Squared(Ext x) { return x * x; }

}  // namespace

TableEngine::TableEngine(WindowOps& window, std::string decimalSeparator)
    : window_(window), decimalSeparator_(std::move(decimalSeparator)) {}

void TableEngine::ComputeClick() {
    countsAccepted_ = false;
    intervals_.reset();
    window_.ClearIntervals();
    window_.SetLabelVisible(Label::Label62, false);
    if (!CheckEntries()) return;
    ParseCounts();
    ShowMargins();
    if (!CheckNegativeCounts()) return;
    countsAccepted_ = true;
    // Intervals and exact tests stand apart from the statistics below: no
    // arithmetic fault of theirs and no equal-cells gate stops them.
    if (intervalsWanted_) {
        auto section = std::make_shared<IntervalSection>();
        ComputeIntervals(*section, stats_.CellA, stats_.CellB, stats_.CellC, stats_.CellD, texts_);
        intervals_ = std::move(section);
        window_.ShowIntervals(intervals_);
    }
    ClearResults();
    ExpectedAndChiSquare();
    ClassificationRates();
    Coefficients();
    ExpectedLowCheck();

    // With all four counts equal there is no association to test: phi, the
    // chi-squares and the odds carry no information beyond "none", so the
    // command ends before the probabilities, odds and d'.
    const TableStats& s = stats_;
    if (s.CellA == s.CellB && s.CellB == s.CellC && s.CellC == s.CellD) return;

    TailProbabilities();
    OddsAndYuleQ();
    DetectionIndex();
}

// ---------------------------------------------------------------------------
// Entries, margins and validation

void TableEngine::Warn(const std::string& message, Edit entry) {
    if (window_.Warning(message) == WarningAnswer::Abort) {
        window_.CloseMainWindow();
    } else {
        window_.FocusEntry(entry);
    }
}

bool TableEngine::CheckEntries() {
    for (std::size_t i = 0; i < kCountEntries.size(); ++i) {
        parsed_[i] = ParseEntry(window_.EntryText(kCountEntries[i]));
        if (parsed_[i].status == EntryStatus::Empty) {
            Warn(std::string("You have not specified the count for cell ") + kCellLetters[i],
                 kCountEntries[i]);
            return false;
        }
    }
    // Text that is not a number must not quietly become some other number.
    for (std::size_t i = 0; i < kCountEntries.size(); ++i) {
        if (parsed_[i].status == EntryStatus::Malformed) {
            Warn(std::string("The count for cell ") + kCellLetters[i] + " is not a valid number",
                 kCountEntries[i]);
            return false;
        }
    }
    return true;
}

void TableEngine::ParseCounts() {
    double* const counts[] = {&stats_.CellA, &stats_.CellB, &stats_.CellC, &stats_.CellD};
    for (std::size_t i = 0; i < kCountEntries.size(); ++i) *counts[i] = Store(parsed_[i].value);
}

void TableEngine::ShowMargins() {
    // Shown before the negative check, so the user sees the margins of what
    // was actually read; the record's margins are written only later.
    const Ext A = stats_.CellA, B = stats_.CellB, C = stats_.CellC, D = stats_.CellD;
    const std::pair<Edit, Ext> margins[] = {
        {Edit::Edit26, A + C}, {Edit::Edit27, B + D}, {Edit::Edit28, A + B}, {Edit::Edit29, C + D},
        {Edit::Edit30, ((A + B) + C) + D}};
    for (const auto& [entry, value] : margins) {
        window_.SetEntryText(entry, texts_ ? GeneralText(value, decimalSeparator_) : std::string());
    }
}

bool TableEngine::CheckNegativeCounts() {
    const double counts[] = {stats_.CellA, stats_.CellB, stats_.CellC, stats_.CellD};
    for (std::size_t i = 0; i < kCountEntries.size(); ++i) {
        if (counts[i] < 0) {
            Warn(std::string("Cell ") + kCellLetters[i] +
                     " value is < 0. This is impossible - please respecify",
                 kCountEntries[i]);
            return false;
        }
    }
    return true;
}

// Every result on screen must belong to the counts just read: a computation
// that stops at the equal-cells gate or at an arithmetic fault would otherwise
// leave an earlier table's results beside the new one. Colours are kept.
void TableEngine::ClearResults() {
    window_.ClearResults();
    window_.SetLabelVisible(Label::Label22, false);
}

// ---------------------------------------------------------------------------
// Writing results

std::string_view TableEngine::Format(double value, NumberLayout layout, const char* suffix) {
    if (!texts_) return {};
    FixedDigits(text_, value, layout.width, layout.decimals);
    numberSize_ = static_cast<int>(text_.size);  // the last number text, without the suffix
    for (; *suffix != '\0'; ++suffix) text_.chars[text_.size++] = *suffix;
    return text_.View();
}

// A value in its row, in the row's format and colour. A row coloured by sign
// gets its colour first; the likelihood ratio, red when "Invalid", turns
// black after its number.
void TableEngine::Show(const GridRowInfo& row, double value) {
    const std::string_view text = Format(value, {row.width, row.decimals}, row.suffix);
    switch (row.colour) {
        case ColourRule::Never:
            window_.SetCellText(row.grid, V, row.row, text);
            break;
        case ColourRule::SignRed:
            window_.SetRg1CellColour(V, row.row, value < 0 ? colours::WarningRed : colours::Black);
            window_.SetCellText(row.grid, V, row.row, text);
            break;
        case ColourRule::Black:
            window_.SetCellText(row.grid, V, row.row, text);
            window_.SetRg1CellColour(V, row.row, colours::Black);
            break;
    }
}

void TableEngine::ShowWord(const GridRowInfo& row, int column, std::string_view word) {
    window_.SetCellText(row.grid, column, row.row, word);
}

// A tail probability in rg1's second column, in blue.
void TableEngine::ShowProbability(const GridRowInfo& row, double probability, bool colourFirst) {
    const std::string_view text = Format(probability, kProbabilityLayout);
    if (colourFirst) window_.SetRg1CellColour(P, row.row, colours::Blue);
    window_.SetCellText(Grid::rg1, P, row.row, text);
    if (!colourFirst) window_.SetRg1CellColour(P, row.row, colours::Blue);
}

// ---------------------------------------------------------------------------
// Expected frequencies, Pearson and likelihood-ratio chi-square

void TableEngine::ExpectedAndChiSquare() {
    TableStats& s = stats_;
    const Ext A = s.CellA, B = s.CellB, C = s.CellC, D = s.CellD;

    s.RowTotal1 = Store(A + B);
    s.RowTotal2 = Store(C + D);
    s.ColTotal1 = Store(A + C);
    s.ColTotal2 = Store(B + D);
    s.TotalN = Store(Ext{s.RowTotal1} + s.RowTotal2);

    // Expected frequency under independence: row total x column total / N.
    s.ExpectedA = Store(Div(Ext{s.RowTotal1} * s.ColTotal1, s.TotalN));
    s.ExpectedB = Store(Div(Ext{s.RowTotal1} * s.ColTotal2, s.TotalN));
    s.ExpectedC = Store(Div(Ext{s.RowTotal2} * s.ColTotal1, s.TotalN));
    s.ExpectedD = Store(Div(Ext{s.RowTotal2} * s.ColTotal2, s.TotalN));

    window_.SetLabelVisible(Label::Label53, false);
    const std::pair<Edit, double> expected[] = {{Edit::Edit32, s.ExpectedA},
                                                {Edit::Edit33, s.ExpectedB},
                                                {Edit::Edit34, s.ExpectedC},
                                                {Edit::Edit35, s.ExpectedD}};
    for (const auto& [entry, value] : expected) window_.SetEntryText(entry, Format(value, kExpectedLayout));

    // Pearson: sum of (observed - expected)^2 / expected over the four cells.
    s.PearsonChiSq = Store(Div(Squared(A - s.ExpectedA), s.ExpectedA) +
                           Div(Squared(B - s.ExpectedB), s.ExpectedB) +
                           Div(Squared(C - s.ExpectedC), s.ExpectedC) +
                           Div(Squared(D - s.ExpectedD), s.ExpectedD));
    Show(kPearson, s.PearsonChiSq);

    // The zero-cell warning names the last zero count in the order A, B, C, D.
    static const char* const kZeroCaptions[] = {
        " !! WARNING !! Cell A = 0 ", " !! WARNING !!  Cell B = 0 ",
        " !! WARNING !!  Cell C = 0 ", " !! WARNING !!  Cell D = 0 "};
    window_.SetLabelVisible(Label::Label22, false);
    const double counts[] = {s.CellA, s.CellB, s.CellC, s.CellD};
    bool anyZero = false;
    for (std::size_t i = 0; i < 4; ++i) {
        if (counts[i] == 0) {
            window_.SetLabel22Caption(kZeroCaptions[i]);
            window_.SetLabelVisible(Label::Label22, true);
            anyZero = true;
        }
    }

    // Likelihood ratio G = 2 * sum of O ln(O/E); undefined with a zero count.
    if (anyZero) {
        ShowWord(kLikelihoodRatio, V, "Invalid");
        window_.SetRg1CellColour(V, kLikelihoodRatio.row, colours::WarningRed);
        s.LrInvalid = 1;
    } else {
        s.LrInvalid = 0;
        Ext sum = A * Ln(Div(A, s.ExpectedA));
        sum += B * Ln(Div(B, s.ExpectedB));
        sum += C * Ln(Div(C, s.ExpectedC));
        sum += D * Ln(Div(D, s.ExpectedD));
        s.LikelihoodChiSq = Store(2 * sum);
        Show(kLikelihoodRatio, s.LikelihoodChiSq);
    }
}

void TableEngine::ExpectedLowCheck() {
    // The chi-square approximation is doubtful when an expected frequency is
    // below 3 (exactly 3 is acceptable).
    TableStats& s = stats_;
    s.ExpectedLow = 0;
    for (double e : {s.ExpectedA, s.ExpectedB, s.ExpectedC, s.ExpectedD}) {
        if (e < 3) s.ExpectedLow = 1;
    }
    if (s.ExpectedLow == 1) window_.SetLabelVisible(Label::Label62, true);
}

// ---------------------------------------------------------------------------
// Classification rates (rows: predicted yes/no; columns: actual yes/no)

void TableEngine::ClassificationRates() {
    TableStats& s = stats_;
    const Ext A = s.CellA, B = s.CellB, C = s.CellC, D = s.CellD;
    const auto clampAtZero = [](double v) { return v < 0 ? 0.0 : v; };

    s.Sensitivity = s.ColTotal1 == 0 ? 0.0 : Store(Div(A, s.ColTotal1));
    Show(kSensitivity, s.Sensitivity);

    s.SelectionRatio = Store(Div(s.RowTotal1, s.TotalN));
    Show(kSelectionRatio, s.SelectionRatio);

    s.SelectionComplement = Store(1 - Div(s.RowTotal1, s.TotalN));

    // Quality indices: each rate corrected for the level the selection ratio
    // alone would give, scaled so that 1 is perfect.
    s.SensitivityQuality =
        s.SelectionComplement == 0
            ? 1.0
            : clampAtZero(Store(Div(Ext{s.Sensitivity} - s.SelectionRatio, s.SelectionComplement)));
    Show(kSensitivityQuality, s.SensitivityQuality);

    s.Specificity = s.ColTotal2 == 0 ? 0.0 : Store(Div(D, s.ColTotal2));
    Show(kSpecificity, s.Specificity);

    s.SpecificityQuality =
        s.SelectionRatio == 0
            ? 1.0
            : clampAtZero(Store(Div(Ext{s.Specificity} - s.SelectionComplement, s.SelectionRatio)));
    Show(kSpecificityQuality, s.SpecificityQuality);

    s.PositivePredictive = (A + B) == 0 ? 0.0 : Store(Div(A, A + B));
    Show(kPositivePredictive, s.PositivePredictive);

    s.NegativePredictive = (C + D) == 0 ? 0.0 : Store(Div(D, C + D));
    Show(kNegativePredictive, s.NegativePredictive);

    s.OverallAccuracy = Store(Div(A + D, s.TotalN));
    Show(kOverallAccuracy, s.OverallAccuracy);
}

// ---------------------------------------------------------------------------
// Agreement and association coefficients

void TableEngine::Coefficients() {
    TableStats& s = stats_;
    const Ext A = s.CellA, B = s.CellB, C = s.CellC, D = s.CellD;
    const Ext N = s.TotalN;

    s.BaseRate = Store(Div(s.ColTotal1, N));
    Show(kBaseRate, s.BaseRate);

    // Improvement over chance: accuracy beyond what the margins alone give,
    // and that gain relative to the best gain the margins allow.
    const double S = Store(Div(A + B, N));
    s.ChanceAccuracy = Store((1 - Ext{s.BaseRate}) * (1 - Ext{S}) + Ext{s.BaseRate} * S);
    s.Ioc = Store(Ext{s.OverallAccuracy} - s.ChanceAccuracy);
    s.Rioc = Store(Div(s.Ioc, (1 - std::fabs(Ext{S} - s.BaseRate)) - s.ChanceAccuracy) * 100);
    s.Ioc = Store(Ext{s.Ioc} * 100);

    Show(kIoc, s.Ioc);
    Show(kRioc, s.Rioc);

    // Phi: the Pearson correlation of the two dichotomies.
    s.Phi = Store(Div(A * D - B * C, Sqrt((A + B) * (C + D) * (A + C) * (B + D))));
    Show(kPhi, s.Phi);

    s.PropA = Store(Div(A, N));
    s.PropRow1 = Store(Div(s.RowTotal1, N));
    s.PropCol1 = Store(Div(s.ColTotal1, N));
    s.PropRow2 = Store(Div(s.RowTotal2, N));
    s.PropCol2 = Store(Div(s.ColTotal2, N));

    // Phi over the largest phi the margins allow (of the same sign).
    const Ext p = s.PropRow1, q = s.PropCol1, a = s.PropA, q2 = s.PropCol2;
    const Ext pq = p * q;
    if (p - pq <= 0 || q - pq <= 0) {
        ShowWord(kPhiOverPhiMax, V, "Invalid");
    } else {
        if (s.Phi >= 0) {
            const Ext m = p < q ? p : q;
            s.PhiOverPhiMax = Store(Div(a - pq, m - pq));
        } else if (p > q2) {
            s.PhiOverPhiMax = Store(Div(a - pq, pq - (p - q2)));
        } else {
            s.PhiOverPhiMax = Store(Div(a - pq, pq));
        }
        Show(kPhiOverPhiMax, s.PhiOverPhiMax);
    }

    s.Jaccard = Store(Div(A, A + B + C));
    Show(kJaccard, s.Jaccard);

    s.GIndex = Store(Div((A + D) - (B + C), N));
    Show(kGIndex, s.GIndex);

    // Cohen's kappa: observed agreement beyond the agreement expected by chance.
    const Ext chance = Ext{s.ExpectedA} + s.ExpectedD;
    s.Kappa = Store(Div((A + D) - chance, N - chance));
    Show(kKappa, s.Kappa);

    s.BennettMean = Store(((1 + B) + (1 + C)) / 2);
    const Ext m = s.BennettMean;
    s.BennettB = Store(Div((1 + A) * (1 + D) - m * m, (1 + A + m) * (1 + D + m)));
    Show(kBennettB, s.BennettB);
}

// ---------------------------------------------------------------------------
// Chi-square tail probabilities (one degree of freedom): Q(1/2, X/2), the
// regularised upper incomplete gamma function.

namespace {

double LnGamma(double x) {
    // Lanczos series, six terms (Numerical Recipes).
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

}  // namespace

void TableEngine::GammaSeries(double a, double x) {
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
    stats_.TailProb = Store(1 - Ext{sum} * Exp(-Ext{x} + Ext{a} * Ln(x) - g));
}

void TableEngine::GammaFraction(double a, double x) {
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
    stats_.TailProb = Store(Exp(-Ext{x} + Ext{a} * Ln(x) - g) * h);
}

void TableEngine::GammaTail(double a, double x) {
    if (Ext{a} + 1 > x) {
        GammaSeries(a, x);
    } else {
        GammaFraction(a, x);
    }
}

double TableEngine::ChiSquareTail(double statistic) {
    if (std::fabs(statistic) <= 1e-4L) {
        stats_.TailProb = 1;
        return 1;
    }
    // Evaluating a tail probability makes the report worth generating.
    window_.EnableReport();
    GammaTail(0.5, Store(0.5L * statistic));
    return stats_.TailProb;
}

void TableEngine::TailProbabilities() {
    TableStats& s = stats_;
    ShowProbability(kPearson, ChiSquareTail(s.PearsonChiSq));

    // Evaluated even when the statistic is not shown (it then holds an
    // earlier table's value); only the text depends on LrInvalid.
    const double lrProb = ChiSquareTail(s.LikelihoodChiSq);
    if (s.LrInvalid == 1) {
        ShowWord(kLikelihoodRatio, P, "n/a");
    } else {
        ShowProbability(kLikelihoodRatio, lrProb);
    }

    // phi^2 N equals the Pearson chi-square of a 2x2 table.
    s.PhiChiSq = Store(Ext{s.Phi} * s.Phi * s.TotalN);
    ShowProbability(kPhi, ChiSquareTail(s.PhiChiSq));
}

// ---------------------------------------------------------------------------
// Odds, relative risk and Yule's Q

void TableEngine::OddsAndYuleQ() {
    TableStats& s = stats_;
    const Ext A = s.CellA, B = s.CellB, C = s.CellC, D = s.CellD;

    // Relative risk of the outcome, predicted versus not predicted. Counts may
    // be fractional (weighted data, or 0.5 added to every cell), so only a
    // count of exactly zero makes a ratio infinite or undefined.
    if (s.CellC == 0) {
        ShowWord(kRelativeRisk, V, "Infinite");
        s.RelativeRisk = -1;
    } else {
        s.RelativeRisk = Store(Div(Div(A, A + B), Div(C, C + D)));
        Show(kRelativeRisk, s.RelativeRisk);
    }

    // Odds need both counts non-zero; -1 marks odds that were not computed.
    if (s.CellB == 0 || s.CellA == 0) {
        ShowWord(kOddsPredicted, V, "No Odds");
        s.OddsPredicted = -1;
    } else {
        s.OddsPredicted = Store(Div(A, B));
        Show(kOddsPredicted, s.OddsPredicted);
    }
    if (s.CellD == 0 || s.CellC == 0) {
        ShowWord(kOddsNotPredicted, V, "No Odds");
        s.OddsNotPredicted = -1;
    } else {
        s.OddsNotPredicted = Store(Div(C, D));
        Show(kOddsNotPredicted, s.OddsNotPredicted);
    }

    const bool noOdds = s.OddsPredicted == -1 || s.OddsNotPredicted == -1;
    if (noOdds) {
        ShowWord(kOddsRatio, V, "Invalid");
        ShowWord(kYuleQ, V, "Invalid");
        ShowWord(kYuleQ, P, "Invalid");
        return;
    }

    s.OddsRatio = Store(Div(s.OddsPredicted, s.OddsNotPredicted));
    Show(kOddsRatio, s.OddsRatio);

    // Yule's Q = (OR - 1) / (OR + 1), stored over the selection ratio.
    s.YuleQ() = Store(Div(A * D - B * C, A * D + B * C));
    const double Q = s.YuleQ();
    Show(kYuleQ, Q);

    // Its probability: z = Q / SE(Q) with SE = (1 - Q^2)/2 sqrt(1/A+1/B+1/C+1/D),
    // the normal tail from Abramowitz and Stegun 26.2.17, a polynomial
    // adjustment for small z, then halved.
    if (std::fabs(Q) != 1) {
        const Ext oneMinusQ2 = 1 - Ext{Q} * Q;
        // Each reciprocal is a value of its own: a count so small that its
        // reciprocal leaves the double range is an overflow.
        const Ext reciprocals = Ext{Store(Div(1, A))} + Store(Div(1, B)) + Store(Div(1, C)) +
                                Store(Div(1, D));
        s.YuleQStdErr = Store(Sqrt(oneMinusQ2 * oneMinusQ2 * 0.25L * reciprocals));
        s.YuleQZ = Store(Div(Q, s.YuleQStdErr));
    } else {
        // A perfect association (A D and B C sixteen orders of magnitude
        // apart) has no standard error and an infinite z: its probability is
        // the one for z beyond the cap, not the one for z = 0.
        s.YuleQZ = std::copysign(std::numeric_limits<double>::infinity(), Q);
    }
    double zc = std::fabs(s.YuleQZ);
    if (zc > 5.612) zc = 5.612;
    const double phi = Store(0.39894228L * Exp(-(Ext{zc} * zc) / 2));
    const double t = Store(Div(1, 1 + 0.2316419L * zc));
    const Ext t1 = t;
    const double series =
        Store(0.31938153L * t1 - 0.356563782L * t1 * t1 + 1.781477937L * t1 * t1 * t1 -
              1.821255978L * t1 * t1 * t1 * t1 + 1.330274429L * t1 * t1 * t1 * t1 * t1);
    const double lower = Store(1 - Ext{phi} * series);
    double p = Store(1 - Ext{lower});
    if (std::fabs(s.YuleQZ) < 2.8) {
        const Ext p1 = p;
        p = Store(0.0009399171L + 0.8022482L * p1 - 0.3359838L * p1 * p1 +
                  0.203449L * p1 * p1 * p1 - 0.05086613L * p1 * p1 * p1 * p1);
    }
    s.YuleQProb = Store(Ext{p} / 2);
    ShowProbability(kYuleQ, s.YuleQProb, /*colourFirst=*/false);
}

// ---------------------------------------------------------------------------
// Detection index d' = z(hit rate) - z(false-alarm rate), the Pearson r it
// implies for the base rate, and the two error rates.

double InverseNormal(double p) {
    // q is the smaller tail, formed so that it keeps full relative precision
    // for tiny p (subtracting from 0.5 would lose the digits).
    const double q = p < 0.5 ? p : Store(1 - Ext{p});
    const double t = Store(Sqrt(-2 * Ln(q)));
    const Ext t1 = t;
    const double x =
        Store(t1 - Div(2.30753L + 0.27061L * t1, 1 + 0.99229L * t1 + 0.04481L * t1 * t1));
    return p < 0.5 ? -x : x;
}

void TableEngine::DetectionIndex() {
    TableStats& s = stats_;
    const Ext A = s.CellA, B = s.CellB, C = s.CellC, D = s.CellD;

    // Proportions of exactly 0 or 1 have no finite deviate; they are moved just
    // inside the interval (the hit rate ten times closer to the ends).
    s.FalseAlarmProp = Store(Div(B, B + D));
    if (s.FalseAlarmProp == 0) s.FalseAlarmProp = 1e-12;
    if (s.FalseAlarmProp == 1) s.FalseAlarmProp = 0.999999999999;
    const double zFalseAlarm = InverseNormal(s.FalseAlarmProp);
    s.ZFalseAlarm = s.FalseAlarmProp < 0.5 ? std::fabs(zFalseAlarm) : -zFalseAlarm;

    s.HitProp = Store(Div(A, A + C));
    if (s.HitProp == 0) s.HitProp = 1e-13;
    if (s.HitProp == 1) s.HitProp = 0.9999999999999;
    s.ZHit = InverseNormal(s.HitProp);

    s.DPrime = Store(Ext{s.ZFalseAlarm} + s.ZHit);
    Show(kDPrime, s.DPrime);

    // r = sqrt(d'^2 / (1/(p q) + d'^2)) with p the base rate (A+C)/N.
    const double p = Store(Div(A + C, s.TotalN));
    const double q = Store(1 - Ext{p});
    const Ext d2 = Ext{s.DPrime} * s.DPrime;
    s.EstimatedR = Store(Sqrt(Div(d2, Div(1, Ext{p} * q) + d2)));
    Show(kEstimatedR, s.EstimatedR);

    s.FalsePositiveRate = Store(Div(B, B + D));
    s.FalseNegativeRate = Store(Div(C, A + C));
    Show(kFalsePositiveRate, s.FalsePositiveRate);
    Show(kFalseNegativeRate, s.FalseNegativeRate);
}

}  // namespace quorvane
