#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/TableResult.h"

namespace quorvane::cli {

// The data columns of the command line's CSV, TSV and flat JSON output. Each
// statistic's column is the statistic its name says, to double precision;
// where the window shows a word the number is empty and the word stands in
// the row's `<key>_word` column; a statistic that was not computed (the
// equal-cells gate, a refusal, a fault before it) is empty. Names come from
// the tables of grid and interval rows and are unique even ignoring case.

enum class ColumnKind : std::uint8_t {
    Passed,          // a column of the input passed through; index: its position among them
    Given,           // count A to D as given (index 0 to 3)
    Outcome,         // complete, equal_cells, refused, error or unreadable
    Message,         // the warning or error, or why a row could not be read
    Stage,           // where the computation stopped ("done" when complete)
    Margin,          // A+B, C+D, A+C, B+D, N (index 0 to 4)
    Expected,        // expected frequency of A to D (index 0 to 3)
    ZeroCells,       // the zero counts, as "A C"
    ExpectedBelow3,  // true when an expected frequency is below 3
    Value,           // a grid statistic (index: its row in kGridRows)
    Word,            // the word a grid statistic shows instead of a number
    Probability,     // its probability: the accurate upper chi-square tail, or two-sided normal
    Estimate,        // an interval row's estimate (index: its row in kIntervalRows)
    Lower,
    Upper,
    EstimateWord,    // "n/a" or "Infinite" where the interval row shows a word
    HalfAdded,       // true when 0.5 was added to every count for the ratio intervals
};

struct Column {
    std::string name;
    ColumnKind kind;
    std::uint32_t index = 0;
};

// Whether a column shows an interval row (its estimate, a limit or its word).
inline bool IsIntervalRowColumn(ColumnKind kind) {
    return kind == ColumnKind::Estimate || kind == ColumnKind::Lower || kind == ColumnKind::Upper ||
           kind == ColumnKind::EstimateWord;
}

// Whether a column shows one of the conditional odds ratio rows, which cost
// far more than the rest: a batch computes them only when asked (--exact-or).
inline bool IsExactOddsRatioColumn(const Column& c) {
    return IsIntervalRowColumn(c.kind) && kIntervalRows[c.index].kind == IntervalKind::ExactRatio;
}

// Every data column, in output order (the passed columns come first and are
// not in this list).
const std::vector<Column>& DataColumns();

// What computing a row needs for these columns: the interval section only
// for its columns, the exact tests only for theirs, the accurate values only
// for probabilities and d'.
ComputeOptions Needs(const std::vector<Column>& columns);

// One row to write: the computed result, or the reason it could not be read.
struct RowData {
    const std::vector<std::string>* passed = nullptr;
    const TableResult* result = nullptr;
    std::string_view unreadable;  // not empty: the row could not be read
};

// Appends a CSV or TSV record (the fields and a line feed).
void AppendCsvRow(std::string& out, const std::vector<Column>& columns, const RowData& row, char separator);
// Appends a flat JSON object: each column by its name, numbers as numbers
// (null when empty), words and texts as strings (null when empty), flags as
// booleans.
void AppendJsonRow(std::string& out, const std::vector<Column>& columns, const RowData& row);

}  // namespace quorvane::cli
