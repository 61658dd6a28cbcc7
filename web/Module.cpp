// The engine as a WebAssembly module for the web page: one table computed
// into the JSON the command line writes, the row tables the page draws its
// grids from, and a batch of CSV or TSV text computed into the command
// line's CSV. Each call returns a pointer to text the module keeps until the
// next call.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "cli/BatchLayout.h"
#include "cli/Columns.h"
#include "cli/CsvReader.h"
#include "cli/Json.h"
#include "cli/Output.h"
#include "engine/GridRows.h"
#include "engine/Intervals.h"
#include "engine/PlotAxis.h"
#include "engine/TableResult.h"

namespace {

using namespace quorvane;
using namespace quorvane::cli;

std::string g_text;
std::optional<IntervalSection> g_section;  // of the last table computed, for its plot

// The prevalence of the predictive values at prevalence (quorvane_set_prevalence).
int g_prevalence = kStudyPrevalence;

IntervalOptions IntervalsOf(int levelTenths, int clopperPearson) {
    IntervalOptions o;
    o.prevalence = g_prevalence;
    o.levelTenths = std::clamp(levelTenths, kLowestLevelTenths, kHighestLevelTenths);
    o.proportions =
        clopperPearson != 0 ? ProportionMethod::ClopperPearson : ProportionMethod::Wilson;
    return o;
}

const char* ColourRuleName(ColourRule rule) {
    switch (rule) {
        case ColourRule::Never: return "never";
        case ColourRule::SignRed: return "sign_red";
        case ColourRule::BlackRedInvalid: return "black_red_invalid";
    }
    return "never";
}

const char* ProbabilityRuleName(ProbabilityRule rule) {
    switch (rule) {
        case ProbabilityRule::None: return "none";
        case ProbabilityRule::BlueBefore:
        case ProbabilityRule::BlueAfter: return "blue";
    }
    return "none";
}

const char* KindName(IntervalKind kind) {
    switch (kind) {
        case IntervalKind::Proportion: return "proportion";
        case IntervalKind::Ratio: return "ratio";
        case IntervalKind::Kappa: return "kappa";
        case IntervalKind::Point: return "point";
        case IntervalKind::PValue: return "p_value";
        case IntervalKind::Difference: return "difference";
        case IntervalKind::Derived: return "derived";
        case IntervalKind::ExactRatio: return "exact_ratio";
    }
    return "point";
}

std::string RowTables() {
    std::string out;
    JsonObject o(out);
    {
        std::string& grids = o.Key("grids");
        grids += '[';
        bool first = true;
        for (const Grid grid : {Grid::Coefficients, Grid::Decisions}) {
            const int rows = grid == Grid::Coefficients ? kCoefficientRows : kDecisionRows;
            for (int row = 1; row < rows; ++row) {
                if (!first) grids += ", ";
                first = false;
                JsonObject r(grids);
                r.String("grid", grid == Grid::Coefficients ? "coefficients" : "decisions");
                AppendJsonNumber(r.Key("row"), row);
                const GridRowInfo* info = GridRowAt(grid, row);
                r.String("label", GridRowLabel(grid, row));
                if (info) {
                    r.String("key", info->key);
                    AppendJsonNumber(r.Key("width"), info->layout.width);
                    AppendJsonNumber(r.Key("decimals"), info->layout.decimals);
                    r.String("suffix", info->suffix);
                    r.String("colour_rule", ColourRuleName(info->colour));
                    r.String("probability", ProbabilityRuleName(info->probability));
                    r.Key("highlighted") += info->highlighted ? "true" : "false";
                    r.Key("can_be_word") += info->canBeWord ? "true" : "false";
                } else {
                    r.Key("key") += "null";  // a separator row
                }
                r.Close();
            }
        }
        grids += ']';
    }
    {
        std::string& intervals = o.Key("intervals");
        intervals += '[';
        for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
            const IntervalRowInfo& info = kIntervalRows[i];
            if (i) intervals += ", ";
            JsonObject r(intervals);
            r.String("key", info.key);
            r.String("label", info.label);
            r.String("kind", KindName(info.kind));
            r.Key("has_interval") += HasInterval(info) ? "true" : "false";
            AppendJsonNumber(r.Key("width"), info.width);
            AppendJsonNumber(r.Key("decimals"), info.decimals);
            r.String("method", info.method);
            AppendJsonNumber(r.Key("group"), info.group);
            r.String("axis", PlotAxisName(PlotAxisOf(info)));
            r.Close();
        }
        intervals += ']';
    }
    {
        std::string& columns = o.Key("columns");
        columns += '[';
        bool first = true;
        for (const Column& c : DataColumns()) {
            if (!first) columns += ", ";
            first = false;
            AppendJsonString(columns, c.name);
        }
        columns += ']';
    }
    AppendJsonNumber(o.Key("lowest_level"), kLowestLevelTenths / 10.0);
    AppendJsonNumber(o.Key("highest_level"), kHighestLevelTenths / 10.0);
    o.Close();
    return out;
}

}  // namespace

