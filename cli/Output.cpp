#include "Output.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <cmath>
#include <cstdio>

#include <fmt/format.h>

#include "CsvReader.h"
#include "Json.h"
#include "engine/GridRows.h"

namespace quorvane::cli {

namespace {

const Edit kMargins[] = {Edit::Edit26, Edit::Edit27, Edit::Edit28, Edit::Edit29, Edit::Edit30};
const char* const kMarginNames[] = {"A+C", "B+D", "A+B", "C+D", "N"};
const Edit kExpected[] = {Edit::Edit32, Edit::Edit33, Edit::Edit34, Edit::Edit35};
const char* const kCellNames[] = {"A", "B", "C", "D"};

std::string Trimmed(const char* label) {
    std::string s(label);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Padded(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

bool ExpectedLow(const TableResult& r) { return r.LabelShown(Label::Label62, false); }

std::string ZeroCell(const TableResult& r) {
    return r.LabelShown(Label::Label22, false) ? r.Label22Caption() : std::string();
}

}  // namespace

namespace {

// The shortest round-trip text of a whole number below 2^53 in magnitude, as
// std::to_chars writes it: plain digits unless the exponent form ("1e+05")
// is shorter. Returns the length, or 0 when `v` is not such a number.
std::size_t WholeNumberText(double v, char* buf) {
    if (!(std::fabs(v) < 0x1p53)) return 0;
    const auto whole = static_cast<std::int64_t>(v);
    if (static_cast<double>(whole) != v || (whole == 0 && std::signbit(v))) return 0;
    char* const end = std::to_chars(buf, buf + 24, whole).ptr;
    const char* first = buf + (whole < 0 ? 1 : 0);
    const auto digits = static_cast<std::size_t>(end - first);
    std::size_t significant = digits;
    while (significant > 1 && first[significant - 1] == '0') --significant;
    const std::size_t exponentDigits = digits - 1 >= 100 ? 3 : 2;
    const std::size_t exponentForm = significant + (significant > 1 ? 1 : 0) + 2 + exponentDigits;
    if (digits > exponentForm) return 0;
    return static_cast<std::size_t>(end - buf);
}

// The decimal digits of n (below 10^17, at least one digit), right-aligned so
// that they end at `end`, two at a time; returns where they start.
char* Digits(std::uint64_t n, char* end) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* q = end;
    const auto pair = [&q](std::uint32_t twoDigits) {
        const std::size_t at = std::size_t{2} * twoDigits;
        q -= 2;
        q[0] = kPairs[at];
        q[1] = kPairs[at + 1];
    };
    if (n >= 100000000) {
        // Eight digits as two fours as four pairs: a tree of divisions, not a chain.
        const auto low = static_cast<std::uint32_t>(n % 100000000);
        const std::uint32_t upper4 = low / 10000, lower4 = low % 10000;
        pair(lower4 % 100);
        pair(lower4 / 100);
        pair(upper4 % 100);
        pair(upper4 / 100);
        n /= 100000000;
    }
    auto high = static_cast<std::uint32_t>(n);  // below 10^9 now
    if (high >= 100000) {  // four more digits as two pairs, beside the rest
        const std::uint32_t four = high % 10000;
        high /= 10000;
        pair(four % 100);
        pair(four / 100);
    }
    while (high >= 100) {
        pair(high % 100);
        high /= 100;
    }
    if (high >= 10) {
        pair(high);
    } else {
        *--q = static_cast<char>('0' + high);
    }
    return q;
}

// The shortest text that reads back to v (finite), laid out as std::to_chars
// lays it out: plain digits or the exponent form "d.ddde+XX", whichever is
// shorter, plain on a tie. The digits come from fmt's Dragonbox search, which
// takes a third of the time of the standard library's conversion; the layout
// is ours, written in place byte by byte (reading back freshly written bytes
// in wider blocks would stall the processor).
char* ShortestText(char* p, double v) {
    if (v == 0) {
        if (std::signbit(v)) *p++ = '-';
        *p++ = '0';
        return p;
    }
    if (v < 0) {
        *p++ = '-';
        v = -v;
    }
    static constexpr std::uint64_t kPow10[] = {1,           10,           100,           1000,
                                               10000,       100000,       1000000,       10000000,
                                               100000000,   1000000000,   10000000000,   100000000000,
                                               1000000000000, 10000000000000, 100000000000000,
                                               1000000000000000, 10000000000000000};
    const auto decimal = fmt::detail::dragonbox::to_decimal(v);
    const std::uint64_t significand = decimal.significand;  // below 10^17
    int n = 17;
    while (n > 1 && significand < kPow10[n - 1]) --n;
    const int e = decimal.exponent;  // v = significand x 10^e
    const int exponent = e + n - 1;  // of the exponent form
    const int exponentDigits = std::abs(exponent) >= 100 ? 3 : 2;
    const int exponentForm = n + (n > 1 ? 1 : 0) + 2 + exponentDigits;
    const int plain = e >= 0 ? n + e : (n + e > 0 ? n + 1 : 2 - e);
    if (plain <= exponentForm) {
        if (e > 0) {
            // A whole number beyond 2^53 (smaller ones never get here): the
            // standard library writes all its exact digits.
            return std::to_chars(p, p + 32, v).ptr;
        }
        if (e == 0) {
            Digits(significand, p + n);
            return p + n;
        }
        if (n + e > 0) {  // digits, a point, digits
            const int whole = n + e;
            Digits(significand, p + n + 1);
            for (int i = 0; i < whole; ++i) p[i] = p[i + 1];
            p[whole] = '.';
            return p + n + 1;
        }
        const int zeros = -(n + e);  // "0.", zeros, the digits
        *p++ = '0';
        *p++ = '.';
        for (int i = 0; i < zeros; ++i) *p++ = '0';
        Digits(significand, p + n);
        return p + n;
    }
    Digits(significand, p + n + 1);
    p[0] = p[1];
    if (n > 1) p[1] = '.';
    p += n > 1 ? n + 1 : 1;
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    int magnitude = std::abs(exponent);
    if (magnitude >= 100) {
        *p++ = static_cast<char>('0' + magnitude / 100);
        magnitude %= 100;
    }
    *p++ = static_cast<char>('0' + magnitude / 10);
    *p++ = static_cast<char>('0' + magnitude % 10);
    return p;
}

// Writes the text at `p` and returns its end. Whole numbers, the counts and
// totals among them, skip the digit search.
char* WriteShortest(char* p, double v) {
    if (!std::isfinite(v)) return p;
    const std::size_t whole = WholeNumberText(v, p);
    return whole > 0 ? p + whole : ShortestText(p, v);
}

}  // namespace

void AppendShortest(std::string& out, double v) {
    char buf[64];
    out.append(buf, WriteShortest(buf, v));
}

std::string ShortestNumber(double v) {
    std::string out;
    AppendShortest(out, v);
    return out;
}

std::string TextReport(const TableResult& r) {
    std::string out;
    out += "Counts        ";
    for (int i = 0; i < 4; ++i) out += std::string(kCellNames[i]) + " = " + r.input[static_cast<std::size_t>(i)] + "   ";
    out += "\nMargins       ";
    for (int i = 0; i < 5; ++i) out += std::string(kMarginNames[i]) + " = " + r.Entry(kMargins[i]) + "   ";
    out += "\nExpected      ";
    for (int i = 0; i < 4; ++i) out += std::string(kCellNames[i]) + " = " + r.Entry(kExpected[i]) + "   ";
    out += "\n\n";

    out += Padded("Coefficient", 42) + Padded("Value", 11) + "Probability\n";
    for (const GridRowInfo& row : kRg1Rows) {
        out += Padded(Trimmed(row.label), 42) + Padded(r.Cell(Grid::rg1, 1, row.row), 11) +
               r.Cell(Grid::rg1, 2, row.row) + "\n";
    }
    out += "\n" + Padded("Decision statistic", 56) + "Value\n";
    for (const GridRowInfo& row : kRg2Rows) {
        out += Padded(Trimmed(row.label), 56) + r.Cell(Grid::rg2, 1, row.row) + "\n";
    }
    out += "\nWarnings\n";
    const std::string zero = ZeroCell(r);
    out += "  zero cell: " + (zero.empty() ? std::string("none") : zero) + "\n";
    out += std::string("  expected frequencies below 3: ") + (ExpectedLow(r) ? "yes" : "no") + "\n";

    if (r.intervals) {
        out += "\nInterval Estimates and Exact Tests (95% confidence)\n";
        out += Padded("Statistic", 34) + Padded("Estimate", 11) + Padded("Lower 95%", 11) + Padded("Upper 95%", 11) +
               "Method\n";
        for (int i = 0; i < kIntervalRowCount; ++i) {
            const IntervalRow& row = r.intervals->rows[static_cast<std::size_t>(i)];
            out += Padded(Trimmed(kIntervalRows[static_cast<std::size_t>(i)].label), 34) +
                   Padded(row.estimate.text, 11) + Padded(row.lower.text, 11) + Padded(row.upper.text, 11) +
                   row.method + "\n";
        }
    }
    if (r.outcome == Outcome::EqualCells) {
        out += "\nAll four counts are equal: no association to test; the probabilities, odds and d' are not computed.\n";
    }
    if (r.outcome == Outcome::Error) out += "\nError: " + r.message + ".\n";
    // No blanks at the ends of lines.
    std::string trimmed;
    std::size_t start = 0;
    while (start < out.size()) {
        std::size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        std::size_t last = end;
        while (last > start && out[last - 1] == ' ') --last;
        trimmed.append(out, start, last - start);
        if (end < out.size()) trimmed += '\n';
        start = end + 1;
    }
    return trimmed;
}

void AppendJsonReport(std::string& out, const TableResult& r, const JsonRowExtras& extras) {
    JsonObject o(out);
    if (extras.columnNames && extras.columnValues) {
        JsonObject columns(o.Key("columns"));
        for (std::size_t i = 0; i < extras.columnNames->size() && i < extras.columnValues->size(); ++i) {
            columns.String((*extras.columnNames)[i], (*extras.columnValues)[i]);
        }
        columns.Close();
    }
    if (extras.unreadable) {
        o.Key("input") += "null";
    } else {
        std::string& s = o.Key("input");
        s += '[';
        for (std::size_t i = 0; i < 4; ++i) {
            if (i) s += ", ";
            AppendJsonString(s, r.input[i]);
        }
        s += ']';
    }
    o.String("outcome", extras.unreadable ? "unreadable" : OutcomeName(r.outcome));
    o.StringOrNull("message", r.message);
    // An object of entry texts by name.
    const auto entries = [&](const char* key, const char* const* names, const Edit* edits, int count) {
        JsonObject e(o.Key(key));
        for (int i = 0; i < count; ++i) e.String(names[i], r.Entry(edits[i]));
        e.Close();
    };
    entries("margins", kMarginNames, kMargins, 5);
    entries("expected", kCellNames, kExpected, 4);
    {
        std::string& s = o.Key("coefficients");
        s += '[';
        bool first = true;
        for (const GridRowInfo& row : kRg1Rows) {
            if (!first) s += ", ";
            first = false;
            JsonObject cell(s);
            cell.Key("row") += std::to_string(row.row);
            cell.String("label", Trimmed(row.label));
            cell.String("value", r.Cell(Grid::rg1, 1, row.row));
            if (row.probability) {
                cell.String("probability", r.Cell(Grid::rg1, 2, row.row));
            } else {
                cell.Key("probability") += "null";
            }
            cell.Close();
        }
        s += ']';
    }
    {
        std::string& s = o.Key("decisions");
        s += '[';
        bool first = true;
        for (const GridRowInfo& row : kRg2Rows) {
            if (!first) s += ", ";
            first = false;
            JsonObject cell(s);
            cell.Key("row") += std::to_string(row.row);
            cell.String("label", Trimmed(row.label));
            cell.String("value", r.Cell(Grid::rg2, 1, row.row));
            cell.Close();
        }
        s += ']';
    }
    {
        JsonObject w(o.Key("warnings"));
        w.StringOrNull("zero_cell", ZeroCell(r));
        w.Key("expected_below_3") += ExpectedLow(r) ? "true" : "false";
        w.Close();
    }
    {
        JsonObject record(o.Key("record"));
        for (const TableStatsField& f : kTableStatsFields) record.Number(f.name, f.get(r.record));
        record.Close();
    }
    if (!r.intervals) {
        o.Key("intervals") += "null";
    } else {
        JsonObject section(o.Key("intervals"));
        for (int i = 0; i < kIntervalRowCount; ++i) {
            const IntervalRow& row = r.intervals->rows[static_cast<std::size_t>(i)];
            JsonObject item(section.Key(kIntervalRows[static_cast<std::size_t>(i)].key));
            item.Number("estimate", row.estimate.value);
            item.Number("lower", row.lower.value);
            item.Number("upper", row.upper.value);
            item.String("method", row.method);
            JsonObject texts(item.Key("texts"));
            texts.String("estimate", row.estimate.text);
            texts.String("lower", row.lower.text);
            texts.String("upper", row.upper.text);
            texts.Close();
            item.Close();
        }
        section.Close();
    }
    o.Close();
}

std::string JsonReport(const TableResult& r) {
    std::string out;
    AppendJsonReport(out, r);
    return out;
}

std::vector<std::string> BatchColumns() {
    std::vector<std::string> columns{"A", "B", "C", "D", "outcome", "message"};
    for (const TableStatsField& f : kTableStatsFields) columns.emplace_back(f.name);
    for (const IntervalRowInfo& info : kIntervalRows) {
        columns.emplace_back(info.key);
        columns.push_back(std::string(info.key) + "_lower");
        columns.push_back(std::string(info.key) + "_upper");
    }
    return columns;
}

void AppendBatchValues(const TableResult& r, char separator, std::string& out) {
    const auto text = [&](std::string_view s) {
        out += separator;
        AppendCsvField(out, s, separator);
    };
    for (const std::string& s : r.input) text(s);
    text(OutcomeName(r.outcome));
    text(r.message);

    // The numbers go to a buffer first: one append per row, not two per number.
    constexpr std::size_t kNumbers = std::size(kTableStatsFields) + std::size_t{3} * kIntervalRowCount;
    std::array<char, kNumbers * 26> buf;  // a separator and 25 characters at most per number
    char* p = buf.data();
    const auto number = [&p, separator](double v) {
        *p++ = separator;
        p = WriteShortest(p, v);
    };
    for (const TableStatsField& f : kTableStatsFields) number(f.get(r.record));
    for (int i = 0; i < kIntervalRowCount; ++i) {
        if (!r.intervals) {
            for (int k = 0; k < 3; ++k) *p++ = separator;
            continue;
        }
        const IntervalRow& row = r.intervals->rows[static_cast<std::size_t>(i)];
        number(row.estimate.value);
        number(row.lower.value);
        number(row.upper.value);
    }
    out.append(buf.data(), p);
}

}  // namespace quorvane::cli
