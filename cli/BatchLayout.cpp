/*
 * Turns a CSV batch's header into an input layout, picks the output columns and spreads each data
 * row into counts and passed fields. ReadLayout runs once on the header: trimmed single letters A
 * to D become the four count columns. Every other name is passed through and must be unique
 * ignoring case and unlike any output name. ChooseColumns then resolves the requested names
 * against those passed names and the data columns, and FillRow uses the layout for every row.
 */
#include "BatchLayout.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace quorvane::cli {

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char keeps bytes above 127 from reaching std::tolower as negative
    // values.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::vector<std::string> SplitColumnList(std::string_view list) {
    // Starting with one empty name, an empty list gives one empty name and "a,,b" gives three with
    // an empty middle one; blanks are kept.
    std::vector<std::string> names(1);
    for (const char c : list) {
        if (c == ',') {
            names.emplace_back();
        } else {
            names.back() += c;
        }
    }
    return names;
}

namespace {

// The parts one after the other (one allocation, not one per +).
std::string Concat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (const std::string_view p : parts) out += p;
    return out;
}

std::string Trim(const std::string& s) {
    // Strips spaces and tabs from both ends; an all-blank name gives empty, and " A\t" gives "A".
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

}  // namespace

std::optional<InputLayout> ReadLayout(const std::vector<std::string>& names, std::string& error) {
    InputLayout layout;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string n = Trim(names[i]);
        // Only exactly one upper-case letter A to D is a count; "a" gives 32 and "AB" gives -1, so
        // both are passed through.
        const int letter = n.size() == 1 ? n[0] - 'A' : -1;
        if (letter >= 0 && letter < 4) {
            // R and Python would read different columns as this count.
            if (layout.countColumn[static_cast<std::size_t>(letter)] >= 0) {
                error =
                    Concat({"line 1: the header names column ",
                            std::string_view("ABCD").substr(static_cast<std::size_t>(letter), 1),
                            " twice"});
                return std::nullopt;
            }
            layout.countColumn[static_cast<std::size_t>(letter)] = static_cast<int>(i);
        } else {
            layout.passColumns.push_back(i);
            layout.passNames.push_back(names[i]);
        }
    }
    for (std::size_t k = 0; k < 4; ++k) {
        // The first missing letter in ABCD order is the one reported.
        if (layout.countColumn[k] < 0) {
            error = Concat({"line 1: the header has no column ",
                            std::string_view("ABCD").substr(k, 1), " (it needs A, B, C and D)"});
            return std::nullopt;
        }
    }
    const std::vector<std::string>& pass = layout.passNames;
    // Each passed name is compared, ignoring case, with every earlier one; "(ignoring case)" is
    // added only when the two spellings differ.
    for (std::size_t k = 0; k < pass.size(); ++k) {
        const std::string lower = Lower(pass[k]);
        for (std::size_t j = 0; j < k; ++j) {
            if (Lower(pass[j]) == lower) {
                error = Concat({"line 1: the header names column \"", pass[k], "\" twice",
                                pass[j] == pass[k] ? "" : " (ignoring case)"});
                return std::nullopt;
            }
        }
        // Passed names share the output header with the data columns, so a clash with any of them,
        // ignoring case, is refused.
        for (const Column& c : DataColumns()) {
            if (Lower(c.name) == lower) {
                error = Concat({"line 1: the input's column \"", pass[k],
                                "\" has the name of an output column (\"", c.name,
                                "\"); rename it, since output names are unique ignoring case"});
                return std::nullopt;
            }
        }
    }
    layout.inputColumns = names.size();
    return layout;
}

