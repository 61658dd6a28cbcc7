#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Columns.h"
#include "CsvReader.h"

namespace quorvane::cli {

// What a batch makes of its input's header and records, whoever runs it
// (the command line, the web page): where the counts are, which columns
// pass through, which columns are written, and each record as a row.
// Messages are returned without the program's name.

std::string Lower(std::string_view s);

// The names of a --columns list, "id,kappa,fisher_p" (separated by commas,
// kept as written).
std::vector<std::string> SplitColumnList(std::string_view list);

// The header: the columns A, B, C and D (each once) and the others, passed
// through in front of the output.
struct InputLayout {
    std::array<int, 4> countColumn{-1, -1, -1, -1};
    std::vector<std::size_t> passColumns;  // their places in a record
    std::vector<std::string> passNames;
    std::size_t inputColumns = 0;
};

// Refused (with the reason in `error`, "line 1: ...") when a count column is
// missing or named twice, when two columns share a name ignoring case, and
// when a column is named like an output column: names are unique ignoring
// case, as SQLite, spreadsheets and R on some systems read them.
std::optional<InputLayout> ReadLayout(const std::vector<std::string>& names, std::string& error);

// The output columns: the passed ones and every data column, or those
// `names` lists (--columns). A batch writes the conditional odds ratio only
// when asked to compute it (`exactOr`).
struct ColumnChoice {
    std::optional<std::vector<std::string>> names;
    bool batch = true;
    bool exactOr = false;
};
std::optional<std::vector<Column>> ChooseColumns(const ColumnChoice& choice,
                                                 const std::vector<std::string>& passNames,
                                                 std::string& error);

// One record as a row to compute: the counts and the passed fields, or the
// reason it cannot be computed (a quote left open, a record over the
// limit, a field count other than the header's).
struct InputRow {
    long line = 0;
    std::vector<std::string> passed;
    std::array<std::string, 4> counts;
    std::string problem;
};
// `fields` is taken apart (its strings swapped into the row).
void FillRow(InputRow& row, std::vector<std::string>& fields, CsvReader::Status status, long line,
             const InputLayout& layout);

}  // namespace quorvane::cli
