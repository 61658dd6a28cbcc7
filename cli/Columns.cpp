/*
 * Turns computed table results into output records. The full list of data columns is built once
 * and cached. A caller picks a subset, and Needs turns that subset into computation options, so
 * work that no chosen column shows is skipped. AppendCsvRow and AppendJsonRow then write each row.
 * Both go through FieldOf, which maps one column of one row to a typed Field (empty, number, text
 * or flag), so CSV and JSON share one rule for which cells are empty. CSV fields are gathered in a
 * stack buffer and appended to the output in blocks, while JSON is written straight through
 * JsonObject.
 */
#include "Columns.h"

#include <cmath>
#include <cstring>

#include "CsvReader.h"
#include "Json.h"
#include "Numbers.h"

namespace quorvane::cli {

namespace {

constexpr const char* kCellLetters[] = {"A", "B", "C", "D"};
constexpr const char* kExpectedNames[] = {"expected_a", "expected_b", "expected_c", "expected_d"};

// The list's order is the output order. `index` means something different per kind: a cell from 0
// to 3, a margin's position, or a row of kGridRows or kIntervalRows, and FieldOf and Needs read it
// back that way. For a key in kSharedKeys, the grid row supplies the value and word columns and
// the interval row adds only `_lower` and `_upper`, so that statistic gets one value column and
// one word column.
std::vector<Column> MakeDataColumns() {
    std::vector<Column> c;
    const auto add = [&c](std::string name, ColumnKind kind, std::size_t index = 0) {
        c.push_back({std::move(name), kind, static_cast<std::uint32_t>(index)});
    };
    for (std::size_t i = 0; i < 4; ++i) add(kCellLetters[i], ColumnKind::Given, i);
    add("outcome", ColumnKind::Outcome);
    add("message", ColumnKind::Message);
    add("stage", ColumnKind::Stage);
    for (const MarginInfo& m : kMargins) add(m.key, ColumnKind::Margin, m.index);
    for (std::size_t i = 0; i < 4; ++i) add(kExpectedNames[i], ColumnKind::Expected, i);
    add("zero_cells", ColumnKind::ZeroCells);
    add("expected_below_3", ColumnKind::ExpectedBelow3);
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const GridRowInfo& g = kGridRows[i];
        add(g.key, ColumnKind::Value, i);
        // A shared statistic keeps the interval row's word column.
        if (g.canBeWord || IsSharedKey(g.key)) add(std::string(g.key) + "_word", ColumnKind::Word, i);
        if (g.probability != ProbabilityRule::None) add(std::string(g.key) + "_p", ColumnKind::Probability, i);
    }
    for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
        const IntervalRowInfo& info = kIntervalRows[i];
        // A statistic shared with a grid (kSharedKeys) has the grid's value
        // and word columns; its interval row adds only its limits.
        const bool own = !IsSharedKey(info.key);
        if (own) add(info.key, ColumnKind::Estimate, i);
        if (HasInterval(info)) {
            add(std::string(info.key) + "_lower", ColumnKind::Lower, i);
            add(std::string(info.key) + "_upper", ColumnKind::Upper, i);
        }
        if (own) add(std::string(info.key) + "_word", ColumnKind::EstimateWord, i);
    }
    add("ratio_half_added", ColumnKind::HalfAdded);
    return c;
}

// Whether a column needs the interval section: a row's column, or the flag
// of the ratio rows' added half.
bool NeedsIntervalSection(ColumnKind kind) {
    // HalfAdded is in this list but not in IsIntervalRowColumn, so it turns the interval section
    // on without asking for any interval row.
    return kind == ColumnKind::Estimate || kind == ColumnKind::Lower || kind == ColumnKind::Upper ||
           kind == ColumnKind::EstimateWord || kind == ColumnKind::HalfAdded;
}

// A column's value for one row, whatever the format: a number (NaN for
// empty), a text, or a flag.
struct Field {
    enum class Type : std::uint8_t { Empty, Number, Text, Flag };
    Type type = Type::Empty;
    double number = 0;
    std::string_view text;
    bool flag = false;
};