std::optional<std::vector<Column>> ChooseColumns(const ColumnChoice& choice,
                                                 const std::vector<std::string>& passNames,
                                                 std::string& error) {
    std::vector<Column> chosen;
    const std::vector<Column>& data = DataColumns();
    // Without a name list, every passed column comes first in input order, then the data columns;
    // a batch drops the exact odds ratio columns unless exactOr is set.
    if (!choice.names) {
        for (std::size_t i = 0; i < passNames.size(); ++i) {
            chosen.push_back({passNames[i], ColumnKind::Passed, static_cast<std::uint32_t>(i)});
        }
        for (const Column& c : data) {
            if (!choice.batch || choice.exactOr || !IsExactOddsRatioColumn(c)) chosen.push_back(c);
        }
        return chosen;
    }
    const std::vector<std::string>& names = *choice.names;
    // Duplicates are checked ignoring case, but the lookups below match exactly, case included.
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::string& name = names[k];
        for (std::size_t j = 0; j < k; ++j) {
            if (Lower(names[j]) == Lower(name)) {
                error = Concat({"--columns names \"", name, "\" twice",
                                names[j] == name ? "" : " (ignoring case)"});
                return std::nullopt;
            }
        }
        // A passed name takes priority over a data column of the same name; its index is its
        // position among the passed columns.
        const auto pass = std::find(passNames.begin(), passNames.end(), name);
        if (pass != passNames.end()) {
            chosen.push_back(
                {name, ColumnKind::Passed, static_cast<std::uint32_t>(pass - passNames.begin())});
            continue;
        }
        // An older name of a shared statistic finds its column, written under
        // the name the script asked for.
        std::string_view key = name;
        // The last alias whose older name matches wins.
        for (const KeyAlias& alias : kKeyAliases) {
            if (alias.older == name) key = alias.key;
        }
        const auto it =
            std::find_if(data.begin(), data.end(), [&](const Column& c) { return c.name == key; });
        // The error lists every valid name, the passed ones first.
        if (it == data.end()) {
            std::string valid;
            const auto list = [&valid](const std::string& n) {
                if (!valid.empty()) valid += ", ";
                valid += n;
            };
            for (const std::string& n : passNames) list(n);
            for (const Column& c : data) list(c.name);
            error = Concat({"unknown column \"", name, "\"; the columns are: ", valid});
            return std::nullopt;
        }
        if (choice.batch && !choice.exactOr && IsExactOddsRatioColumn(*it)) {
            error = Concat({"the column \"", name,
                            "\" needs --exact-or (the conditional odds ratio costs far more than "
                            "the rest, so a batch "
                            "computes it only when asked)"});
            return std::nullopt;
        }
        chosen.push_back(*it);
        chosen.back().name = name;
    }
    return chosen;
}

// Reuses row and swaps strings out of fields, so fields is left holding the row's earlier strings.
// The counts are taken only when the record has no problem. Passed fields are taken whenever
// present, so a short row still passes what it has.
void FillRow(InputRow& row, std::vector<std::string>& fields, CsvReader::Status status, long line,
             const InputLayout& layout) {
    row.line = line;
    row.problem.clear();
    row.passed.resize(layout.passColumns.size());
    // An unclosed quote takes no fields: the passed fields are emptied and the counts are left as
    // they were.
    if (status == CsvReader::Status::UnbalancedQuote) {
        row.problem = "line " + std::to_string(line) +
                      ": a quoted field is not closed before the end of the input";
        for (std::string& p : row.passed) p.clear();
        return;
    }
    if (status == CsvReader::Status::TooLong) {
        row.problem =
            "line " + std::to_string(line) + ": the row is longer than 1 MB and was skipped";
    } else if (fields.size() != layout.inputColumns) {
        row.problem = "line " + std::to_string(line) + ": " + std::to_string(fields.size()) +
                      " fields where the header has " + std::to_string(layout.inputColumns);
    }
    if (row.problem.empty()) {
        for (std::size_t k = 0; k < 4; ++k)
            row.counts[k].swap(fields[static_cast<std::size_t>(layout.countColumn[k])]);
    }
    // Passed columns beyond the row's last field come out empty; with passColumns {4, 5} and 5
    // fields, field 4 is taken and the second is cleared.
    for (std::size_t i = 0; i < layout.passColumns.size(); ++i) {
        const std::size_t col = layout.passColumns[i];
        if (col < fields.size()) {
            row.passed[i].swap(fields[col]);
        } else {
            row.passed[i].clear();
        }
    }
}

}  // namespace quorvane::cli
