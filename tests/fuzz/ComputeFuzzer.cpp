// libFuzzer target: four arbitrary entry texts, a Compute, then four more and
// a second Compute, checking what every command leaves behind; then the same
// tables through the computation as the command line and the window call
// it, with options taken from the input (data values, the window's values,
// the interval section at any level with either proportion method, any set
// of its rows), checking that it ends, throws nothing and gives only numbers
// in their range, words and empty values.
//
// Input: fields separated by newlines; fields 0-3 are the first table's
// entries, fields 4-7 the second's (when absent, the first four in reverse),
// field 8 (its bytes, when present) the options.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "../mainwindow/FakeWindow.h"
#include "engine/ResultText.h"

using namespace quorvane;
using namespace quorvane::testing;

namespace {

[[noreturn]] void Fail(const std::string& what, const std::string& detail) {
    std::fprintf(stderr, "invariant broken: %s: %s\n", what.c_str(), detail.c_str());
    std::abort();
}

bool IsWord(const std::string& s) {
    return s.empty() || s == "Invalid" || s == "n/a" || s == "No Odds" || s == "Infinite";
}

// The width a fixed-format number must at least have in each result cell.
int Width(Grid g, int column, int row) {
    if (g == Grid::Coefficients) {
        if (column == 2) return 9;
        if (row == 1) return 9;
        if (row == 14 || row == 15 || row == 16) return 6;
        return 8;
    }
    return (row <= 10) ? 6 : 8;
}

void CheckNumberText(const std::string& where, const std::string& text, int width) {
    static const std::regex fixed(R"(^ *-?[0-9]+\.[0-9]+%?$)");
    static const std::regex exponent(R"(^ *-?[0-9]\.[0-9]+E[+-][0-9]+%?$)");
    std::string lower;
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos) {
        if (text != "Infinite") Fail("nan or inf in " + where, text);
    }
    if (IsWord(text)) return;
    std::string number = text;
    if (!number.empty() && number.back() == '%') number.pop_back();
    if (static_cast<int>(number.size()) < width) Fail("narrower than its width in " + where, text);
    if (std::regex_match(text, fixed)) return;
    // Exponent form only where a fixed form would need more than 36 digits.
    if (std::regex_match(text, exponent) && std::fabs(std::stod(number)) >= 6.6e35) return;
    Fail("not a fixed-format number in " + where, text);
}

// A text of the interval section: a word, the row's fixed form, or the
// exponent form with four significant digits ("9.200e-6", "1.000e+18") that
// stands for a value that is not zero and has too few digits in the fixed
// form, or too many for double precision. A value that is not zero never
// reads as zero.
void CheckSectionText(const std::string& where, const std::string& text, int width, double value) {
    static const std::regex section(R"(^ *-?[1-9]\.[0-9]{3}e[+-]?[0-9]+$)");
    if (IsWord(text)) return;
    if (std::regex_match(text, section)) {
        if (static_cast<int>(text.size()) < width) Fail("narrower than its width in " + where, text);
        const double back = std::strtod(text.c_str(), nullptr);  // (stod refuses a subnormal)
        if (!(std::fabs(back - value) <= 5e-4 * std::fabs(value) || std::fabs(value) < 1e-300)) Fail("exponent text far from its value in " + where, text);
        return;
    }
    CheckNumberText(where, text, width);
    if (value != 0 && std::strtod(text.c_str(), nullptr) == 0) Fail("a value that is not zero reads as zero in " + where, text);
}

// Whether the counts were read and shown as margins (then, without a
// warning, the table was accepted).
bool MarginsShown(const std::vector<std::string>& log) {
    for (const std::string& line : log) {
        // (Counts that could not be read empty the margins: "entry totalN=".)
        if (line.rfind("entry totalN=", 0) == 0 && line.size() > std::string("entry totalN=").size()) return true;
    }
    return false;
}

struct Outcome {
    bool warned = false, errored = false, completed = false;
};

