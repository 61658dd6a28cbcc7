/*
 * Turns one computed table result into the program's report texts: an aligned text report, a JSON
 * object with every statistic and the interval section, and AppendRow, which picks among these and
 * the CSV, TSV and column-JSON writers for each row. The text report is built section by section
 * in one string, and a last pass strips the trailing blanks that padding leaves on each line. The
 * JSON report nests JsonObject writers, each opened on a parent's Key and closed before the parent
 * goes on, so the order of the Key calls is the order of the keys in the output. Margins and
 * expected frequencies come out as empty strings where the result does not show or has not reached
 * them.
 */
#include "Output.h"

#include <cmath>

#include "Json.h"
#include "engine/GridRows.h"
#include "engine/ResultText.h"

namespace quorvane::cli {

namespace {

// The cell letters in count order: index i names input[i], counts[i], zeroCells[i] and expected[i]
// alike.
const char* const kCellNames[] = {"A", "B", "C", "D"};

// Only trailing blanks are cut and leading ones are kept, so a label "Kappa   " becomes "Kappa"
// before it is padded to its column.
std::string Trimmed(const char* label) {
    std::string s(label);
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// A column's text padded to its width; a text as wide or wider keeps one
// blank after it, so that columns never run together.
std::string Padded(std::string s, std::size_t width) {
    // Worked example: "abc" at width 5 gains two blanks and becomes "abc  "; "abcdef" at width 5
    // gains one blank and becomes "abcdef ".
    s.append(s.size() < width ? width - s.size() : 1, ' ');
    return s;
}

// Empty when the result does not show margins, so both the report and the JSON leave the field
// blank instead of printing a margin the window would hide.
std::string Margin(const TableResult& r, std::size_t i) {
    return r.marginsShown ? MarginText(r.margins[i], ".") : std::string();
}

// Empty until the expected-frequencies stage has completed, so a refusal or an early error gives
// blanks and never values that were not computed.
std::string Expected(const TableResult& r, std::size_t i) {
    return r.Completed(Stage::ExpectedFrequencies) ? ExpectedText(r.working.expected[i]).String() : std::string();
}

// A text's colour as CSS writes it ("#f7154b"), or null where the window
// leaves the cell's colour as it was.
void AppendColour(std::string& out, const std::optional<Colour>& colour) {
    if (!colour) {
        out += "null";
        return;
    }
    static constexpr char kHex[] = "0123456789abcdef";
    const Colour c = *colour;  // blue-green-red, red in the low byte
    // The bytes are taken in the order red, green, blue, so the Colour 0x4B15F7 (blue 0x4B, green
    // 0x15, red 0xF7) is written as "#f7154b".
    const unsigned char rgb[] = {static_cast<unsigned char>(c & 0xff), static_cast<unsigned char>((c >> 8) & 0xff),
                                 static_cast<unsigned char>((c >> 16) & 0xff)};
    out += "\"#";
    for (unsigned char v : rgb) {
        // The high nibble goes first, then the low one: two lowercase hex digits for each byte.
        out += kHex[v >> 4];
        out += kHex[v & 15];
    }
    out += '"';
}

// The letters of the cells flagged zero, joined by ", " (for example "A, D"); empty when there are
// none, which the report then prints as "none".
std::string ZeroCells(const TableResult& r) {
    std::string out;
    for (std::size_t i = 0; i < 4; ++i) {
        if (!r.zeroCells[i]) continue;
        if (!out.empty()) out += ", ";
        out += kCellNames[i];
    }
    return out;
}

}  // namespace

std::string TextReport(const TableResult& r) {
    std::string out;
    out += "Counts        ";
    // r.input holds the counts as they were typed, so the report shows them exactly as given and
    // does not reformat them.
    for (std::size_t i = 0; i < 4; ++i) out += std::string(kCellNames[i]) + " = " + r.input[i] + "   ";
    out += "\nMargins       ";
    for (const MarginInfo& m : kMargins) out += std::string(m.text) + " = " + Margin(r, m.index) + "   ";
    out += "\nExpected      ";
    for (std::size_t i = 0; i < 4; ++i) out += std::string(kCellNames[i]) + " = " + Expected(r, i) + "   ";
    out += "\n\n";

    // Both grids live in one kGridRows table; each pass keeps only its own rows by row.grid, in
    // the table's order.
    for (const Grid grid : {Grid::Coefficients, Grid::Decisions}) {
        if (grid == Grid::Coefficients) {
            out += Padded("Coefficient", 42) + Padded("Value", 11) + "Probability\n";
        } else {
            out += "\n" + Padded("Decision statistic", 56) + "Value\n";
        }
        for (std::size_t i = 0; i < kGridRows.size(); ++i) {
            const GridRowInfo& row = kGridRows[i];
            if (row.grid != grid) continue;
            // r[i] is indexed by the row's position in kGridRows, so the result's statistics and
            // the row table must stay in the same order.
            const std::string value = ValueText(row, r[i].shown).String();
            if (grid == Grid::Coefficients) {
                out += Padded(Trimmed(row.label), 42) + Padded(value, 11) +
                       ProbabilityText(row, r[i].shownProbability).String() + "\n";
            } else {
                out += Padded(Trimmed(row.label), 56) + value + "\n";
            }
        }
    }
    out += "\nWarnings\n";
    const std::string zero = ZeroCells(r);
    out += "  zero cells: " + (zero.empty() ? std::string("none") : zero) + "\n";
    // expectedBelow3 has three states: empty prints "not known", true prints "yes" and false
    // prints "no".
    out += std::string("  expected frequencies below 3: ") +
           (!r.expectedBelow3 ? "not known" : *r.expectedBelow3 ? "yes" : "no") + "\n";

    // The section appears only when the result has intervals, and rows marked NotComputed are
    // skipped, so it can list fewer rows than kIntervalRows has.
    if (r.intervals) {
        const std::string level = LevelText(r.intervals->levelTenths);
        out += "\nInterval Estimates and Exact Tests (" + level + "% confidence)\n";
        out += Padded("Statistic", 38) + Padded("Estimate", 11) + Padded("Lower " + level + "%", 11) +
               Padded("Upper " + level + "%", 11) + "Method\n";
        for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
            const IntervalRowInfo& info = kIntervalRows[i];
            const IntervalRow& row = r.intervals->rows[i];
            if (row.note == MethodNote::NotComputed) continue;
            out += Padded(Trimmed(info.label), 38) + Padded(IntervalText(info, row.estimate, false).String(), 11) +
                   Padded(IntervalText(info, row.lower, true).String(), 11) +
                   Padded(IntervalText(info, row.upper, true).String(), 11) + MethodText(info, row.note) + "\n";
        }
        const std::string prevalence = PrevalenceLine(*r.intervals);
        // PrevalenceLine can be empty, and then no line is added for it.
        if (!prevalence.empty()) out += prevalence + "\n";
    }
    if (r.outcome == Outcome::EqualCells) {
        out += "\nAll four counts are equal: no association to test; the probabilities, odds and d' are not computed.\n";
    }
    if (r.outcome == Outcome::Error) out += "\nError: " + r.message + ".\n";
    // No blanks at the ends of lines.
    std::string trimmed;
    // Splits the text at each line feed, drops the blanks at the end of each line, and adds back a
    // line feed only where the text had one; a text that ends in "\n" keeps that final line feed.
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

// For a row that could not be read, input and counts are null, the outcome is "unreadable" and the
// message is the reader's reason. The margins, expected and statistics objects are still written
// from r, so every line has the same keys.
void AppendJsonReport(std::string& out, const TableResult& r, const JsonRowExtras& extras) {
    const bool unreadable = !extras.unreadable.empty();
    JsonObject o(out);
    if (extras.columnNames && extras.columnValues) {
        JsonObject columns(o.Key("columns"));
        // Names and values are paired by index and stop at the shorter list, so a row with fewer
        // fields than the header has names writes only the fields it has.
        for (std::size_t i = 0; i < extras.columnNames->size() && i < extras.columnValues->size(); ++i) {
            columns.String((*extras.columnNames)[i], (*extras.columnValues)[i]);
        }
        columns.Close();
    }
    if (unreadable) {
        o.Key("input") += "null";
        o.Key("counts") += "null";
    } else {
        // Key writes the key, and the value is then appended raw to the string it returns, which
        // is why the arrays are built by hand here.
        std::string& s = o.Key("input");
        s += '[';
        for (std::size_t i = 0; i < 4; ++i) {
            if (i) s += ", ";
            // The input goes out as strings exactly as typed; the counts below go out as the
            // numbers that were read.
            AppendJsonString(s, r.input[i]);
        }
        s += "]";
        std::string& c = o.Key("counts");
        c += '[';
        for (std::size_t i = 0; i < 4; ++i) {
            if (i) c += ", ";
            AppendJsonNumber(c, r.counts[i]);
        }
        c += ']';
    }
    o.String("outcome", unreadable ? "unreadable" : OutcomeName(r.outcome));
    o.StringOrNull("message", unreadable ? extras.unreadable : std::string_view(r.message));
    o.StringOrNull("stage", unreadable ? std::string_view() : std::string_view(StageName(r.stage)));
    {
        JsonObject m(o.Key("margins"));
        for (const MarginInfo& margin : kMargins) m.String(margin.text, Margin(r, margin.index));
        m.Close();
    }
    {
        JsonObject e(o.Key("expected"));
        for (std::size_t i = 0; i < 4; ++i) e.String(kCellNames[i], Expected(r, i));
        e.Close();
    }
    {
        JsonObject statistics(o.Key("statistics"));
        for (std::size_t i = 0; i < kGridRows.size(); ++i) {
            const GridRowInfo& row = kGridRows[i];
            const Statistic& st = r[i];
            JsonObject item(statistics.Key(row.key));
            // Each statistic carries its double value, its word, the text the window shows and
            // that text's colour; null stands for a colour the window leaves as it was.
            item.Number("value", st.value);
            item.StringOrNull("word", WordText(DataWord(r, i)));
            const CellText text = ValueText(row, st.shown);
            item.String("text", text.View());
            AppendColour(item.Key("colour"), text.colour);
            // Rows whose ProbabilityRule is None get no p, p_text or p_colour keys, so a reader of
            // this JSON must treat those keys as optional.
            if (row.probability != ProbabilityRule::None) {
                item.Number("p", st.probability);
                const CellText p = ProbabilityText(row, st.shownProbability);
                item.String("p_text", p.View());
                AppendColour(item.Key("p_colour"), p.colour);
            }
            item.Close();
        }
        statistics.Close();
    }
    {
        JsonObject w(o.Key("warnings"));
        std::string& zero = w.Key("zero_cells");
        // null when the counts were not accepted or the row was unreadable; [] when the counts
        // were accepted and no cell is zero.
        if (!r.CountsAccepted() || unreadable) {
            zero += "null";
        } else {
            zero += '[';
            bool first = true;
            for (std::size_t i = 0; i < 4; ++i) {
                if (!r.zeroCells[i]) continue;
                if (!first) zero += ", ";
                first = false;
                AppendJsonString(zero, kCellNames[i]);
            }
            zero += ']';
        }
        w.Key("expected_below_3") += !r.expectedBelow3 ? "null" : *r.expectedBelow3 ? "true" : "false";
        w.Close();
    }
    // The level is held in tenths of a per cent: 950 is written as 95 and 999 as 99.9.
    AppendJsonNumber(o.Key("level"), extras.intervals.levelTenths / 10.0);
    o.String("proportion_method", ProportionMethodKey(extras.intervals.proportions));
    // The prevalence of the rows at prevalence: a per cent, or "study".
    if (extras.intervals.prevalence == kStudyPrevalence) {
        o.String("prevalence", "study");
    } else {
        AppendJsonNumber(o.Key("prevalence"), extras.intervals.prevalence / 100.0);
    }
    // null when the result has no interval section, true or false otherwise.
    o.Key("ratio_half_added") += !r.intervals ? "null" : r.intervals->halfAdded ? "true" : "false";
    // The lines the window and report show beside the section.
    o.String("stopped_note", StoppedEarlyNote(r));
    o.String("prevalence_line", r.intervals ? PrevalenceLine(*r.intervals) : std::string());
    if (!r.intervals) {
        o.Key("intervals") += "null";
    } else {
        JsonObject section(o.Key("intervals"));
        for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
            const IntervalRowInfo& info = kIntervalRows[i];
            const IntervalRow& row = r.intervals->rows[i];
            if (row.note == MethodNote::NotComputed) continue;
            JsonObject item(section.Key(info.key));
            item.Number("estimate", row.estimate);
            item.Number("lower", row.lower);
            item.Number("upper", row.upper);
            item.String("method", MethodText(info, row.note));
            const CellText estimate = IntervalText(info, row.estimate, false), lower = IntervalText(info, row.lower, true),
                           upper = IntervalText(info, row.upper, true);
            JsonObject texts(item.Key("texts"));
            texts.String("estimate", estimate.View());
            texts.String("lower", lower.View());
            texts.String("upper", upper.View());
            texts.Close();
            JsonObject colours(item.Key("colours"));
            AppendColour(colours.Key("estimate"), estimate.colour);
            AppendColour(colours.Key("lower"), lower.colour);
            AppendColour(colours.Key("upper"), upper.colour);
            colours.Close();
            item.Close();
        }
        section.Close();
    }
    o.Close();
}

// A one-table form with no passed-through columns and no unreadable reason; only the interval
// options are set.
std::string JsonReport(const TableResult& r, const IntervalOptions& intervals) {
    std::string out;
    JsonRowExtras extras;
    extras.intervals = intervals;
    AppendJsonReport(out, r, extras);
    return out;
}

// JSON takes precedence and --columns picks the flat object. Outside a batch any other choice is
// Text, so FormatOf(false, true, false, false) gives Text; in a batch tsv picks Tsv, else Csv.
OutputFormat FormatOf(bool json, bool tsv, bool columns, bool batch) {
    if (json) return columns ? OutputFormat::JsonColumns : OutputFormat::JsonReport;
    if (!batch) return OutputFormat::Text;
    return tsv ? OutputFormat::Tsv : OutputFormat::Csv;
}

void AppendRow(OutputFormat format, std::string& out, const std::vector<Column>& columns, const RowData& row,
               const JsonRowExtras& extras) {
    switch (format) {
        // row.result must not be null for any format, and the text report already ends each of its
        // lines with a line feed.
        case OutputFormat::Text: out += TextReport(*row.result); break;
        case OutputFormat::JsonReport:
            // AppendJsonReport writes no line break, so one is added here to make JSON lines.
            AppendJsonReport(out, *row.result, extras);
            out += '\n';
            break;
        case OutputFormat::JsonColumns:
            AppendJsonRow(out, columns, row);
            out += '\n';
            break;
        case OutputFormat::Csv:
        case OutputFormat::Tsv: AppendCsvRow(out, columns, row, SeparatorOf(format)); break;
    }
}

}  // namespace quorvane::cli