// NaN and both infinities become an empty field, which is written as nothing in CSV and as null in
// JSON.
Field Number(double v) {
    if (!std::isfinite(v)) return {};
    return {Field::Type::Number, v, {}, false};
}
// An empty text becomes an empty field (null in JSON); Verbatim keeps the empty string instead,
// giving "".
Field Text(std::string_view s) {
    if (s.empty()) return {};
    return {Field::Type::Text, 0, s, false};
}
Field Flag(bool b) { return {Field::Type::Flag, 0, {}, b}; }
// A text kept as it is, even when empty (an input's own field).
Field Verbatim(std::string_view s) { return {Field::Type::Text, 0, s, false}; }

// The zero counts as "A C" (at most 7 characters).
std::string_view ZeroCellsText(const TableResult& r, char (&buf)[8]) {
    // Writes the zero cells' letters with one space between them. With A and C zero, n goes 1
    // ('A'), 2 (' '), 3 ('C'), and the view is "A C". All four zero gives 7 characters, so the
    // 8-byte buffer cannot overflow. The view points into the caller's scratch, and each caller
    // uses it before the next FieldOf call overwrites it.
    std::size_t n = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!r.zeroCells[i]) continue;
        if (n > 0) buf[n++] = ' ';
        buf[n++] = kCellLetters[i][0];
    }
    return {buf, n};
}

// Passed columns are answered before the unreadable check, so an unreadable row still carries its
// own fields. Every other column of such a row is empty except outcome and message. `row.result`
// is dereferenced only for a readable row, so it must be set for one.
[[gnu::always_inline]] inline Field FieldOf(const Column& c, const RowData& row, char (&scratch)[8]) {
    if (c.kind == ColumnKind::Passed) return Verbatim((*row.passed)[c.index]);
    if (!row.unreadable.empty()) {
        if (c.kind == ColumnKind::Outcome) return Text("unreadable");
        if (c.kind == ColumnKind::Message) return Text(row.unreadable);
        return {};
    }
    const TableResult& r = *row.result;
    switch (c.kind) {
        case ColumnKind::Passed: return {};
        case ColumnKind::Given: return Verbatim(r.input[c.index]);
        case ColumnKind::Outcome: return Text(OutcomeName(r.outcome));
        case ColumnKind::Message: return Text(r.message);
        case ColumnKind::Stage: return Text(StageName(r.stage));
        case ColumnKind::Margin: {
            const WorkingValues& w = r.working;
            // (In the order of TableResult::margins, which kMargins' index is.)
            const double margins[] = {w.colTotal1, w.colTotal2, w.rowTotal1, w.rowTotal2, w.n};
            return Number(margins[c.index]);
        }
        case ColumnKind::Expected: return Number(r.working.expected[c.index]);
        case ColumnKind::ZeroCells:
            // This is built directly rather than through Text(). Accepted counts with no zero cell
            // give an empty text, written as "" in JSON, while counts that were not accepted give
            // null.
            return r.CountsAccepted() ? Field{Field::Type::Text, 0, ZeroCellsText(r, scratch), false} : Field{};
        case ColumnKind::ExpectedBelow3: return r.expectedBelow3 ? Flag(*r.expectedBelow3) : Field{};
        case ColumnKind::Value: return Number(r.statistics[c.index].value);
        case ColumnKind::Word: return Text(WordText(DataWord(r, c.index)));
        case ColumnKind::Probability: return Number(r.statistics[c.index].probability);
        // All four interval kinds are empty when the result holds no interval section; Needs asks
        // for that section only when a chosen column shows it.
        case ColumnKind::Estimate: return r.intervals ? Number(r.intervals->rows[c.index].estimate) : Field{};
        case ColumnKind::Lower: return r.intervals ? Number(r.intervals->rows[c.index].lower) : Field{};
        case ColumnKind::Upper: return r.intervals ? Number(r.intervals->rows[c.index].upper) : Field{};
        case ColumnKind::EstimateWord: {
            if (!r.intervals) return {};
            const double v = r.intervals->rows[c.index].estimate;
            // The word appears only where the estimate is NaN or infinite, which is exactly when
            // Number() leaves the Estimate column empty. A finite estimate leaves the word empty.
            return std::isnan(v) ? Text("n/a") : std::isinf(v) ? Text("Infinite") : Field{};
        }
        case ColumnKind::HalfAdded: return r.intervals ? Flag(r.intervals->halfAdded) : Field{};
    }
    return {};
}