Outcome RunCompute(Harness& h, const std::vector<std::string>& f) {
    const std::size_t warningsBefore = h.window.warnings.size();
    Outcome o;
    o.errored = !h.Compute(f[0], f[1], f[2], f[3]).empty();
    const std::size_t warnings = h.window.warnings.size() - warningsBefore;
    if (warnings > 1) Fail("more than one warning", std::to_string(warnings));
    o.warned = warnings == 1;
    const auto& log = h.window.log;
    o.completed = !log.empty() && log.back().rfind("text decisionGrid(1,12)=", 0) == 0 &&
                  log.back().size() > std::string("text decisionGrid(1,12)=").size();
    if (o.warned + o.errored + o.completed > 1) Fail("more than one ending", f[0] + "|" + f[1] + "|" + f[2] + "|" + f[3]);

    const TableStats& s = h.engine.Stats();
    const bool equal = s.CellA == s.CellB && s.CellB == s.CellC && s.CellC == s.CellD;
    const bool gated = !o.warned && !o.errored && !o.completed;
    if (gated && !equal) Fail("stopped without reason", f[0] + "|" + f[1] + "|" + f[2] + "|" + f[3]);
    if (o.completed && equal) Fail("passed the equal-cells gate", f[0]);

    // Every result shown has a valid form.
    for (const auto& [cell, text] : h.window.cells) {
        const auto [g, column, row] = cell;
        CheckNumberText(CellName(g, column, row), text, Width(g, column, row));
    }
    for (Entry e : {Entry::ExpectedA, Entry::ExpectedB, Entry::ExpectedC, Entry::ExpectedD}) {
        CheckNumberText(EditName(e), h.window.EntryValue(e), 9);
    }

    // The interval section belongs to an accepted table only, and every text
    // in it is a number of its row's width or a word.
    if (h.window.intervals.has_value() != (!o.warned && MarginsShown(log))) {
        Fail("interval section of a table that was not accepted", f[0]);
    }
    if (h.window.intervals) {
        for (int r = 0; r < kIntervalRowCount; ++r) {
            const IntervalRowInfo& info = kIntervalRows[static_cast<std::size_t>(r)];
            const IntervalRow& row = h.window.intervals->rows[static_cast<std::size_t>(r)];
            const double values[] = {row.estimate, row.lower, row.upper};
            for (int c = 0; c < 3; ++c) {
                const std::string text = IntervalText(info, values[c], c > 0).String();
                CheckSectionText(std::string("interval ") + info.key, text, info.width, values[c]);
                if (!IsWord(text) && !std::isfinite(values[c])) Fail("a number text for no number", info.key);
            }
            if (info.kind == IntervalKind::Proportion && std::isfinite(row.estimate) &&
                !(row.lower <= row.estimate && row.estimate <= row.upper && row.lower >= 0 && row.upper <= 1)) {
                Fail("proportion interval out of order", info.key);
            }
            if (info.kind == IntervalKind::PValue && std::isfinite(row.estimate) &&
                !(row.estimate >= 0 && row.estimate <= 1)) {
                Fail("p-value outside 0..1", info.key);
            }
        }
    }

    // A computation that read its counts and went past the negative check
    // leaves no result of an earlier table: it wrote (or cleared) every cell.
    std::set<std::string> prefixes;
    for (const std::string& line : log) prefixes.insert(line.substr(0, line.find('=') + 1));
    const bool marginsShown = MarginsShown(log);  // the counts were read
    if (!o.warned && marginsShown) {
        for (int row = 1; row <= 16; ++row) {
            for (int column = 1; column <= 2; ++column) {
                if (!prefixes.count("text " + CellName(Grid::Coefficients, column, row) + "=")) {
                    Fail("stale cell", CellName(Grid::Coefficients, column, row));
                }
            }
        }
        for (int row = 1; row <= 17; ++row) {
            if (!prefixes.count("text " + CellName(Grid::Decisions, 1, row) + "=")) {
                Fail("stale cell", CellName(Grid::Decisions, 1, row));
            }
        }
    }
    return o;
}

