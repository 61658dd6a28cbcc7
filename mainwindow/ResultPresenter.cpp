#include "ResultPresenter.h"

#include <cmath>

#include "engine/ResultText.h"

namespace quorvane {

namespace {

constexpr Entry kCountEntries[] = {Entry::CountA, Entry::CountB, Entry::CountC, Entry::CountD};
constexpr Entry kMarginEntries[] = {Entry::MarginAC, Entry::MarginBD, Entry::MarginAB, Entry::MarginCD, Entry::TotalN};
constexpr Entry kExpectedEntries[] = {Entry::ExpectedA, Entry::ExpectedB, Entry::ExpectedC, Entry::ExpectedD};

// The zero-cell label names the last zero count in the order A, B, C, D.
constexpr const char* kZeroCaptions[] = {" !! WARNING !! Cell A = 0 ", " !! WARNING !!  Cell B = 0 ",
                                         " !! WARNING !!  Cell C = 0 ", " !! WARNING !!  Cell D = 0 "};

constexpr std::size_t kPearson = GridIndex("pearson_chi_square");
constexpr std::size_t kLikelihoodRatio = GridIndex("likelihood_ratio");
constexpr std::size_t kPhi = GridIndex("phi");
constexpr std::size_t kYuleQ = GridIndex("yule_q");

// Writes a cell, its colour before or after the text as the rule says.
void Write(WindowOps& window, Grid grid, int column, int row, const CellText& t) {
    const bool colour = t.colour && grid == Grid::Coefficients;  // only coefficientGrid is ever coloured
    if (colour && !t.colourAfterText) window.SetCoefficientCellColour(column, row, *t.colour);
    window.SetCellText(grid, column, row, t.View());
    if (colour && t.colourAfterText) window.SetCoefficientCellColour(column, row, *t.colour);
}

}  // namespace

ResultPresenter::ResultPresenter(WindowOps& window, std::string decimalSeparator)
    : window_(window), decimalSeparator_(std::move(decimalSeparator)) {}

std::string ResultPresenter::ComputeClick() {
    const TableResult r = ComputeTable(
        [this](int cell) { return window_.EntryText(kCountEntries[static_cast<std::size_t>(cell)]); }, options_);
    countsAccepted_ = r.CountsAccepted();
    stoppedNote_ = StoppedEarlyNote(r);
    if (countsAccepted_) lastAccepted_ = r.counts;
    Keep(r);

    intervals_.reset();
    window_.ClearIntervals();
    window_.SetLabelVisible(Label::ExpectedLowWarning, false);
    if (r.outcome == Outcome::Refused && r.stage == Stage::EntryCheck) {
        Warn(r);
        return {};
    }
    if (r.marginsShown) {
        ShowMargins(r);
    } else {
        // Counts that could not be read (1e400) have no margins: the entries
        // must not keep an earlier table's.
        for (const Entry e : kMarginEntries) window_.SetEntryText(e, "");
    }
    if (r.outcome == Outcome::Refused) {
        Warn(r);
        return {};
    }
    if (r.CountsAccepted()) {
        if (r.intervals) {
            intervals_ = std::make_shared<const IntervalSection>(*r.intervals);
            window_.ShowIntervals(intervals_);
        }
        // Every result on screen must belong to the counts just read: a
        // computation that stops at the equal-cells gate or at an arithmetic
        // fault would otherwise leave an earlier table's results beside the
        // new one. Colours are kept.
        window_.ClearResults();
        window_.SetLabelVisible(Label::ZeroCellWarning, false);
        ShowStatistics(r);
    }
    return r.outcome == Outcome::Error ? r.message : std::string();
}

std::shared_ptr<const IntervalSection> ResultPresenter::RecomputeIntervals() {
    if (!lastAccepted_ || !options_.intervals) return nullptr;
    const std::array<double, 4>& c = *lastAccepted_;
    auto section = std::make_shared<IntervalSection>();
    ComputeIntervals(*section, c[0], c[1], c[2], c[3], options_.interval);
    if (countsAccepted_) {
        intervals_ = section;
        window_.ShowIntervals(intervals_);
    }
    return section;
}

void ResultPresenter::Warn(const TableResult& r) {
    // Abort closes the window; anything else puts the focus in the entry.
    if (window_.Warning(r.message) == WarningAnswer::Abort) {
        window_.CloseMainWindow();
    } else {
        window_.FocusEntry(kCountEntries[static_cast<std::size_t>(r.refusedCell)]);
    }
}

void ResultPresenter::ShowMargins(const TableResult& r) {
    for (std::size_t i = 0; i < 5; ++i) window_.SetEntryText(kMarginEntries[i], MarginText(r.margins[i], decimalSeparator_));
}

bool ResultPresenter::Show(const TableResult& r, std::size_t row) {
    const Value& v = r[row].shown;
    if (!v.Computed()) return false;
    const GridRowInfo& info = kGridRows[row];
    Write(window_, info.grid, kValueColumn, info.row, ValueText(info, v));
    return true;
}

bool ResultPresenter::ShowProbability(const TableResult& r, std::size_t row) {
    const Value& v = r[row].shownProbability;
    if (!v.Computed()) return false;
    const GridRowInfo& info = kGridRows[row];
    Write(window_, info.grid, kProbabilityColumn, info.row, ProbabilityText(info, v));
    return true;
}

// Stage by stage, as far as the computation got.
void ResultPresenter::ShowStatistics(const TableResult& r) {
    const WorkingValues& w = r.working;
    if (!r.Completed(Stage::ExpectedFrequencies)) return;
    window_.SetLabelVisible(Label::Instruction, false);
    for (std::size_t i = 0; i < 4; ++i) window_.SetEntryText(kExpectedEntries[i], ExpectedText(w.expected[i]).View());

    if (!Show(r, kPearson)) return;
    window_.SetLabelVisible(Label::ZeroCellWarning, false);
    for (std::size_t i = 0; i < 4; ++i) {
        if (r.zeroCells[i]) {
            window_.SetZeroCellWarningText(kZeroCaptions[i]);
            window_.SetLabelVisible(Label::ZeroCellWarning, true);
        }
    }
    if (!Show(r, kLikelihoodRatio)) return;
    if (!ShowStage<Stage::ClassificationRates>(r) || !ShowStage<Stage::Coefficients>(r)) return;
    if (!r.Completed(Stage::ExpectedLowCheck)) return;
    if (*w.expectedLow) window_.SetLabelVisible(Label::ExpectedLowWarning, true);
    if (!r.Completed(Stage::EqualCellsGate)) return;

    // Evaluating a tail probability makes the report worth generating. The
    // likelihood ratio's statistic is the record's as it stands: an earlier
    // table's when this one's is "Invalid" (it is evaluated, not shown).
    const auto reportIfEvaluated = [this](double statistic) {
        if (TailEvaluated(statistic)) window_.EnableReport();
    };
    reportIfEvaluated(r[kPearson].shown.number);
    ShowProbability(r, kPearson);
    reportIfEvaluated(stats_.Kept(kLikelihoodRatio));
    ShowProbability(r, kLikelihoodRatio);
    reportIfEvaluated(w.phiChiSq);
    ShowProbability(r, kPhi);

    if (!ShowStage<Stage::OddsAndYuleQ>(r) || !ShowProbability(r, kYuleQ)) return;
    ShowStage<Stage::DetectionIndex>(r);
}

// The rows of a stage in the order the window writes them, as far as the
// computation worked them out; whether it worked out all.
template <Stage S>
bool ResultPresenter::ShowStage(const TableResult& r) {
    for (const std::size_t row : StageRows<S>()) {
        if (!Show(r, row)) return false;
    }
    return true;
}

// The record: every value this computation stored, the rest as it was.
void ResultPresenter::Keep(const TableResult& r) {
    TableStats& s = stats_;
    const auto keep = [](double& field, double v) {
        if (!std::isnan(v)) field = v;
    };
    const WorkingValues& w = r.working;

    keep(s.CellA, r.counts[0]);
    keep(s.CellB, r.counts[1]);
    keep(s.CellC, r.counts[2]);
    keep(s.CellD, r.counts[3]);
    keep(s.RowTotal1, w.rowTotal1);
    keep(s.RowTotal2, w.rowTotal2);
    keep(s.ColTotal1, w.colTotal1);
    keep(s.ColTotal2, w.colTotal2);
    keep(s.TotalN, w.n);
    keep(s.ExpectedA, w.expected[0]);
    keep(s.ExpectedB, w.expected[1]);
    keep(s.ExpectedC, w.expected[2]);
    keep(s.ExpectedD, w.expected[3]);
    if (w.likelihoodRatioInvalid) s.LrInvalid = *w.likelihoodRatioInvalid ? 1 : 0;
    if (w.expectedLow) s.ExpectedLow = *w.expectedLow ? 1 : 0;

    // Every number shown; "Infinite" and "No Odds" as -1; "Invalid" not at all.
    const auto keptValue = [&r](std::size_t row) {
        const Value& v = r[row].shown;
        if (v.IsNumber()) return v.number;
        if (v.IsWord() && (v.word == Word::Infinite || v.word == Word::NoOdds)) return -1.0;
        return kNotComputed;
    };
    keep(s.kept[kYuleQ], keptValue(GridIndex("selection_ratio")));  // the field Q shares
    for (std::size_t row = 0; row < kGridRows.size(); ++row) keep(s.kept[row], keptValue(row));

    keep(s.SelectionComplement, w.selectionComplement);
    keep(s.ChanceAccuracy, w.chanceAccuracy);
    keep(s.PropA, w.propA);
    keep(s.PropRow1, w.propRow1);
    keep(s.PropCol1, w.propCol1);
    keep(s.PropRow2, w.propRow2);
    keep(s.PropCol2, w.propCol2);
    keep(s.BennettMean, w.bennettMean);
    keep(s.PhiChiSq, w.phiChiSq);
    // The last tail evaluated is phi's.
    if (r[kPhi].shownProbability.IsNumber()) s.TailProb = r[kPhi].shownProbability.number;
    keep(s.YuleQStdErr, w.yuleQStdErr);
    keep(s.YuleQZ, w.yuleQZ);
    if (r[kYuleQ].shownProbability.IsNumber()) s.YuleQProb = r[kYuleQ].shownProbability.number;
    keep(s.FalseAlarmProp, w.falseAlarmProp);
    keep(s.ZFalseAlarm, w.zFalseAlarm);
    keep(s.HitProp, w.hitProp);
    keep(s.ZHit, w.zHit);
}

}  // namespace quorvane
