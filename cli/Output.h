#pragma once

#include <string>
#include <vector>

#include "Columns.h"
#include "engine/TableResult.h"

namespace quorvane::cli {

// The whole result as aligned text, in the window's order, with the
// window's texts; the interval section at its level.
std::string TextReport(const TableResult& r);

// What a batch adds to a row's JSON: its passed-through columns (name and
// value, in input order), and the reason when the row could not be read at
// all (its outcome is then "unreadable", its input null).
struct JsonRowExtras {
    const std::vector<std::string>* columnNames = nullptr;
    const std::vector<std::string>* columnValues = nullptr;
    std::string_view unreadable;
    // The level and proportion method the section is computed with (stated
    // even where a refusal left no section).
    IntervalOptions intervals;
};

// The result as one JSON object (no line break): the input, the counts as
// read, the outcome with its message and stage, the margins and expected
// frequencies as the window shows them, every statistic by its key (its
// value to double precision, its word, the window's text, and its
// probability both ways), the warnings, the level and proportion method, and
// the interval section (without the rows left uncomputed).
std::string JsonReport(const TableResult& r, const IntervalOptions& intervals);
void AppendJsonReport(std::string& out, const TableResult& r, const JsonRowExtras& extras = {});

// The output formats, each with one writer (AppendRow): aligned text of one
// table, a JSON object of every statistic (one line per row in a batch), a
// flat JSON object of the chosen columns, CSV and TSV rows.
enum class OutputFormat : std::uint8_t { Text, JsonReport, JsonColumns, Csv, Tsv };

// The format the options ask for.
OutputFormat FormatOf(bool json, bool tsv, bool columns, bool batch);
// Whether a batch in this format starts with a header line of column names.
inline bool WritesHeader(OutputFormat f) { return f == OutputFormat::Csv || f == OutputFormat::Tsv; }
// Whether a JSON writer writes it (a NUL is escaped there, not replaced).
inline bool IsJson(OutputFormat f) { return f == OutputFormat::JsonReport || f == OutputFormat::JsonColumns; }
// Whether the rows' columns are those chosen (else the whole result is written).
inline bool WritesColumns(OutputFormat f) { return f != OutputFormat::Text && f != OutputFormat::JsonReport; }
// The field separator of CSV and TSV.
inline char SeparatorOf(OutputFormat f) { return f == OutputFormat::Tsv ? '\t' : ','; }

// One row (or one table) in `format`, ending with a line feed.
void AppendRow(OutputFormat format, std::string& out, const std::vector<Column>& columns, const RowData& row,
               const JsonRowExtras& extras);

}  // namespace quorvane::cli
