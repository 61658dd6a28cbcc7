#include "TableEngine.h"
#include "StatisticsEngine.h"

#include <array>
#include <cmath>

#include "CellMap.h"
#include "EntryParser.h"
#include "NumberFormat.h"

namespace quorvane {

namespace {

constexpr std::array<Edit, 4> kCountEntries = {Edit::Edit1, Edit::Edit2, Edit::Edit3, Edit::Edit4};
constexpr std::array<const char*, 4> kCellLetters = {"A", "B", "C", "D"};

constexpr int V = cells::ValueColumn;
constexpr int P = cells::ProbabilityColumn;

Ext Squared(Ext x) { return x * x; }

}  // namespace

TableEngine::TableEngine(WindowOps& window, std::string decimalSeparator)
    : window_(window), decimalSeparator_(std::move(decimalSeparator)) {}

void TableEngine::ComputeClick() {
    countsAccepted_ = false;
    window_.ClearIntervals();
    window_.SetLabelVisible(Label::Label62, false);
    if (!CheckEntries()) return;
    ParseCounts();
    ShowMargins();
    if (!CheckNegativeCounts()) return;
    countsAccepted_ = true;
    // Intervals and exact tests stand apart from the statistics below: no
    // arithmetic fault of theirs and no equal-cells gate stops them.
    window_.ShowIntervals(ComputeIntervals(stats_.CellA, stats_.CellB, stats_.CellC, stats_.CellD));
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
    window_.SetEntryText(Edit::Edit26, GeneralText(A + C, decimalSeparator_));
    window_.SetEntryText(Edit::Edit27, GeneralText(B + D, decimalSeparator_));
    window_.SetEntryText(Edit::Edit28, GeneralText(A + B, decimalSeparator_));
    window_.SetEntryText(Edit::Edit29, GeneralText(C + D, decimalSeparator_));
    window_.SetEntryText(Edit::Edit30, GeneralText(((A + B) + C) + D, decimalSeparator_));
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
    const std::string empty;
    for (Edit e : {Edit::Edit32, Edit::Edit33, Edit::Edit34, Edit::Edit35}) {
        window_.SetEntryText(e, empty);
    }
    for (int row = 1; row < cells::rg1::Rows; ++row) {
        window_.SetCellText(Grid::rg1, V, row, empty);
        window_.SetCellText(Grid::rg1, P, row, empty);
    }
    for (int row = 1; row < cells::rg2::Rows; ++row) {
        window_.SetCellText(Grid::rg2, V, row, empty);
    }
    window_.SetLabelVisible(Label::Label22, false);
}

// ---------------------------------------------------------------------------
// Writing results

void TableEngine::WriteNumber(Grid grid, int column, int row, double value, int width,
                                   int decimals, const char* suffix) {
    numberText_ = FixedText(value, width, decimals);
    if (*suffix == '\0') {
        window_.SetCellText(grid, column, row, numberText_);
    } else {
        window_.SetCellText(grid, column, row, numberText_ + suffix);
    }
}

void TableEngine::SignColour(int column, int row, double value) {
    window_.SetRg1CellColour(column, row, value < 0 ? colours::WarningRed : colours::Black);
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
    for (const auto& [entry, value] : expected) {
        numberText_ = FixedText(value, 9, 4);
        window_.SetEntryText(entry, numberText_);
    }

    // Pearson: sum of (observed - expected)^2 / expected over the four cells.
    s.PearsonChiSq = Store(Div(Squared(A - s.ExpectedA), s.ExpectedA) +
                           Div(Squared(B - s.ExpectedB), s.ExpectedB) +
                           Div(Squared(C - s.ExpectedC), s.ExpectedC) +
                           Div(Squared(D - s.ExpectedD), s.ExpectedD));
    WriteNumber(Grid::rg1, V, cells::rg1::PearsonChiSquare, s.PearsonChiSq, 9, 4);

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
    constexpr int lr = cells::rg1::LikelihoodRatio;
    if (anyZero) {
        window_.SetCellText(Grid::rg1, V, lr, "Invalid");
        window_.SetRg1CellColour(V, lr, colours::WarningRed);
        s.LrInvalid = 1;
    } else {
        s.LrInvalid = 0;
        Ext sum = A * Ln(Div(A, s.ExpectedA));
        sum += B * Ln(Div(B, s.ExpectedB));
        sum += C * Ln(Div(C, s.ExpectedC));
        sum += D * Ln(Div(D, s.ExpectedD));
        s.LikelihoodChiSq = Store(2 * sum);
        WriteNumber(Grid::rg1, V, lr, s.LikelihoodChiSq, 8, 4);
        window_.SetRg1CellColour(V, lr, colours::Black);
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
    const auto show = [this](int row, double value) { WriteNumber(Grid::rg2, V, row, value, 6, 4); };
    const auto clampAtZero = [](double v) { return v < 0 ? 0.0 : v; };

    s.Sensitivity = s.ColTotal1 == 0 ? 0.0 : Store(Div(A, s.ColTotal1));
    show(cells::rg2::Sensitivity, s.Sensitivity);

    s.SelectionRatio = Store(Div(s.RowTotal1, s.TotalN));
    show(cells::rg2::SelectionRatio, s.SelectionRatio);

    s.SelectionComplement = Store(1 - Div(s.RowTotal1, s.TotalN));

    // Quality indices: each rate corrected for the level the selection ratio
    // alone would give, scaled so that 1 is perfect.
    s.SensitivityQuality =
        s.SelectionComplement == 0
            ? 1.0
            : clampAtZero(Store(Div(Ext{s.Sensitivity} - s.SelectionRatio, s.SelectionComplement)));
    show(cells::rg2::SensitivityQuality, s.SensitivityQuality);

    s.Specificity = s.ColTotal2 == 0 ? 0.0 : Store(Div(D, s.ColTotal2));
    show(cells::rg2::Specificity, s.Specificity);

    s.SpecificityQuality =
        s.SelectionRatio == 0
            ? 1.0
            : clampAtZero(Store(Div(Ext{s.Specificity} - s.SelectionComplement, s.SelectionRatio)));
    show(cells::rg2::SpecificityQuality, s.SpecificityQuality);

    s.PositivePredictive = (A + B) == 0 ? 0.0 : Store(Div(A, A + B));
    show(cells::rg2::PositivePredictive, s.PositivePredictive);

    s.NegativePredictive = (C + D) == 0 ? 0.0 : Store(Div(D, C + D));
    show(cells::rg2::NegativePredictive, s.NegativePredictive);

    s.OverallAccuracy = Store(Div(A + D, s.TotalN));
    show(cells::rg2::OverallAccuracy, s.OverallAccuracy);
}

// ---------------------------------------------------------------------------
// Agreement and association coefficients

void TableEngine::Coefficients() {
    TableStats& s = stats_;
    const Ext A = s.CellA, B = s.CellB, C = s.CellC, D = s.CellD;
    const Ext N = s.TotalN;

    s.BaseRate = Store(Div(s.ColTotal1, N));
    WriteNumber(Grid::rg1, V, cells::rg1::BaseRate, s.BaseRate, 6, 4);

    // Improvement over chance: accuracy beyond what the margins alone give,
    // and that gain relative to the best gain the margins allow.
    const double S = Store(Div(A + B, N));
    s.ChanceAccuracy = Store((1 - Ext{s.BaseRate}) * (1 - Ext{S}) + Ext{s.BaseRate} * S);
    s.Ioc = Store(Ext{s.OverallAccuracy} - s.ChanceAccuracy);
    s.Rioc = Store(Div(s.Ioc, (1 - std::fabs(Ext{S} - s.BaseRate)) - s.ChanceAccuracy) * 100);
    s.Ioc = Store(Ext{s.Ioc} * 100);

    numberText_ = FixedText(s.Ioc, 6, 2);
    SignColour(V, cells::rg1::Ioc, s.Ioc);
    window_.SetCellText(Grid::rg1, V, cells::rg1::Ioc, numberText_ + "%");
    numberText_ = FixedText(s.Rioc, 6, 2);
    SignColour(V, cells::rg1::Rioc, s.Rioc);
    window_.SetCellText(Grid::rg1, V, cells::rg1::Rioc, numberText_ + "%");

    const auto showSigned = [this](int row, double value) {
        numberText_ = FixedText(value, 8, 4);
        SignColour(V, row, value);
        window_.SetCellText(Grid::rg1, V, row, numberText_);
    };

    // Phi: the Pearson correlation of the two dichotomies.
    s.Phi = Store(Div(A * D - B * C, Sqrt((A + B) * (C + D) * (A + C) * (B + D))));
    showSigned(cells::rg1::Phi, s.Phi);

    s.PropA = Store(Div(A, N));
    s.PropRow1 = Store(Div(s.RowTotal1, N));
    s.PropCol1 = Store(Div(s.ColTotal1, N));
    s.PropRow2 = Store(Div(s.RowTotal2, N));
    s.PropCol2 = Store(Div(s.ColTotal2, N));

    // Phi over the largest phi the margins allow (of the same sign).
    const Ext p = s.PropRow1, q = s.PropCol1, a = s.PropA, q2 = s.PropCol2;
    const Ext pq = p * q;
    if (p - pq <= 0 || q - pq <= 0) {
        window_.SetCellText(Grid::rg1, V, cells::rg1::PhiOverPhiMax, "Invalid");
    } else {
        if (s.Phi >= 0) {
            const Ext m = p < q ? p : q;
            s.PhiOverPhiMax = Store(Div(a - pq, m - pq));
        } else if (p > q2) {
            s.PhiOverPhiMax = Store(Div(a - pq, pq - (p - q2)));
        } else {
            s.PhiOverPhiMax = Store(Div(a - pq, pq));
        }
        showSigned(cells::rg1::PhiOverPhiMax, s.PhiOverPhiMax);
    }

    s.Jaccard = Store(Div(A, A + B + C));
    showSigned(cells::rg1::Jaccard, s.Jaccard);

    s.GIndex = Store(Div((A + D) - (B + C), N));
    showSigned(cells::rg1::GIndex, s.GIndex);

    // Cohen's kappa: observed agreement beyond the agreement expected by chance.
    const Ext chance = Ext{s.ExpectedA} + s.ExpectedD;
    s.Kappa = Store(Div((A + D) - chance, N - chance));
    showSigned(cells::rg1::Kappa, s.Kappa);

    s.BennettMean = Store(((1 + B) + (1 + C)) / 2);
    const Ext m = s.BennettMean;
    s.BennettB = Store(Div((1 + A) * (1 + D) - m * m, (1 + A + m) * (1 + D + m)));
    showSigned(cells::rg1::BennettB, s.BennettB);
}

// ---------------------------------------------------------------------------
// Chi-square tail probabilities (one degree of freedom): Q(1/2, X/2), the
// regularised upper incomplete gamma function.

double TableEngine::LnGamma(double x) {
    // Evaluating a tail probability makes the report worth generating.
    window_.EnableReport();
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

void TableEngine::GammaSeries(double a, double x) {
    const double g = LnGamma(a);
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
    const double g = LnGamma(a);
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
    } else {
        GammaTail(0.5, Store(0.5L * statistic));
    }
    return stats_.TailProb;
}

void TableEngine::TailProbabilities() {
    TableStats& s = stats_;
    const auto showProbability = [this](int row, double prob) {
        numberText_ = FixedText(prob, 9, 7);
        window_.SetRg1CellColour(P, row, colours::Blue);
        window_.SetCellText(Grid::rg1, P, row, numberText_);
    };

    showProbability(cells::rg1::PearsonChiSquare, ChiSquareTail(s.PearsonChiSq));

    // Evaluated even when the statistic is not shown (it then holds an
    // earlier table's value); only the text depends on LrInvalid.
    const double lrProb = ChiSquareTail(s.LikelihoodChiSq);
    if (s.LrInvalid == 1) {
        window_.SetCellText(Grid::rg1, P, cells::rg1::LikelihoodRatio, "n/a");
    } else {
        showProbability(cells::rg1::LikelihoodRatio, lrProb);
    }

    // phi^2 N equals the Pearson chi-square of a 2x2 table.
    s.PhiChiSq = Store(Ext{s.Phi} * s.Phi * s.TotalN);
    showProbability(cells::rg1::Phi, ChiSquareTail(s.PhiChiSq));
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
        window_.SetCellText(Grid::rg2, V, cells::rg2::RelativeRisk, "Infinite");
        s.RelativeRisk = -1;
    } else {
        s.RelativeRisk = Store(Div(Div(A, A + B), Div(C, C + D)));
        WriteNumber(Grid::rg2, V, cells::rg2::RelativeRisk, s.RelativeRisk, 8, 4);
    }

    // Odds need both counts non-zero; -1 marks odds that were not computed.
    if (s.CellB == 0 || s.CellA == 0) {
        window_.SetCellText(Grid::rg2, V, cells::rg2::OddsPredicted, "No Odds");
        s.OddsPredicted = -1;
    } else {
        s.OddsPredicted = Store(Div(A, B));
        WriteNumber(Grid::rg2, V, cells::rg2::OddsPredicted, s.OddsPredicted, 8, 4);
    }
    if (s.CellD == 0 || s.CellC == 0) {
        window_.SetCellText(Grid::rg2, V, cells::rg2::OddsNotPredicted, "No Odds");
        s.OddsNotPredicted = -1;
    } else {
        s.OddsNotPredicted = Store(Div(C, D));
        WriteNumber(Grid::rg2, V, cells::rg2::OddsNotPredicted, s.OddsNotPredicted, 8, 4);
    }

    const bool noOdds = s.OddsPredicted == -1 || s.OddsNotPredicted == -1;
    constexpr int yq = cells::rg1::YuleQ;
    if (noOdds) {
        window_.SetCellText(Grid::rg2, V, cells::rg2::OddsRatio, "Invalid");
        window_.SetCellText(Grid::rg1, V, yq, "Invalid");
        window_.SetCellText(Grid::rg1, P, yq, "Invalid");
        return;
    }

    s.OddsRatio = Store(Div(s.OddsPredicted, s.OddsNotPredicted));
    WriteNumber(Grid::rg2, V, cells::rg2::OddsRatio, s.OddsRatio, 8, 4);

    // Yule's Q = (OR - 1) / (OR + 1), stored over the selection ratio.
    s.YuleQ() = Store(Div(A * D - B * C, A * D + B * C));
    const double Q = s.YuleQ();
    numberText_ = FixedText(Q, 8, 4);
    SignColour(V, yq, Q);
    window_.SetCellText(Grid::rg1, V, yq, numberText_);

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
        s.YuleQZ = 0;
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
    numberText_ = FixedText(s.YuleQProb, 9, 7);
    window_.SetCellText(Grid::rg1, P, yq, numberText_);
    window_.SetRg1CellColour(P, yq, colours::Blue);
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
    numberText_ = FixedText(s.DPrime, 8, 4);
    SignColour(V, cells::rg1::DPrime, s.DPrime);
    window_.SetCellText(Grid::rg1, V, cells::rg1::DPrime, numberText_);

    // r = sqrt(d'^2 / (1/(p q) + d'^2)) with p the base rate (A+C)/N.
    const double p = Store(Div(A + C, s.TotalN));
    const double q = Store(1 - Ext{p});
    const Ext d2 = Ext{s.DPrime} * s.DPrime;
    s.EstimatedR = Store(Sqrt(Div(d2, Div(1, Ext{p} * q) + d2)));
    numberText_ = FixedText(s.EstimatedR, 8, 4);
    SignColour(V, cells::rg1::EstimatedR, s.EstimatedR);
    window_.SetCellText(Grid::rg1, V, cells::rg1::EstimatedR, numberText_);

    s.FalsePositiveRate = Store(Div(B, B + D));
    s.FalseNegativeRate = Store(Div(C, A + C));
    WriteNumber(Grid::rg2, V, cells::rg2::FalsePositiveRate, s.FalsePositiveRate, 8, 4);
    WriteNumber(Grid::rg2, V, cells::rg2::FalseNegativeRate, s.FalseNegativeRate, 8, 4);
}

}  // namespace quorvane