// The options of a computation from a few bytes: every combination the
// window (window values, whole section) and the command line (data values,
// a row set from --columns, --exact-or or not) use, and more.
ComputeOptions OptionsFrom(const std::string& bytes) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : bytes) h = (h ^ c) * 16777619u;
    ComputeOptions o;
    o.intervals = (h & 1) != 0 || bytes.empty();
    o.dataValues = (h & 2) != 0 || bytes.empty();
    o.dataRows = (h & (1u << 14)) != 0 ? kEveryGridRow : (h * 40503u) & kEveryGridRow;
    o.windowValues = (h & 4) != 0;
    o.interval.levelTenths = kLowestLevelTenths + static_cast<int>((h >> 3) % 500);
    o.interval.proportions = (h & (1u << 12)) != 0 ? ProportionMethod::ClopperPearson : ProportionMethod::Wilson;
    o.interval.rows = (h & (1u << 13)) != 0 ? kEveryIntervalRow : (h * 2654435761u) & kEveryIntervalRow;
    return o;
}

void CheckData(const std::vector<std::string>& f, const ComputeOptions& o) {
    const TableResult r = ComputeTable({f[0], f[1], f[2], f[3]}, o);
    const std::string table = f[0] + "|" + f[1] + "|" + f[2] + "|" + f[3];
    if (r.outcome == quorvane::Outcome::Error && r.message.rfind("The computation failed", 0) == 0) {
        Fail("an exception in the computation", table + ": " + r.message);
    }
    for (std::size_t i = 0; i < kGridRows.size(); ++i) {
        const Statistic& s = r[i];
        if (!o.dataValues || !r.CountsAccepted()) {
            if (!std::isnan(s.value)) Fail("a data value not asked for", kGridRows[i].key);
            continue;
        }
        const bool asked = (o.dataRows & GridRowBit(i)) != 0;
        if (asked && !std::isfinite(s.value) && DataWord(r, i) == Word::None) Fail("no number and no word", kGridRows[i].key);
        if (!std::isnan(s.probability) && !(s.probability >= 0 && s.probability <= 1)) {
            Fail("a probability outside 0..1", kGridRows[i].key);
        }
    }
    for (const std::size_t i : {GridIndex("pearson_chi_square"), GridIndex("likelihood_ratio")}) {
        if (r[i].value < 0 || (r[i].shown.IsNumber() && r[i].shown.number < 0)) {
            Fail("a negative chi-square", table);
        }
    }
    if (!r.intervals) return;
    for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
        const IntervalRow& row = r.intervals->rows[i];
        const bool wanted = (o.interval.rows & IntervalRowBit(i)) != 0;
        if (!wanted && row.note != MethodNote::NotComputed) Fail("a row computed without being asked", kIntervalRows[i].key);
        if (kIntervalRows[i].kind == IntervalKind::PValue && !std::isnan(row.estimate) &&
            !(row.estimate >= 0 && row.estimate <= 1)) {
            Fail("p-value outside 0..1", kIntervalRows[i].key);
        }
        if (kIntervalRows[i].kind != IntervalKind::Derived && row.lower > row.upper) {
            Fail("limits out of order", kIntervalRows[i].key);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> fields(1);
    for (std::size_t i = 0; i < size && fields.size() <= 9; ++i) {
        if (data[i] == '\n') {
            fields.emplace_back();
        } else {
            fields.back().push_back(static_cast<char>(data[i]));
        }
    }
    std::vector<std::string> first(4), second(4);
    for (std::size_t i = 0; i < 4; ++i) {
        first[i] = i < fields.size() ? fields[i] : std::string();
        second[i] = i + 4 < fields.size() ? fields[i + 4] : first[3 - i];
    }
    Harness h;
    RunCompute(h, first);
    RunCompute(h, second);
    const std::string optionBytes = fields.size() > 8 ? fields[8] : std::string();
    CheckData(first, OptionsFrom(optionBytes));
    CheckData(second, OptionsFrom(optionBytes + "2"));
    return 0;
}