extern "C" {

// One table: the command line's JSON (with --level and --proportion-method).
EMSCRIPTEN_KEEPALIVE const char* quorvane_compute(const char* a, const char* b, const char* c,
                                                  const char* d, int levelTenths,
                                                  int clopperPearson) {
    ComputeOptions options;
    options.interval = IntervalsOf(levelTenths, clopperPearson);
    const TableResult r = ComputeTable(std::array<std::string, 4>{a, b, c, d}, options);
    g_section = r.intervals;
    g_text = JsonReport(r, options.interval);
    return g_text.c_str();
}

// The forest plot of the last table computed, drawn from x = left to
// x = right in a font whose characters are `charWidth` wide: which rows can
// be drawn, the decades of the ratio axis and its labels. JSON; null when the
// last table had no interval section.
EMSCRIPTEN_KEEPALIVE const char* quorvane_plot(double left, double right, double charWidth) {
    if (!g_section) {
        g_text = "null";
        return g_text.c_str();
    }
    g_text.clear();
    JsonObject o(g_text);
    {
        JsonObject rows(o.Key("plottable"));
        for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
            rows.Key(kIntervalRows[i].key) +=
                Plottable(kIntervalRows[i], g_section->rows[i]) ? "true" : "false";
        }
        rows.Close();
        JsonObject reasons(o.Key("not_plotted"));
        for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
            const std::string why = NotPlottedReason(kIntervalRows[i], g_section->rows[i]);
            if (!why.empty()) reasons.String(kIntervalRows[i].key, why);
        }
        reasons.Close();
    }
    const auto [low, high] = RatioDecades(*g_section);
    AppendJsonNumber(o.Key("low"), low);
    AppendJsonNumber(o.Key("high"), high);
    std::string& labels = o.Key("labels");
    labels += '[';
    const auto width = [charWidth](const std::string& text) {
        return charWidth * static_cast<double>(text.size());
    };
    bool first = true;
    for (const DecadeLabel& l : RatioAxisLabels(low, high, left, right, width, charWidth)) {
        if (!first) labels += ", ";
        first = false;
        JsonObject label(labels);
        AppendJsonNumber(label.Key("decade"), l.decade);
        label.String("text", l.text);
        label.Close();
    }
    labels += ']';
    o.Close();
    return g_text.c_str();
}

// The level as typed ("95", "97.5 %") in tenths of a per cent; -1 when it
// is no level.
EMSCRIPTEN_KEEPALIVE int quorvane_parse_level(const char* text) {
    return ParseLevel(text).value_or(-1);
}

// A prevalence as typed: hundredths of a per cent, 0 for "study", -1 when it
// is none.
EMSCRIPTEN_KEEPALIVE int quorvane_parse_prevalence(const char* text) {
    return ParsePrevalence(text).value_or(-1);
}

