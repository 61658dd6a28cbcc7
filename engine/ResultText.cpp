/*
 * Turns computed values into the fixed-width cell texts and font colours the window shows, and
 * builds the interval section's one-line captions. ValueText and ProbabilityText handle the grid
 * values: each picks the word or the number and applies the row's colour rule. IntervalText
 * handles the interval values, and its SectionDigits switches to the exponent form when the fixed
 * layout would show too few or too many digits. PrevalenceLine reuses IntervalText for the study's
 * prevalence, and MethodText turns a row's method note into its Method column text.
 */
#include "ResultText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace quorvane {

namespace {

CellText WordCell(std::string_view word) {
    CellText t;
    // The word must fit in the chars buffer; no terminator is written, and size alone carries the
    // length.
    std::memcpy(t.chars.chars.data(), word.data(), word.size());
    t.chars.size = word.size();
    return t;
}

CellText Number(double v, NumberLayout layout, const char* suffix = "") {
    CellText t;
    FixedDigits(t.chars, v, layout.width, layout.decimals);
    // The suffix goes after the padded digits, so it makes the cell longer than the layout's
    // width.
    for (; *suffix != '\0'; ++suffix) t.chars.chars[t.chars.size++] = *suffix;
    return t;
}

// A value of the interval section: the row's fixed layout where that shows
// at least two significant digits and none beyond double precision (about
// 16); otherwise the exponent form with four significant digits, "9.200e-6",
// "-1.635e-198", "1.000e+18", padded to the row's width. Zero stays
// "0.0000": a limit or estimate that is not zero never reads as zero.
void SectionDigits(FixedChars& out, double value, int width, int decimals) {
    // Fewer than two digits below 10^(1 - decimals) (less half a unit of the
    // second, which rounds up to it); more than 16 from 10^(16 - decimals).
    const double magnitude = std::fabs(value);
    const auto power = static_cast<double>(kPowersOfTen[static_cast<std::size_t>(decimals - 1)]);
    const bool tooSmall = value != 0 && magnitude < (1 - 0.5e-2) / power;
    // Neither test holds for NaN, so it would take the fixed path; IntervalText removes NaN and
    // infinities before calling here.
    const bool tooLarge = magnitude >= static_cast<double>(kPowersOfTen[static_cast<std::size_t>(16 - decimals)]);
    if (!tooSmall && !tooLarge) {
        FixedDigits(out, value, width, decimals);
        return;
    }
    std::array<char, 32> text{};
    // %.3e gives four significant digits; 32 chars hold any double in this form, such as
    // "-1.635e-198".
    const int n = std::snprintf(text.data(), text.size(), "%.3e", value);
    std::string_view written(text.data(), static_cast<std::size_t>(std::max(n, 0)));
    // "9.200e-06" to "9.200e-6": no leading zeros and no plus in the exponent
    // of a small value.
    const std::size_t e = written.find('e');
    // If snprintf wrote nothing, find returns npos and e + 1 wraps to 0, so both number and
    // exponent start empty.
    std::string number(written.substr(0, e + 1));
    std::string_view exponent = written.substr(e + 1);
    // The sign is kept, "-" or "+", and only the zeros after it go: "9.200e-06" becomes "9.200e-6"
    // and "1.000e+05" becomes "1.000e+5".
    if (!exponent.empty() && exponent.front() == '-') {
        number += '-';
        exponent.remove_prefix(1);
    } else if (!exponent.empty() && exponent.front() == '+') {
        number += '+';
        exponent.remove_prefix(1);
    }
    while (exponent.size() > 1 && exponent.front() == '0') exponent.remove_prefix(1);
    number += exponent;
    // The text is right-aligned to the row's width; a longer text is written whole, without
    // padding, and runs past the width.
    const std::size_t pad = number.size() < static_cast<std::size_t>(width) ? width - number.size() : 0;
    // out is rebuilt from empty, replacing whatever was in it.
    out.size = 0;
    for (std::size_t i = 0; i < pad; ++i) out.chars[out.size++] = ' ';
    for (const char c : number) out.chars[out.size++] = c;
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
    // A value that is neither a word nor a number gives an empty cell with no colour, so the cell
    // keeps its own.
    if (!value.IsNumber()) return {};
    CellText t = Number(value.number, row.layout, row.suffix);
    switch (row.colour) {
        case ColourRule::Never: break;
        // SignRed makes negatives red and everything else black, zero included.
        case ColourRule::SignRed: t.colour = value.number < 0 ? colours::WarningRed : colours::Black; break;
        case ColourRule::BlackRedInvalid:
            t.colour = colours::Black;
            // Black is set after the text, the same order this row uses for its red "Invalid".
            t.colourAfterText = true;
            break;
    }
    return t;
}

CellText ProbabilityText(const GridRowInfo& row, const Value& probability) {
    // Words get no colour here, unlike the likelihood ratio's word in ValueText.
    if (probability.IsWord()) return WordCell(WordText(probability.word));
    if (!probability.IsNumber()) return {};
    CellText t = Number(probability.number, kProbabilityLayout);
    t.colour = colours::Blue;
    // The colour is always blue; the row's probability rule only decides whether it is set before
    // or after the text.
    t.colourAfterText = row.probability == ProbabilityRule::BlueAfter;
    return t;
}

CellText IntervalText(const IntervalRowInfo& row, double value, bool limit) {
    CellText t;
    t.colour = colours::Black;
    // A limit of a row without an interval is an empty black cell; that row's estimate is still
    // formatted.
    if (limit && !HasInterval(row)) return t;
    if (std::isnan(value)) {
        t.chars = WordCell("n/a").chars;
        return t;
    }
    if (std::isinf(value)) {
        t.chars = WordCell("Infinite").chars;
        return t;
    }
    SectionDigits(t.chars, value, row.width, row.decimals);
    // P-values are blue whatever their sign; for other rows only values below zero are red, so
    // -0.0 stays black.
    t.colour = row.kind == IntervalKind::PValue ? colours::Blue : value < 0 ? colours::WarningRed : colours::Black;
    return t;
}

std::string PrevalenceLine(const IntervalSection& section) {
    constexpr std::size_t kAtPrevalence = IntervalIndex("ppv_at_prevalence");
    // A NotComputed note on the ppv_at_prevalence row means the section has no rows at prevalence,
    // so there is no line.
    if (section.rows[kAtPrevalence].note == MethodNote::NotComputed) return "";
    std::string line = "Predictive values at prevalence: ";
    // Any prevalence other than kStudyPrevalence was given, and PrevalenceText writes it.
    if (section.prevalence != kStudyPrevalence) return line + PrevalenceText(section.prevalence) + " % (given)";
    line += "the study's own";
    constexpr std::size_t kStudy = IntervalIndex("prevalence");
    const IntervalRow& study = section.rows[kStudy];
    // Without a finite study prevalence the line stops at "the study's own", with no number.
    if (study.note == MethodNote::NotComputed || !std::isfinite(study.estimate)) return line;
    const CellText text = IntervalText(kIntervalRows[kStudy], study.estimate, false);
    std::string_view shown = text.View();
    while (!shown.empty() && shown.front() == ' ') shown.remove_prefix(1);
    return line.append(", ").append(shown);
}

std::string StoppedEarlyNote(const TableResult& r) {
    // Counts that were never accepted get no note at all.
    if (!r.CountsAccepted()) return "";
    if (r.outcome == Outcome::EqualCells) {
        return "All four counts are equal: the main grids stop before the probabilities, odds and d\u2032; "
               "this section does not.";
    }
    if (r.outcome == Outcome::Error) {
        return "The main grids stopped early (" + r.message + "); this section stands on its own.";
    }
    return "";
}

std::string MethodText(const IntervalRowInfo& row, MethodNote note) {
    switch (note) {
        // None shows the row's own method; of the other notes, only HalfAdded builds on it.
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
    // Reached only for a note value outside the enumerators; it falls back to the row's method.
    return row.method;
}

CellText ExpectedText(double expected) { return Number(expected, kExpectedLayout); }

std::string MarginText(long double sum, std::string_view decimalSeparator) {
    return GeneralText(sum, decimalSeparator);
}

}  // namespace quorvane