// A record's fields gathered in a buffer of its own: one append to the
// output for many numbers.
class CsvRecord {
public:
    CsvRecord(std::string& out, char separator) : out_(out), separator_(separator) {}
    ~CsvRecord() { Flush(); }
    CsvRecord(const CsvRecord&) = delete;
    CsvRecord& operator=(const CsvRecord&) = delete;

    // Room(56) reserves space for a separator plus a number or a flag, so neither is checked
    // again. A short plain text gets a second Room for its own length. Any other text first
    // flushes the buffer, which keeps the fields in order, and AppendCsvField then quotes it and
    // repairs its UTF-8 straight into `out`.
    void Add(const Field& f) {
        Room(56);  // a number needs 48 bytes of room
        if (!first_) *p_++ = separator_;
        first_ = false;
        switch (f.type) {
            case Field::Type::Empty: break;
            case Field::Type::Number: p_ = WriteShortest(p_, f.number); break;
            case Field::Type::Flag: Copy(f.flag ? "TRUE" : "FALSE"); break;  // as R reads a logical column
            case Field::Type::Text:
                if (f.text.size() < 64 && Plain(f.text)) {
                    Room(f.text.size());
                    Copy(f.text);
                } else {
                    Flush();
                    AppendCsvField(out_, f.text, separator_);
                }
                break;
        }
    }
    void End() {
        Room(1);
        *p_++ = '\n';
    }

private:
    // ASCII without NUL, a separator, a quote or a line break.
    bool Plain(std::string_view s) const {
        for (char ch : s) {
            if (ch == separator_ || ch == '"' || ch == '\n' || ch == '\r' || ch <= 0) return false;
        }
        return true;
    }
    void Copy(std::string_view s) {
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }
    void Room(std::size_t n) {
        // The extra byte leaves one spare byte past each request. A flush empties the buffer, so
        // any request under 4095 bytes fits after it.
        if (p_ + n + 1 > buffer_ + sizeof buffer_) Flush();
    }
    void Flush() {
        out_.append(buffer_, p_);
        p_ = buffer_;
    }

    std::string& out_;
    char separator_;
    char buffer_[4096];
    char* p_ = buffer_;
    bool first_ = true;
};

}  // namespace

const std::vector<Column>& DataColumns() {
    static const std::vector<Column> columns = MakeDataColumns();
    return columns;
}

// Example: columns holding only given counts and the outcome leave every flag false and both masks
// zero, so no grid or interval row is asked for. A single `_lower` column sets `intervals` and
// that row's bit in interval.rows.
ComputeOptions Needs(const std::vector<Column>& columns) {
    // No column shows the window's approximations; the costly interval rows
    // only when a column shows them.
    ComputeOptions o{.intervals = false, .dataValues = false, .dataRows = 0, .windowValues = false, .interval = {}};
    o.interval.rows = 0;
    for (const Column& c : columns) {
        if (NeedsIntervalSection(c.kind)) o.intervals = true;
        if (IsIntervalRowColumn(c.kind)) o.interval.rows |= IntervalRowBit(c.index);
        if (c.kind == ColumnKind::Value || c.kind == ColumnKind::Word || c.kind == ColumnKind::Probability) {
            o.dataValues = true;
            o.dataRows |= GridRowBit(c.index);
        }
    }
    return o;
}

void AppendCsvRow(std::string& out, const std::vector<Column>& columns, const RowData& row, char separator) {
    // The record's destructor flushes, so the line reaches `out` when this function returns, after
    // End().
    CsvRecord record(out, separator);
    char scratch[8];
    for (const Column& c : columns) record.Add(FieldOf(c, row, scratch));
    record.End();
}

// Empty fields become null, and no line break follows the closing brace.
void AppendJsonRow(std::string& out, const std::vector<Column>& columns, const RowData& row) {
    JsonObject o(out);
    char scratch[8];
    for (const Column& c : columns) {
        const Field f = FieldOf(c, row, scratch);
        std::string& s = o.Key(c.name);
        switch (f.type) {
            case Field::Type::Empty: s += "null"; break;
            case Field::Type::Number: AppendJsonNumber(s, f.number); break;
            case Field::Type::Flag: s += f.flag ? "true" : "false"; break;
            case Field::Type::Text: AppendJsonString(s, f.text); break;
        }
    }
    o.Close();
}

}  // namespace quorvane::cli