// The prevalence every later computation uses (the command line's --prevalence).
EMSCRIPTEN_KEEPALIVE void quorvane_set_prevalence(int hundredths) {
    g_prevalence = hundredths >= kLowestPrevalence && hundredths <= kHighestPrevalence ? hundredths : kStudyPrevalence;
}

// The row tables as JSON: the grids' rows (key, label, place, layout, colour
// rule), the interval rows (key, label, kind, layout, method, group) and the
// data columns.
EMSCRIPTEN_KEEPALIVE const char* quorvane_rows() {
    g_text = RowTables();
    return g_text.c_str();
}

// A batch: CSV or TSV text with a header naming A, B, C and D. Writes the
// header (when `header` is non-zero) and the rows `first` to `first + count
// - 1` (0 is the first after the header; count < 0: to the end) as the
// command line's CSV, with its columns (all, or the comma-separated
// `columns`). The first line of the result is "ok" and the number of rows
// of the whole input, or "error" and the reason.
EMSCRIPTEN_KEEPALIVE const char* quorvane_batch(const char* text, int levelTenths,
                                                int clopperPearson, int exactOr,
                                                const char* columns, int header, int first,
                                                int count) {
    const std::string input(text);
    std::FILE* in = fmemopen(const_cast<char*>(input.data()), input.size(), "rb");
    g_text.clear();
    const auto fail = [](const std::string& why) {
        g_text = "error\t" + why + "\n";
        return g_text.c_str();
    };
    if (!in) return fail("cannot read the text");
    CsvReader reader(in);
    std::string_view firstLine;
    if (reader.PeekFirstLine(firstLine) != CsvReader::Status::Record) {
        std::fclose(in);
        return fail("the input is empty: it needs a header line naming the columns A, B, C and D");
    }
    reader.SetSeparator(CsvReader::DetectSeparator(firstLine));
    std::vector<std::string> fields;
    long line = 0;
    if (reader.Next(fields, line) != CsvReader::Status::Record) {
        std::fclose(in);
        return fail("line 1: the header cannot be read");
    }
    std::string error;
    const std::optional<InputLayout> layout = ReadLayout(fields, error);
    ColumnChoice choice;
    choice.exactOr = exactOr != 0;
    if (columns != nullptr && columns[0] != '\0') choice.names = SplitColumnList(columns);
    const std::optional<std::vector<Column>> chosen =
        layout ? ChooseColumns(choice, layout->passNames, error) : std::nullopt;
    if (!chosen) {
        std::fclose(in);
        return fail(error);
    }
    ComputeOptions options = Needs(*chosen);
    options.interval.levelTenths = IntervalsOf(levelTenths, clopperPearson).levelTenths;
    options.interval.proportions = IntervalsOf(levelTenths, clopperPearson).proportions;

    std::string body;
    if (header != 0) {
        for (std::size_t i = 0; i < chosen->size(); ++i) {
            if (i) body += ',';
            AppendCsvField(body, (*chosen)[i].name, ',');
        }
        body += '\n';
    }
    InputRow row;
    TableResult result;
    long rows = 0;
    for (;;) {
        const CsvReader::Status status = reader.Next(fields, line);
        if (status == CsvReader::Status::End || status == CsvReader::Status::ReadError) break;
        const long index = rows++;
        const bool wanted =
            index >= first && (count < 0 || index < static_cast<long>(first) + count);
        if (wanted) {
            FillRow(row, fields, status, line, *layout);
            if (row.problem.empty()) {
                ComputeTable(result, row.counts, options);
            } else {
                result = TableResult{};
            }
            AppendRow(OutputFormat::Csv, body, *chosen, RowData{&row.passed, &result, row.problem}, {});
        }
        if (status == CsvReader::Status::UnbalancedQuote) break;
    }
    std::fclose(in);
    g_text = "ok\t" + std::to_string(rows) + "\n" + body;
    return g_text.c_str();
}

}  // extern "C"
