#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Colours.h"
#include "GridRows.h"
#include "Intervals.h"
#include "NumberFormat.h"
#include "TableResult.h"

namespace quorvane {

// The one formatter of results: the text the window shows for a value (a
// number in its row's layout, or the word), and the font colour the row's
// colour rule sets with it. The window, the report and the command line's
// text output all take their texts from here.

struct CellText {
    FixedChars chars;
    std::optional<Colour> colour;  // none: the cell keeps its colour
    bool colourAfterText = false;  // the colour is set after the text (else before)

    std::string_view View() const { return chars.View(); }
    std::string String() const { return std::string(chars.View()); }
};

// The value column of a grid row; empty for a value not computed.
CellText ValueText(const GridRowInfo& row, const Value& value);
// The probability column of a grid row.
CellText ProbabilityText(const GridRowInfo& row, const Value& probability);
// A value of the interval section: the estimate, or a limit. A row without an
// interval shows no limits; otherwise NaN is "n/a" and an infinity
// "Infinite". P-values are blue, numbers below zero red, the rest black.
CellText IntervalText(const IntervalRowInfo& row, double value, bool limit);
// The Method column of an interval row.
std::string MethodText(const IntervalRowInfo& row, MethodNote note);
// The prevalence the section's rows at prevalence were worked out for:
// "Predictive values at prevalence: 10 % (given)" or "...: the study's own,
// 0.4333"; "" when the section has none of those rows.
std::string PrevalenceLine(const IntervalSection& section);
// One line for the interval section when the window's computation of the
// same counts stopped before its end (the section never stops): "All four
// counts are equal: ..." or "The main grids stopped early (Floating point
// overflow); ..."; "" when it completed or the counts were not accepted.
std::string StoppedEarlyNote(const TableResult& r);
// An expected frequency, FixedText(9, 4).
CellText ExpectedText(double expected);
// A margin or N: the general number text with the locale's decimal separator.
std::string MarginText(long double sum, std::string_view decimalSeparator);

}  // namespace quorvane
