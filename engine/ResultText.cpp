#include "ResultText.h"

#include <cmath>
#include <cstring>

namespace quorvane {

namespace {

CellText WordCell(std::string_view word) {
    CellText t;
    std::memcpy(t.chars.chars.data(), word.data(), word.size());
    t.chars.size = word.size();
    return t;
}

CellText Number(double v, NumberLayout layout, const char* suffix = "") {
    CellText t;
    FixedDigits(t.chars, v, layout.width, layout.decimals);
    for (; *suffix != '\0'; ++suffix) t.chars.chars[t.chars.size++] = *suffix;
    return t;
}

}  // namespace

CellText ValueText(const GridRowInfo& row, const Value& value) {
    if (value.IsWord()) {
        CellText t = WordCell(WordText(value.word));
        // The likelihood ratio's "Invalid" is red; every other word keeps the
        // colour of the cell's last number.
        if (row.colour == ColourRule::BlackRedInvalid) {
            t.colour = colours::WarningRed;
            t.colourAfterText = true;
        }
        return t;
    }
    if (!value.IsNumber()) return {};
    CellText t = Number(value.number, row.layout, row.suffix);
    switch (row.colour) {
        case ColourRule::Never: break;
        case ColourRule::SignRed: t.colour = value.number < 0 ? colours::WarningRed : colours::Black; break;
        case ColourRule::BlackRedInvalid:
            t.colour = colours::Black;
            t.colourAfterText = true;
            break;
    }
    return t;
}

CellText ProbabilityText(const GridRowInfo& row, const Value& probability) {
    if (probability.IsWord()) return WordCell(WordText(probability.word));
    if (!probability.IsNumber()) return {};
    CellText t = Number(probability.number, kProbabilityLayout);
    t.colour = colours::Blue;
    t.colourAfterText = row.probability == ProbabilityRule::BlueAfter;
    return t;
}

CellText IntervalText(const IntervalRowInfo& row, double value, bool limit) {
    CellText t;
    t.colour = colours::Black;
    if (limit && !HasInterval(row)) return t;
    if (std::isnan(value)) {
        t.chars = WordCell("n/a").chars;
        return t;
    }
    if (std::isinf(value)) {
        t.chars = WordCell("Infinite").chars;
        return t;
    }
    FixedDigits(t.chars, value, row.width, row.decimals);
    t.colour = row.kind == IntervalKind::PValue ? colours::Blue : value < 0 ? colours::WarningRed : colours::Black;
    return t;
}

std::string PrevalenceLine(const IntervalSection& section) {
    constexpr std::size_t kAtPrevalence = IntervalIndex("ppv_at_prevalence");
    if (section.rows[kAtPrevalence].note == MethodNote::NotComputed) return "";
    std::string line = "Predictive values at prevalence: ";
    if (section.prevalence != kStudyPrevalence) return line + PrevalenceText(section.prevalence) + " % (given)";
    line += "the study's own";
    constexpr std::size_t kStudy = IntervalIndex("prevalence");
    const IntervalRow& study = section.rows[kStudy];
    if (study.note == MethodNote::NotComputed || !std::isfinite(study.estimate)) return line;
    const CellText text = IntervalText(kIntervalRows[kStudy], study.estimate, false);
    std::string_view shown = text.View();
    while (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
    return line.append(", ").append(shown);
}

std::string MethodText(const IntervalRowInfo& row, MethodNote note) {
    switch (note) {
        case MethodNote::None: return row.method;
        case MethodNote::HalfAdded: return std::string(row.method) + ", 0.5 added";
        case MethodNote::NeedsWholeCounts: return "needs whole counts";
        case MethodNote::TooLarge: return "N above 2147483647";
        case MethodNote::PairTooLarge: return "B + C above 2147483647";
        case MethodNote::CountTooLarge: return "n above 2147483647";
        case MethodNote::EvaluationFailed: return "the evaluation failed";
        case MethodNote::ClopperPearson: return ProportionMethodText(ProportionMethod::ClopperPearson);
        case MethodNote::IncludesInfinity: return "Altman; interval includes infinity";
        case MethodNote::NotComputed: return "not computed";
        case MethodNote::AdjustedLogit: return "adjusted logit (a count is 0)";
    }
    return row.method;
}

CellText ExpectedText(double expected) { return Number(expected, kExpectedLayout); }

std::string MarginText(long double sum, std::string_view decimalSeparator) {
    return GeneralText(sum, decimalSeparator);
}

}  // namespace quorvane
