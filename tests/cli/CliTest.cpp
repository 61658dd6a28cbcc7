// quorvane-cli as scripts call it: command lines with their output and exit
// status, the JSON read back against the window's texts, and batches with
// good, refused and malformed rows.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "mainwindow/FakeWindow.h"
#include "cli/ChunkPool.h"
#include "cli/Columns.h"
#include "cli/CsvReader.h"
#include "cli/Numbers.h"
#include "cli/Output.h"
#include "engine/GridRows.h"
#include "engine/ResultText.h"

namespace quorvane::testing {
namespace {

struct CliRun {
    int status = -1;
    std::string out, err;
};

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Files of this process alone: CTest runs test programs side by side.
std::string TempPath(const std::string& name) {
    return ::testing::TempDir() + "quorvane-cli-" + std::to_string(getpid()) + "-" + name;
}

// Where the program's standard input comes from and its output goes, when
// not from and to plain files.
struct Redirect {
    std::string stdinPath;   // instead of the input text
    std::string stdoutPath;  // instead of a file the test reads
};

// Runs the program with `args` (and `input` on standard input).
CliRun Cli(const std::vector<std::string>& args, const std::string& input = "", const Redirect& redirect = {}) {
    const std::string in = TempPath("in"), out = TempPath("out"), err = TempPath("err");
    std::ofstream(in, std::ios::binary) << input;
    std::string command = Quote(QUORVANE_CLI);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " <" + Quote(redirect.stdinPath.empty() ? in : redirect.stdinPath) + " >" +
               Quote(redirect.stdoutPath.empty() ? out : redirect.stdoutPath) + " 2>" + err;
    std::remove(out.c_str());
    CliRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

// The records of CSV text (a quoted field may hold line breaks), each split
// into its fields, as a CSV reader in R or Python reads them.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text, char separator = ',') {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                fields.back() += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == separator) {
            fields.emplace_back();
        } else if (c == '\n') {
            records.push_back(fields);
            fields.assign(1, std::string());
        } else {
            fields.back() += c;
        }
    }
    return records;
}

// The JSON lines of a batch, each parsed (a line that is not valid JSON,
// invalid UTF-8 included, throws).
std::vector<nlohmann::json> JsonLines(const std::string& text) {
    std::vector<nlohmann::json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(nlohmann::json::parse(text.substr(start, end - start)));
    }
    return lines;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Lowercase(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct LineCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> outLines;  // lines that must appear in the output
    std::string err;                    // exact standard error
};

class CommandLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineTest, PrintsAndExitsAsDocumented) {
    const LineCase& c = GetParam();
    const CliRun r = Cli(c.args);
    EXPECT_EQ(r.status, c.status);
    for (const std::string& line : c.outLines) EXPECT_TRUE(Contains(r.out, line + "\n")) << line << "\n" << r.out;
    EXPECT_EQ(r.err, c.err);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, CommandLineTest,
    ::testing::Values(
        LineCase{"complete",
                 {"10", "5", "3", "12"},
                 0,
                 {"Margins       A+B = 15   C+D = 15   A+C = 13   B+D = 17   N = 30",
                  "Expected      A =    6.5000   B =    8.5000   C =    6.5000   D =    8.5000",
                  "Pearson Chi-Square                           6.6516  0.0099068",
                  "Relative Risk                                             3.3333",
                  "  zero cells: none", "  expected frequencies below 3: no",
                  "Fisher's Exact Test                   0.0253277                        two-sided",
                  "Interval Estimates and Exact Tests (95% confidence)",
                  "Sensitivity (TPR)                     0.7692     0.4974     0.9182     Wilson score"},
                 ""},
        // The level and the proportions' method, stated in the header and the method column.
        LineCase{"level_99_clopper_pearson",
                 {"--level", "99", "--proportion-method", "clopper-pearson", "10", "5", "3", "12"},
                 0,
                 {"Interval Estimates and Exact Tests (99% confidence)",
                  "Statistic                             Estimate   Lower 99%  Upper 99%  Method",
                  "Sensitivity (TPR)                     0.7692     0.3794     0.9722     Clopper-Pearson exact",
                  "Number Needed to Treat (1/RD)           2.1429     1.3745   130.8045   Altman (1/RD limits)",
                  "Odds Ratio (conditional MLE)            7.3753     0.7842   117.8791   conditional MLE, exact",
                  "Odds Ratio (mid-p exact interval)       7.3753     0.9159    91.4774   mid-p exact"},
                 ""},
        LineCase{"level_with_a_decimal", {"--level", "97.5", "10", "5", "3", "12"}, 0,
                 {"Interval Estimates and Exact Tests (97.5% confidence)"}, ""},
        LineCase{"zero_cell_warnings",
                 {"0", "5", "3", "12"},
                 0,
                 {"  zero cells: A", "  expected frequencies below 3: yes",
                  "Likelihood Ratio                          Invalid    n/a"},
                 ""},
        LineCase{"equal_cells", {"5", "5", "5", "5"}, 0,
                 {"All four counts are equal: no association to test; the probabilities, odds and d' are not computed."},
                 ""},
        LineCase{"fractional", {"10", "5", "0.5", "12"}, 0,
                 {"Relative Risk                                            16.6667"}, ""},
        LineCase{"negative_after_double_dash", {"--", "-5", "5", "3", "12"}, 2, {},
                 "Cell A value is < 0. This is impossible - please respecify\n"},
        LineCase{"empty_argument", {"--", "10", "", "3", "12"}, 2, {},
                 "You have not specified the count for cell B\n"},
        LineCase{"not_a_number", {"10", "5", "3x", "12"}, 2, {}, "The count for cell C is not a valid number\n"},
        LineCase{"blanks_trimmed", {" 10 ", "5", "3", "12"}, 0, {"Counts        A =  10    B = 5   C = 3   D = 12"}, ""},
        LineCase{"arithmetic_error", {"0", "0", "0", "0"}, 3,
                 {"Margins       A+B = 0   C+D = 0   A+C = 0   B+D = 0   N = 0", "Error: Invalid floating point operation."},
                 "Invalid floating point operation.\n"},
        // Tables that once ended the program by an exception or never
        // finished: rows proportional with fractional counts (a G^2 of
        // -4e-17 from rounding), and beta quantiles beyond the exact limit.
        LineCase{"proportional_fractional", {"0.2", "0.4", "0.3", "0.6"}, 0,
                 {"Likelihood Ratio                            0.0000   1.0000000"}, ""},
        LineCase{"highest_level_clopper_pearson_beyond_the_exact_limit",
                 {"--level", "99.9", "--proportion-method", "clopper-pearson", "23", "1e308", "+4", "47"}, 0,
                 {"Interval Estimates and Exact Tests (99.9% confidence)",
                  "Sensitivity (TPR)                     0.8519     0.5315     0.9862     Clopper-Pearson exact",
                  "Specificity (TNR)                     4.700e-307 n/a        n/a        n above 2147483647"},
                 ""},
        LineCase{"clopper_pearson_far_beyond_the_exact_limit",
                 {"--proportion-method", "clopper-pearson", "2e75", "183", "9.6222E+68", "8e133"}, 3,
                 {"Specificity (TNR)                     1.0000     n/a        n/a        n above 2147483647"},
                 "Invalid floating point operation.\n"},
        // A case-control study's predictive values at a population's prevalence.
        LineCase{"prevalence_given",
                 {"--prevalence", "1", "48", "13", "2", "37"},
                 0,
                 {"PPV at Prevalence (Post-test +)       0.0360     0.0228     0.0564     logit (Mercaldo)",
                  "Post-test Probability, Negative       5.457e-4   1.390e-4   0.0021     logit (Mercaldo)",
                  "Predictive values at prevalence: 1 % (given)"},
                 ""},
        LineCase{"prevalence_of_the_study",
                 {"48", "13", "2", "37"},
                 0,
                 {"PPV at Prevalence (Post-test +)       0.7869     0.6975     0.8554     logit (Mercaldo)",
                  "Predictive values at prevalence: the study's own, 0.5000"},
                 ""},
        // Small limits and p-values keep two significant digits at least;
        // nothing shows digits beyond double precision.
        LineCase{"small_limits_and_p_values",
                 {"--level", "99", "1", "226", "758", "22"},
                 0,
                 {"Diagnostic Odds Ratio                 1.284e-4   9.156e-6     0.0018   Woolf (logit)",
                  "Fisher's Exact Test                   1.635e-198                       two-sided",
                  "Odds Ratio (conditional MLE)          1.340e-4   6.401e-7     0.0011   conditional MLE, exact"},
                 ""},
        LineCase{"huge_limits",
                 {"1000000000", "1", "1", "1000000000"},
                 0,
                 {"Positive Likelihood Ratio (LR+)       1000000000.0000 140863494.2313 7099071377.2744 Log method (Simel)",
                  "Negative Likelihood Ratio (LR-)       1.000e-9   1.409e-10  7.099e-9   Log method (Simel)",
                  "Diagnostic Odds Ratio                 1.000e+18  6.255e+16  1.599e+19  Woolf (logit)"},
                 ""},
        LineCase{"version", {"--version"}, 0, {"quorvane-cli 1.1.0"}, ""},
        LineCase{"short_help", {"-h"}, 0, {"  -h, --help    this text"}, ""},
        // The interval section stands; the statistics after it overflow.
        LineCase{"huge_counts", {"1e300", "1", "1", "1e300"}, 3,
                 {"Diagnostic Odds Ratio                 Infinite   Infinite   Infinite   Woolf (logit)",
                  "Error: Floating point overflow."},
                 "Floating point overflow.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, RefusesWhatItCannotRead) {
    EXPECT_EQ(Cli({"10", "5", "3"}).status, 1);
    EXPECT_EQ(Cli({"--frobnicate", "1", "2", "3", "4"}).status, 1);
    EXPECT_EQ(Cli({"--batch"}).status, 1);
    // A level outside 50 to 99.9, with two decimals, or not a number; an unknown method.
    for (const char* level : {"100", "49.9", "97.55", "95%x", ""}) {
        const CliRun r = Cli({"--level", level, "1", "2", "3", "4"});
        EXPECT_EQ(r.status, 1) << level;
        EXPECT_TRUE(Contains(r.err, "50 to 99.9")) << level << ": " << r.err;
    }
    EXPECT_EQ(Cli({"--level"}).status, 1);
    // A prevalence outside 0.01 to 99.99 %, with three decimals, or not a number.
    for (const char* prevalence : {"0", "100", "0.001", "12.345", "ten", "", "-5"}) {
        const CliRun r = Cli({"--prevalence", prevalence, "1", "2", "3", "4"});
        EXPECT_EQ(r.status, 1) << prevalence;
        EXPECT_TRUE(Contains(r.err, "0.01 to 99.99")) << prevalence << ": " << r.err;
    }
    EXPECT_EQ(Cli({"--prevalence", "1", "--prevalence", "2", "1", "2", "3", "4"}).status, 1);
    EXPECT_EQ(Cli({"--proportion-method", "agresti", "1", "2", "3", "4"}).status, 1);
    const CliRun help = Cli({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(Contains(help.out, "--batch FILE"));
}

// The JSON carries exactly the window's texts and the engine's numbers.
TEST(CommandLine, JsonReadsBackAsTheWindowShowsTheTable) {
    for (const std::array<const char*, 4>& t :
         {std::array<const char*, 4>{"10", "5", "3", "20"}, {"0", "5", "3", "12"}, {"2", "8", "8", "2"},
          {"2.5", "1", "1", "3"}}) {
        SCOPED_TRACE(std::string(t[0]) + " " + t[1] + " " + t[2] + " " + t[3]);
        const CliRun r = Cli({"--json", "--", t[0], t[1], t[2], t[3]});
        ASSERT_EQ(r.status, 0);
        const nlohmann::json j = nlohmann::json::parse(r.out);
        Harness h;
        ASSERT_EQ(h.Compute(t[0], t[1], t[2], t[3]), "");
        EXPECT_EQ(j["outcome"], "complete");
        EXPECT_EQ(j["stage"], "done");
        EXPECT_TRUE(j["message"].is_null());
        EXPECT_EQ(j["margins"]["A+C"], h.window.EntryValue(Entry::MarginAC));
        EXPECT_EQ(j["margins"]["N"], h.window.EntryValue(Entry::TotalN));
        EXPECT_EQ(j["expected"]["D"], h.window.EntryValue(Entry::ExpectedD));
        ASSERT_EQ(j["statistics"].size(), kGridRows.size());
        for (const GridRowInfo& row : kGridRows) {
            const nlohmann::json& st = j["statistics"][row.key];
            EXPECT_EQ(st["text"], h.window.Cell(row.grid, 1, row.row)) << row.key;
            if (row.probability != ProbabilityRule::None) {
                EXPECT_EQ(st["p_text"], h.window.Cell(row.grid, 2, row.row)) << row.key;
            } else {
                EXPECT_FALSE(st.contains("p")) << row.key;
            }
        }
        // Numbers read back to the same double.
        const TableResult expected = ComputeTable({t[0], t[1], t[2], t[3]});
        EXPECT_EQ(j["statistics"]["kappa"]["value"].get<double>(), expected[GridIndex("kappa")].value);
        EXPECT_EQ(j["statistics"]["pearson_chi_square"]["p"].get<double>(),
                  expected[GridIndex("pearson_chi_square")].probability);
        ASSERT_TRUE(h.window.intervals.has_value());
        const IntervalRow& fisher = h.window.intervals->rows[14];
        const nlohmann::json& jf = j["intervals"]["fisher_p"];
        if (std::isfinite(fisher.estimate)) {
            EXPECT_EQ(jf["estimate"].get<double>(), fisher.estimate);
        } else {
            EXPECT_TRUE(jf["estimate"].is_null());
        }
        EXPECT_EQ(jf["texts"]["estimate"], IntervalText(kIntervalRows[14], fisher.estimate, false).String());
        EXPECT_EQ(jf["method"], MethodText(kIntervalRows[14], fisher.note));
    }
}

// The level and the proportions' method reach the JSON, stated and applied;
// a batch's JSON lines carry the conditional odds ratio only with --exact-or.
TEST(CommandLine, JsonStatesTheLevelAndMethodItComputedWith) {
    IntervalOptions options;
    options.levelTenths = 975;
    options.proportions = ProportionMethod::ClopperPearson;
    const IntervalSection expected = ComputeIntervals(10, 5, 3, 12, options);
    const CliRun r = Cli({"--json", "--level", "97.5", "--proportion-method", "clopper-pearson", "10", "5", "3", "12"});
    ASSERT_EQ(r.status, 0);
    const nlohmann::json j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["level"].get<double>(), 97.5);
    EXPECT_EQ(j["proportion_method"], "clopper-pearson");
    for (const char* key : {"sensitivity", "odds_ratio_cmle", "odds_ratio_midp", "risk_difference"}) {
        const std::size_t i = static_cast<std::size_t>(
            std::find_if(kIntervalRows.begin(), kIntervalRows.end(), [&](const auto& info) { return info.key == std::string(key); }) -
            kIntervalRows.begin());
        EXPECT_EQ(j["intervals"][key]["lower"].get<double>(), expected.rows[i].lower) << key;
        EXPECT_EQ(j["intervals"][key]["upper"].get<double>(), expected.rows[i].upper) << key;
        EXPECT_EQ(j["intervals"][key]["method"], MethodText(kIntervalRows[i], expected.rows[i].note)) << key;
    }
    EXPECT_EQ(j["intervals"]["sensitivity"]["method"], "Clopper-Pearson exact");
    // Refused counts: no section, the level still stated.
    const nlohmann::json refused = nlohmann::json::parse(Cli({"--json", "--level", "90", "--", "-5", "5", "3", "12"}).out);
    EXPECT_TRUE(refused["intervals"].is_null());
    EXPECT_EQ(refused["level"].get<double>(), 90);
    EXPECT_EQ(refused["proportion_method"], "wilson");

    // The prevalence: stated, and applied to the rows at prevalence of one
    // table and of every batch row alike (and to nothing else).
    options = {};
    options.prevalence = 250;
    const IntervalSection atPrevalence = ComputeIntervals(48, 13, 2, 37, options);
    const nlohmann::json p = nlohmann::json::parse(Cli({"--json", "--prevalence", "2.5 %", "48", "13", "2", "37"}).out);
    EXPECT_EQ(p["prevalence"].get<double>(), 2.5);
    EXPECT_EQ(nlohmann::json::parse(Cli({"--json", "48", "13", "2", "37"}).out)["prevalence"], "study");
    // The lines the window shows beside the section, for the page to show too.
    EXPECT_EQ(p["prevalence_line"], "Predictive values at prevalence: 2.5 % (given)");
    EXPECT_EQ(p["stopped_note"], "");
    EXPECT_EQ(nlohmann::json::parse(Cli({"--json", "5", "5", "5", "5"}).out)["stopped_note"],
              "All four counts are equal: the main grids stop before the probabilities, odds and d\u2032; this section "
              "does not.");
    const CliRun batch = Cli({"--batch", "-", "--json", "--quiet", "--prevalence", "2.5"}, "A,B,C,D\n48,13,2,37\n");
    const nlohmann::json row = nlohmann::json::parse(batch.out.substr(0, batch.out.find('\n')));
    for (const char* key : {"ppv_at_prevalence", "npv_at_prevalence", "post_test_negative", "ppv"}) {
        const std::size_t i = static_cast<std::size_t>(
            std::find_if(kIntervalRows.begin(), kIntervalRows.end(), [&](const auto& info) { return info.key == std::string(key); }) -
            kIntervalRows.begin());
        for (const auto& [field, value] : {std::pair{"estimate", atPrevalence.rows[i].estimate},
                                           std::pair{"lower", atPrevalence.rows[i].lower},
                                           std::pair{"upper", atPrevalence.rows[i].upper}}) {
            EXPECT_EQ(p["intervals"][key][field].get<double>(), value) << key << field;
            EXPECT_EQ(row["intervals"][key][field].get<double>(), value) << key << field;
        }
    }
    EXPECT_NE(atPrevalence.rows[IntervalIndex("ppv_at_prevalence")].estimate, atPrevalence.rows[IntervalIndex("ppv")].estimate);

    const std::string input = "A,B,C,D\n10,5,3,12\n";
    for (const bool exactOr : {false, true}) {
        const CliRun b = exactOr ? Cli({"--batch", "-", "--json", "--quiet", "--exact-or"}, input)
                                 : Cli({"--batch", "-", "--json", "--quiet"}, input);
        const nlohmann::json line = nlohmann::json::parse(b.out);
        EXPECT_EQ(line["level"].get<double>(), 95);
        EXPECT_EQ(line["intervals"].contains("odds_ratio_cmle"), exactOr);
        EXPECT_TRUE(line["intervals"].contains("fisher_p_less"));
    }
}

// Batch and JSON numbers are written by our own layout of the shortest
// digits; they must be exactly what std::to_chars writes (which reads back to
// the same double): whole numbers, the switch to the exponent form, negative
// zero, subnormals, the ends of the range, and random bit patterns.
TEST(Numbers, AreTheShortestTextsThatReadBack) {
    const auto expected = [](double v) {
        char buf[64];
        return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
    };
    for (const double v : {0.0, -0.0, 1.0, -7.0, 10000.0, 100000.0, 123456789.0, 1e15, 1e16, 0x1p53, 0x1p53 + 2,
                           1.9e19, 0.1, 0.3, -0.5, 1.0 / 3, 2.0 / 3, 1e-5, 1.5e-5, 0.0001, 0.00012345, 123.456,
                           1e21, 1e22, 1e23, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308, 3.0637e-46,
                           0.49230769230769234, 270.78034682080926, -0.011184586636176694}) {
        EXPECT_EQ(cli::ShortestNumber(v), expected(v)) << expected(v);
    }
    std::uint64_t state = 20261212;
    int mismatches = 0;
    for (int i = 0; i < 1000000 && mismatches < 5; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;  // a 64-bit LCG
        double v;
        std::memcpy(&v, &state, sizeof v);
        if (!std::isfinite(v)) continue;
        if (cli::ShortestNumber(v) != expected(v)) {
            ++mismatches;
            ADD_FAILURE() << cli::ShortestNumber(v) << " instead of " << expected(v);
        }
    }
}

TEST(Batch, WritesOneRowPerInputRowAndGoesOnPastBadOnes) {
    const std::string input =
        "id,A,B,C,D,note\n"
        "m1,10,5,3,12,\"a, quoted\"\n"
        "m2,-5,5,3,12,x\n"
        "m3,1,2,3\n"
        "m4,0,0,0,0,z\n"
        "m5,5,5,5,5,\"two\nlines\"\n";
    const CliRun r = Cli({"--batch", "-", "--quiet"}, input);
    EXPECT_EQ(r.status, 1) << "a row could not be read";
    EXPECT_TRUE(Contains(r.err, "line 4: 4 fields where the header has 6"));
    EXPECT_TRUE(Contains(r.err, "5 rows: 1 refused, 1 failed, 1 unreadable"));
    std::vector<std::string> lines;
    std::string out = r.out;
    // Split on record ends (the quoted field of m5 holds a line break).
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '"') quoted = !quoted;
        if (out[i] == '\n' && !quoted) {
            lines.push_back(out.substr(start, i - start));
            start = i + 1;
        }
    }
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("id,note,A,B,C,D,outcome,message,stage,a_plus_b,c_plus_d,a_plus_c,b_plus_d,n,"
                             "expected_a,", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1].rfind("m1,\"a, quoted\",10,5,3,12,complete,,done,15,15,13,17,30,6.5,8.5,6.5,8.5,,FALSE,", 0), 0u)
        << lines[1];
    EXPECT_EQ(lines[2].rfind("m2,x,-5,5,3,12,refused,Cell A value is < 0. This is impossible - please respecify,", 0), 0u);
    EXPECT_EQ(lines[3].rfind("m3,,,,,,unreadable,line 4: 4 fields where the header has 6,", 0), 0u) << lines[3];
    EXPECT_EQ(lines[4].rfind("m4,z,0,0,0,0,error,Invalid floating point operation,", 0), 0u);
    EXPECT_EQ(lines[5].rfind("m5,\"two\nlines\",5,5,5,5,equal_cells,,", 0), 0u);
    // Every row has the header's number of fields.
    const auto fields = [](const std::string& line) {
        std::size_t n = 1;
        bool q = false;
        for (char c : line) {
            if (c == '"') q = !q;
            if (c == ',' && !q) ++n;
        }
        return n;
    };
    for (const std::string& line : lines) EXPECT_EQ(fields(line), fields(lines[0])) << line;
}

TEST(Batch, ReadsTsvAndJsonLinesAndNamesTheLineOfAMalformedFile) {
    CliRun r = Cli({"--batch", "-", "--tsv"}, "A\tB\tC\tD\tid\n10\t5\t3\t12\tx1\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(Contains(r.out, "id\tA\tB\tC\tD\toutcome\t"));
    EXPECT_TRUE(Contains(r.out, "\nx1\t10\t5\t3\t12\tcomplete\t\tdone\t15\t"));

    r = Cli({"--batch", "-", "--json"}, "A,B,C,D\n10,5,3,12\n2,8,8,2\n");
    EXPECT_EQ(r.status, 0);
    const std::size_t newline = r.out.find('\n');
    ASSERT_NE(newline, std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(r.out.substr(0, newline))["statistics"]["odds_ratio"]["value"].get<double>(), 8.0);
    EXPECT_EQ(nlohmann::json::parse(r.out.substr(newline + 1))["statistics"]["phi"]["text"], " -0.6000");

    r = Cli({"--batch", "-"}, "A,B,C,D\n10,5,3,12\n\"11,5,3,12\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "line 3: a quoted field is not closed before the end of the input"));

    r = Cli({"--batch", "-"}, "");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "the input is empty"));

    r = Cli({"--batch", "-"}, "A,B,C\n1,2,3\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "line 1: the header has no column D"));

    // A line longer than the 1 MB a row may have is skipped, not kept.
    r = Cli({"--batch", "-", "--quiet"}, "A,B,C,D\n" + std::string(3 << 20, '7') + ",1,1,1\n10,5,3,12\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, "line 2: the row is longer than 1 MB and was skipped"));
    EXPECT_TRUE(Contains(r.out, "\n10,5,3,12,complete,"));
}

// ---------------------------------------------------------------------------
// A batch's input read as written, or refused with a reason

struct BatchEdgeCase {
    const char* name;
    std::string input;
    int status;
    // The first fields of each output record (header included), as a CSV
    // reader reads them back.
    std::vector<std::vector<std::string>> records;
    std::string err;  // a part of standard error
};

class BatchEdgeTest : public ::testing::TestWithParam<BatchEdgeCase> {};

TEST_P(BatchEdgeTest, ReadsTheInputAsWritten) {
    const BatchEdgeCase& c = GetParam();
    const CliRun r = Cli({"--batch", "-", "--quiet"}, c.input);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
    const auto records = CsvRecords(r.out);
    ASSERT_EQ(records.size(), c.records.size()) << r.out.substr(0, 2000);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::vector<std::string>& expected = c.records[i];
        ASSERT_GE(records[i].size(), expected.size());
        EXPECT_EQ(std::vector<std::string>(records[i].begin(), records[i].begin() + static_cast<long>(expected.size())),
                  expected)
            << "record " << i;
    }
}

const std::string kLongField(std::size_t{1} << 20, '7');

INSTANTIATE_TEST_SUITE_P(
    Inputs, BatchEdgeTest,
    ::testing::Values(
        BatchEdgeCase{"crlf_line_ends",
                      "id,A,B,C,D\r\nm1,10,5,3,12\r\nm2,2,8,8,2\r\n",
                      0,
                      {{"id", "A", "B", "C", "D", "outcome"}, {"m1", "10", "5", "3", "12", "complete"},
                       {"m2", "2", "8", "8", "2", "complete"}},
                      "2 rows: 0 refused, 0 failed, 0 unreadable"},
        // A byte-order mark belongs to the encoding, not to the first name.
        BatchEdgeCase{"bom_before_an_id",
                      "\xEF\xBB\xBFid,A,B,C,D\nm1,10,5,3,12\n",
                      0,
                      {{"id", "A", "B", "C", "D"}, {"m1", "10", "5", "3", "12", "complete"}},
                      ""},
        BatchEdgeCase{"bom_before_a_count",
                      "\xEF\xBB\xBF" "A,B,C,D\n10,5,3,12\n",
                      0,
                      {{"A", "B", "C", "D", "outcome"}, {"10", "5", "3", "12", "complete"}},
                      ""},
        BatchEdgeCase{"lower_case_header_refused", "a,b,c,d\n1,2,3,4\n", 1, {},
                      "line 1: the header has no column A"},
        // R and Python would read different columns as A.
        BatchEdgeCase{"repeated_count_column_refused", "id,A,A,B,C,D\nm1,1,10,5,3,12\n", 1, {},
                      "line 1: the header names column A twice"},
        BatchEdgeCase{"quotes_and_commas_passed_through",
                      "id,A,B,C,D\n\"say \"\"hi\"\", ok\",10,5,3,12\n",
                      0,
                      {{"id", "A"}, {"say \"hi\", ok", "10", "5", "3", "12", "complete"}},
                      ""},
        // A lone CR ends a line: the digits either side are never joined.
        BatchEdgeCase{"lone_cr_inside_a_row",
                      "id,A,B,C,D\nx,1\r0,5,3,12\n",
                      1,
                      {{"id", "A"},
                       {"x", "", "", "", "", "unreadable", "line 2: 2 fields where the header has 5"},
                       {"0", "", "", "", "", "unreadable", "line 3: 4 fields where the header has 5"}},
                      "2 unreadable"},
        BatchEdgeCase{"lone_cr_line_ends",
                      "id,A,B,C,D\rm1,10,5,3,12\rm2,2,8,8,2",
                      0,
                      {{"id", "A"}, {"m1", "10", "5", "3", "12", "complete"}, {"m2", "2", "8", "8", "2", "complete"}},
                      ""},
        BatchEdgeCase{"unclosed_quote",
                      "id,A,B,C,D\nm1,10,5,3,12\nm2,\"11,5,3,12\n",
                      1,
                      {{"id", "A"},
                       {"m1", "10", "5", "3", "12", "complete"},
                       {"", "", "", "", "", "unreadable", "line 3: a quoted field is not closed before the end of the input"}},
                      "line 3: a quoted field is not closed"},
        // The header is read as the rows are: a quoted name with a line break.
        BatchEdgeCase{"quoted_line_break_in_the_header",
                      "\"i\nd\",A,B,C,D\nm1,10,5,3,12\n",
                      0,
                      {{"i\nd", "A", "B"}, {"m1", "10", "5", "3", "12", "complete"}},
                      ""},
        BatchEdgeCase{"header_longer_than_the_limit", "id" + kLongField + ",A,B,C,D\nm1,10,5,3,12\n", 1, {},
                      "line 1: the header is longer than 1 MB"},
        // A record past the limit is skipped to its real end: a quote inside
        // an unquoted field is still text, so the next rows are read.
        BatchEdgeCase{"too_long_row_skipped_to_its_end",
                      "id,A,B,C,D\nx" + kLongField + "\"y,1,1,1\nm2,10,5,3,12\nm3,2,8,8,2\n\"",
                      1,
                      {{"id", "A"},
                       {"", "", "", "", "", "unreadable", "line 2: the row is longer than 1 MB and was skipped"},
                       {"m2", "10", "5", "3", "12", "complete"},
                       {"m3", "2", "8", "8", "2", "complete"},
                       {"", "", "", "", "", "unreadable", "line 5: a quoted field is not closed before the end of the input"}},
                      "line 2: the row is longer than 1 MB"},
        BatchEdgeCase{"empty_input", "", 1, {}, "the input is empty"},
        BatchEdgeCase{"blank_lines_only", "\n\r\n\n", 1, {}, "the input is empty"}),
    [](const auto& info) { return std::string(info.param.name); });

// More rows than one internal chunk: every row in input order, each with
// its own counts (rows are computed on several threads).
TEST(Batch, KeepsTheInputOrderAcrossChunks) {
    std::string input = "id,A,B,C,D\n";
    constexpr int kRows = 9000;
    for (int i = 0; i < kRows; ++i) input += "r" + std::to_string(i) + "," + std::to_string(i + 1) + ",5,3,12\n";
    const CliRun csv = Cli({"--batch", "-", "--quiet"}, input);
    ASSERT_EQ(csv.status, 0);
    const auto records = CsvRecords(csv.out);
    ASSERT_EQ(records.size(), kRows + 1u);
    const auto rowTotal = std::find(records[0].begin(), records[0].end(), "a_plus_b") - records[0].begin();
    for (int i = 0; i < kRows; ++i) {
        const auto& r = records[static_cast<std::size_t>(i) + 1];
        ASSERT_EQ(r[0], "r" + std::to_string(i));
        ASSERT_EQ(r[1], std::to_string(i + 1));
        ASSERT_EQ(r[static_cast<std::size_t>(rowTotal)], std::to_string(i + 6)) << "the row's own result";
    }
    const CliRun json = Cli({"--batch", "-", "--quiet", "--json"}, input);
    ASSERT_EQ(json.status, 0);
    const auto lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kRows));
    for (int i = 0; i < kRows; i += 997) {
        EXPECT_EQ(lines[static_cast<std::size_t>(i)]["columns"]["id"], "r" + std::to_string(i));
        EXPECT_EQ(lines[static_cast<std::size_t>(i)]["counts"][0].get<double>(), i + 1);
    }
}

// JSON lines carry the row's passed-through columns in input order, an
// unreadable row is built like every other outcome, and any bytes (quotes,
// backslashes, bytes that are not UTF-8) come out as JSON every reader takes.
TEST(Batch, JsonLinesCarryTheRowsIdentityAndAreAlwaysValid) {
    const std::string input =
        "note,id,A,B,C,D\n"
        "x,m1,10,5,3,12\n"
        "y,m2,1,2,3\n"
        "\"q\"\"uote\\\\back\",caf\xC3\xA9,1\xE9,5,3,12\n";
    const CliRun r = Cli({"--batch", "-", "--quiet", "--json"}, input);
    EXPECT_EQ(r.status, 1);
    std::vector<nlohmann::ordered_json> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(nlohmann::ordered_json::parse(r.out.substr(start, end - start)));  // throws on invalid UTF-8
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["columns"].dump(), R"({"note":"x","id":"m1"})") << "in input order";
    EXPECT_EQ(lines[0]["outcome"], "complete");
    EXPECT_EQ(lines[0]["input"], nlohmann::ordered_json::parse(R"(["10", "5", "3", "12"])"));

    EXPECT_EQ(lines[1]["outcome"], "unreadable");
    EXPECT_EQ(lines[1]["message"], "line 3: 5 fields where the header has 6");
    EXPECT_TRUE(lines[1]["input"].is_null());
    EXPECT_EQ(lines[1]["columns"]["id"], "m2");
    EXPECT_EQ(lines[1].size(), lines[0].size()) << "the same members as every other row";

    EXPECT_EQ(lines[2]["columns"]["note"], "q\"uote\\\\back");
    EXPECT_EQ(lines[2]["columns"]["id"], "caf\xC3\xA9") << "valid UTF-8 is kept";
    EXPECT_EQ(lines[2]["input"][0], "1\xEF\xBF\xBD") << "an invalid byte becomes U+FFFD";
    EXPECT_EQ(lines[2]["outcome"], "refused");

    // The same for one table, and a message holding a quote and a backslash
    // passes through too.
    const CliRun one = Cli({"--json", "--", "1\xE9", "a\"b\\c", "3", "12"});
    EXPECT_EQ(one.status, 2);
    const nlohmann::json j = nlohmann::json::parse(one.out);
    EXPECT_EQ(j["input"][0], "1\xEF\xBF\xBD");
    EXPECT_EQ(j["input"][1], "a\"b\\c");
    EXPECT_EQ(j["message"], "The count for cell A is not a valid number");
}

// ---------------------------------------------------------------------------
// Exit statuses: output that is lost is never a success

struct StatusCase {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    Redirect redirect;
    int status;
    std::string err;  // a part of standard error
};

class ExitStatusTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(ExitStatusTest, IsTheDocumentedOne) {
    const StatusCase& c = GetParam();
    const CliRun r = Cli(c.args, c.input, c.redirect);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
    if (c.status == 4) {
        EXPECT_FALSE(Contains(r.err, " rows: ")) << "no summary counting rows as written";
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line naming the cause";
    }
}

const std::string kTables = "id,A,B,C,D\nm1,10,5,3,12\n";
const Redirect kFullDisk{"", "/dev/full"};

INSTANTIATE_TEST_SUITE_P(
    Statuses, ExitStatusTest,
    ::testing::Values(
        StatusCase{"computed", {"10", "5", "3", "12"}, "", {}, 0, ""},
        StatusCase{"batch_read", {"--batch", "-"}, kTables, {}, 0, "1 rows: 0 refused"},
        StatusCase{"usage", {"10", "5", "3"}, "", {}, 1, "it needs the four counts"},
        StatusCase{"missing_file", {"--batch", "/nonexistent/tables.csv"}, "", {}, 1,
                   "cannot read /nonexistent/tables.csv: No such file or directory"},
        StatusCase{"a_directory", {"--batch", "/"}, "", {}, 1, "cannot read /: it is a directory"},
        // Reading fails at once: an error, not an empty input.
        StatusCase{"unreadable_standard_input", {"--batch", "-"}, "", {"/", ""}, 1,
                   "cannot read the input at line 1: Is a directory"},
        StatusCase{"refused", {"--", "-5", "5", "3", "12"}, "", {}, 2, "Cell A value is < 0"},
        // All four counts zero end in the arithmetic fault, as in the window.
        StatusCase{"arithmetic_fault", {"0", "0", "0", "0"}, "", {}, 3, "Invalid floating point operation."},
        StatusCase{"full_disk_batch", {"--batch", "-", "--quiet"}, kTables, kFullDisk, 4,
                   "quorvane-cli: cannot write the output: No space left on device"},
        StatusCase{"full_disk_json_batch", {"--batch", "-", "--quiet", "--json"}, kTables, kFullDisk, 4,
                   "cannot write the output: No space left on device"},
        StatusCase{"full_disk_one_table", {"10", "5", "3", "12"}, "", kFullDisk, 4,
                   "cannot write the output: No space left on device"},
        StatusCase{"full_disk_one_table_json", {"--json", "10", "5", "3", "12"}, "", kFullDisk, 4,
                   "cannot write the output: No space left on device"},
        StatusCase{"full_disk_help", {"--help"}, "", kFullDisk, 4, "cannot write the output: No space left on device"}),
    [](const auto& info) { return std::string(info.param.name); });

// With SIGPIPE ignored by the caller, a closed pipe is a failed write: the
// batch ends there (status 4) instead of computing an endless input.
TEST(Batch, EndsAtTheFirstFailedWriteWhenThePipeCloses) {
    const std::string command = "trap '' PIPE; { echo id,A,B,C,D; yes m,10,5,3,12 2>/dev/null; } | " +
                                Quote(QUORVANE_CLI) + " --batch - --quiet 2>" + TempPath("pipe-err") +
                                " | head -c 1000 >/dev/null; exit ${PIPESTATUS[1]}";
    const int raw = std::system(("timeout 60 bash -c " + Quote(command)).c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 4) << "124 means it went on computing";
    EXPECT_TRUE(Contains(Slurp(TempPath("pipe-err")), "cannot write the output: Broken pipe"));
}

// ---------------------------------------------------------------------------
// The reader and the worker pool on their own

// A stream that gives `data`, then fails the way a disk or a network file
// system fails.
std::FILE* FailingStream(const std::string& data) {
    struct State {
        std::string data;
        std::size_t at = 0;
    };
    cookie_io_functions_t io{};
    io.read = [](void* cookie, char* buf, std::size_t size) -> ssize_t {
        auto* s = static_cast<State*>(cookie);
        if (s->at == s->data.size()) {
            errno = EIO;
            return -1;
        }
        const std::size_t n = std::min(size, s->data.size() - s->at);
        std::memcpy(buf, s->data.data() + s->at, n);
        s->at += n;
        return static_cast<ssize_t>(n);
    };
    io.close = [](void* cookie) {
        delete static_cast<State*>(cookie);
        return 0;
    };
    return fopencookie(new State{data, 0}, "r", io);
}

TEST(CsvReader, TellsAFailedReadFromTheEndOfTheInput) {
    std::FILE* in = FailingStream("A,B,C,D\n1,2,3,4\n5,6,7");
    cli::CsvReader reader(in);
    std::string_view first;
    ASSERT_EQ(reader.PeekFirstLine(first), cli::CsvReader::Status::Record);
    EXPECT_EQ(first, "A,B,C,D");
    std::vector<std::string> fields;
    long line = 0;
    ASSERT_EQ(reader.Next(fields, line), cli::CsvReader::Status::Record);
    ASSERT_EQ(reader.Next(fields, line), cli::CsvReader::Status::Record);
    EXPECT_EQ(fields, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(reader.Next(fields, line), cli::CsvReader::Status::ReadError) << "not a last row 5,6,7";
    EXPECT_EQ(reader.ReadErrno(), EIO);
    EXPECT_EQ(reader.LineReached(), 3);
    std::fclose(in);
}

TEST(ChunkPool, AFailingTaskEndsItsChunkWithTheReasonNotTheProcess) {
    std::array<std::atomic<int>, 8> done{};
    cli::ChunkPool pool(3, [&](std::size_t chunk, unsigned part, unsigned parts) {
        EXPECT_EQ(parts, 3u);
        if (chunk == 5 && part == 1) throw std::bad_alloc();
        done[chunk] += 1;
    });
    EXPECT_EQ(pool.Parts(), 3u);
    for (std::size_t c = 0; c < 5; ++c) pool.Submit(c);
    for (std::size_t c = 0; c < 5; ++c) EXPECT_TRUE(pool.Wait(c));
    for (std::size_t c = 0; c < done.size(); ++c) EXPECT_EQ(done[c], c < 5 ? 3 : 0) << c;
    pool.Submit(5);
    EXPECT_FALSE(pool.Wait(5));
    EXPECT_EQ(pool.Failure(), "out of memory");
    EXPECT_GE(cli::ChunkPool::Cores(), 1u);
}

// ---------------------------------------------------------------------------
// Data columns that mean what their names say

// What a column must hold: nothing, a number (within a relative tolerance of
// the statistic worked out independently here), or a text.
struct Cell {
    enum class Kind { Empty, Number, Text } kind = Kind::Empty;
    long double number = 0;
    std::string text;
};
Cell Num(long double v) { return {Cell::Kind::Number, v, {}}; }
Cell Txt(std::string t) { return {Cell::Kind::Text, 0, std::move(t)}; }

long double NormalUpperTail(long double z) { return 0.5L * std::erfc(z / std::sqrt(2.0L)); }
// The exact normal quantile, by bisection on the smaller tail.
long double Quantile(long double p) {
    const bool upper = p > 0.5L;
    const long double tail = upper ? 1 - p : p;
    long double lo = 0, hi = 40;
    for (int i = 0; i < 200; ++i) {
        const long double mid = (lo + hi) / 2;
        (NormalUpperTail(mid) > tail ? lo : hi) = mid;
    }
    return upper ? (lo + hi) / 2 : -(lo + hi) / 2;
}

// Every data column of a table, from textbook formulas (and, for the
// interval section, the section the engine computes, which its own tests
// check against high-precision references).
std::map<std::string, Cell> ExpectedColumns(const std::array<std::string, 4>& given,
                                            const IntervalOptions& intervals = {}) {
    std::map<std::string, Cell> e;
    const char* const letters[] = {"A", "B", "C", "D"};
    long double x[4];
    for (int i = 0; i < 4; ++i) {
        e[letters[i]] = Txt(given[static_cast<std::size_t>(i)]);
        x[i] = std::stold(given[static_cast<std::size_t>(i)]);
    }
    const long double A = x[0], B = x[1], C = x[2], D = x[3];
    for (int i = 0; i < 4; ++i) {
        if (x[i] < 0) {
            e["outcome"] = Txt("refused");
            e["message"] = Txt(std::string("Cell ") + letters[i] + " value is < 0. This is impossible - please respecify");
            e["stage"] = Txt("negative_check");
            return e;  // nothing else
        }
    }
    const long double R1 = A + B, R2 = C + D, C1 = A + C, C2 = B + D, N = R1 + R2;
    e["a_plus_b"] = Num(R1);
    e["c_plus_d"] = Num(R2);
    e["a_plus_c"] = Num(C1);
    e["b_plus_d"] = Num(C2);
    e["n"] = Num(N);
    const long double E[4] = {R1 * C1 / N, R1 * C2 / N, R2 * C1 / N, R2 * C2 / N};
    const char* const expectedNames[] = {"expected_a", "expected_b", "expected_c", "expected_d"};
    std::string zero;
    bool low = false;
    for (int i = 0; i < 4; ++i) {
        e[expectedNames[i]] = Num(E[i]);
        low = low || E[i] < 3;
        if (x[i] == 0) zero += zero.empty() ? letters[i] : std::string(" ") + letters[i];
    }
    e["zero_cells"] = Txt(zero);
    e["expected_below_3"] = Txt(low ? "TRUE" : "FALSE");

    // The interval section, by its own keys.
    const IntervalSection section = ComputeIntervals(double(A), double(B), double(C), double(D), intervals);
    for (std::size_t i = 0; i < kIntervalRows.size(); ++i) {
        const IntervalRowInfo& info = kIntervalRows[i];
        const IntervalRow& row = section.rows[i];
        const auto number = [](double v) { return std::isfinite(v) ? Num(v) : Cell{}; };
        if (std::string(info.key) != "sensitivity" && std::string(info.key) != "specificity" &&
            std::string(info.key) != "kappa") {
            e[info.key] = number(row.estimate);
            e[std::string(info.key) + "_word"] =
                std::isnan(row.estimate) ? Txt("n/a") : std::isinf(row.estimate) ? Txt("Infinite") : Cell{};
        }
        if (HasInterval(info)) {
            e[std::string(info.key) + "_lower"] = number(row.lower);
            e[std::string(info.key) + "_upper"] = number(row.upper);
        }
    }
    e["ratio_half_added"] = Txt(section.halfAdded ? "TRUE" : "FALSE");

    // The window stops at a zero margin (0/0 in the Pearson chi-square) and
    // at the equal-cells gate; the data columns do not.
    const bool windowFault = R1 == 0 || R2 == 0 || C1 == 0 || C2 == 0;
    const bool equal = A == B && B == C && C == D;
    e["outcome"] = Txt(windowFault ? "error" : equal ? "equal_cells" : "complete");
    if (windowFault) e["message"] = Txt("Invalid floating point operation");
    e["stage"] = Txt(windowFault ? "chi_square" : equal ? "equal_cells_gate" : "done");

    // A statistic where it is defined; else empty, with the word beside it
    // (for the rows that have one): the window's where the window shows it,
    // "Infinite" for an unbounded value, "n/a" for an undefined one.
    const auto put = [&](const std::string& key, long double v, const char* windowWord = nullptr) {
        if (std::isfinite(v)) {
            e[key] = Num(v);
        } else if (windowWord) {
            e[key + "_word"] = Txt(!windowFault ? windowWord : std::isinf(v) ? "Infinite" : "n/a");
        }
    };
    const auto p1 = [&](const std::string& key, long double statistic) {
        if (std::isfinite(statistic)) e[key + "_p"] = Num(std::erfc(std::sqrt(statistic / 2)));
    };
    const long double delta = A * D - B * C;
    const long double chi2 = N * delta * delta / (R1 * R2 * C1 * C2);
    put("pearson_chi_square", chi2);
    p1("pearson_chi_square", chi2);
    // G^2 with 0 ln 0 = 0.
    long double g = windowFault ? NAN : 0;
    for (int i = 0; i < 4 && !windowFault; ++i) {
        if (x[i] > 0) g += 2 * x[i] * std::log(x[i] / E[i]);
    }
    put("likelihood_ratio", g, "Invalid");
    p1("likelihood_ratio", g);
    const long double phi = delta / std::sqrt(R1 * R2 * C1 * C2);
    put("phi", phi);
    p1("phi", chi2);
    const long double p = R1 / N, q = C1 / N;
    const long double phiMax = phi >= 0 ? std::sqrt(std::min(p, q) * (1 - std::max(p, q)) /
                                                    (std::max(p, q) * (1 - std::min(p, q))))
                                        : (p + q <= 1 ? std::sqrt(p * q / ((1 - p) * (1 - q)))
                                                      : std::sqrt((1 - p) * (1 - q) / (p * q)));
    put("phi_over_phi_max", phi / phiMax, "Invalid");
    put("jaccard", A / (A + B + C));
    put("g_index", ((A + D) - (B + C)) / N);
    const long double m = ((1 + B) + (1 + C)) / 2;
    put("bennett_b", ((1 + A) * (1 + D) - m * m) / ((1 + A + m) * (1 + D + m)));
    // Agreement beyond chance, each as one difference of products of counts
    // (exact for these counts), so that no agreement is exactly 0.
    const long double observed = (A + D) * N, chance = R1 * C1 + R2 * C2;
    put("kappa", (observed - chance) / (N * N - chance));
    put("prevalence", C1 / N);
    put("ioc", (observed - chance) / (N * N) * 100);
    const long double best = (std::min(R1, C1) + std::min(R2, C2)) * N;
    put("rioc", (observed - chance) / (best - chance) * 100);
    const auto atLeastZero = [](long double v) { return v < 0 ? 0 : v; };
    put("sensitivity", A / C1);
    put("sensitivity_quality", atLeastZero((A * N - R1 * C1) / (C1 * R2)));
    put("specificity", D / C2);
    put("specificity_quality", atLeastZero((D * N - R2 * C2) / (C2 * R1)));
    put("ppv", A / R1);
    put("npv", D / R2);
    put("selection_ratio", R1 / N);
    put("accuracy", (A + D) / N);
    put("relative_risk", (A / R1) / (C / R2), "Infinite");
    put("odds_predicted", A / B, "No Odds");
    put("odds_not_predicted", C / D, "No Odds");
    put("odds_ratio", A * D / (B * C), "Invalid");
    const long double Q = delta / (A * D + B * C);
    put("yule_q", Q, "Invalid");
    if (A > 0 && B > 0 && C > 0 && D > 0) {
        const long double z = Q / (0.5L * (1 - Q * Q) * std::sqrt(1 / A + 1 / B + 1 / C + 1 / D));
        e["yule_q_p"] = Num(2 * NormalUpperTail(std::fabs(z)));
    }
    // d' with the exact quantile, the proportions 0 and 1 moved just inside.
    if (C1 > 0 && C2 > 0) {
        long double hit = double(A / C1), falseAlarm = double(B / C2);
        if (hit == 0) hit = 1e-13;
        if (hit == 1) hit = 0.9999999999999;
        if (falseAlarm == 0) falseAlarm = 1e-12;
        if (falseAlarm == 1) falseAlarm = 0.999999999999;
        const long double d = Quantile(hit) - Quantile(falseAlarm);
        put("d_prime", d);
        put("estimated_r", std::sqrt(d * d / (1 / (q * (1 - q)) + d * d)));
    }
    put("false_positive_rate", B / C2);
    put("false_negative_rate", C / C1);
    return e;
}

// Tables with each kind of word, the gate, a zero margin, a fractional count
// and a refusal: every column is the statistic its name says wherever it is
// defined (past the window's equal-cells gate and its faults too), or empty
// with its word beside it, or empty because the counts were refused.
TEST(Batch, EveryDataColumnIsTheStatisticItsNameSays) {
    const std::vector<std::array<std::string, 4>> tables = {
        {"10", "0", "3", "12"}, {"10", "5", "0", "12"}, {"0", "5", "3", "12"}, {"5", "5", "5", "5"},
        {"0", "0", "5", "5"},   {"0.5", "3", "2", "4"}, {"-5", "5", "3", "12"}, {"10", "5", "3", "12"},
        {"10", "5", "3", "0"},  {"1", "4", "2", "8"}};
    std::string input = "A,B,C,D\n";
    for (const auto& t : tables) input += t[0] + "," + t[1] + "," + t[2] + "," + t[3] + "\n";
    // At the default level, and at 90 % with Clopper-Pearson limits and the
    // conditional odds ratio.
    IntervalOptions ninety;
    ninety.levelTenths = 900;
    ninety.proportions = ProportionMethod::ClopperPearson;
    for (const bool exactOr : {false, true}) {
    SCOPED_TRACE(exactOr ? "--exact-or --level 90 --proportion-method clopper-pearson" : "defaults");
    const CliRun r = exactOr ? Cli({"--batch", "-", "--quiet", "--exact-or", "--level", "90", "--proportion-method",
                                    "clopper-pearson"},
                                   input)
                             : Cli({"--batch", "-", "--quiet"}, input);
    const auto records = CsvRecords(r.out);
    ASSERT_EQ(records.size(), tables.size() + 1);
    const std::vector<std::string>& header = records[0];
    // The conditional odds ratio only when asked for; the other new rows always.
    for (const char* name : {"odds_ratio_cmle", "odds_ratio_cmle_lower", "odds_ratio_midp_upper"}) {
        EXPECT_EQ(std::count(header.begin(), header.end(), name), exactOr ? 1 : 0) << name;
    }
    for (const char* name : {"risk_difference_lower", "nnt_upper", "attributable_fraction", "yates_chi_square",
                             "yates_p", "fisher_p_greater", "fisher_p_less"}) {
        EXPECT_EQ(std::count(header.begin(), header.end(), name), 1) << name;
    }
    // Unique even ignoring case.
    for (std::size_t i = 0; i < header.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) EXPECT_NE(Lowercase(header[i]), Lowercase(header[j])) << header[i];
    }
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const auto& t4 = tables[t];
        SCOPED_TRACE(t4[0] + " " + t4[1] + " " + t4[2] + " " + t4[3]);
        const std::map<std::string, Cell> expected = ExpectedColumns(t4, exactOr ? ninety : IntervalOptions{});
        const std::vector<std::string>& row = records[t + 1];
        ASSERT_EQ(row.size(), header.size());
        for (std::size_t c = 0; c < header.size(); ++c) {
            const auto it = expected.find(header[c]);
            const Cell cell = it == expected.end() ? Cell{} : it->second;
            switch (cell.kind) {
                case Cell::Kind::Empty: EXPECT_EQ(row[c], "") << header[c]; break;
                case Cell::Kind::Text: EXPECT_EQ(row[c], cell.text) << header[c]; break;
                case Cell::Kind::Number: {
                    ASSERT_FALSE(row[c].empty()) << header[c];
                    const long double actual = std::stold(row[c]);
                    EXPECT_LE(std::fabs(actual - cell.number), 1e-12L * std::fabs(cell.number) + 1e-300L)
                        << header[c] << ": " << row[c] << " against " << double(cell.number);
                    break;
                }
            }
        }
    }
    }
}

// --columns: the named columns only, in the order named, with the values of
// the full output; for one table a flat JSON object.
TEST(Columns, SelectsColumnsByNameForABatchAndForOneTable) {
    const std::string input = "id,A,B,C,D\nm1,10,5,3,12\nm2,10,0,3,12\n";
    const CliRun all = Cli({"--batch", "-", "--quiet"}, input);
    const CliRun some = Cli({"--batch", "-", "--quiet", "--columns", "kappa_upper,id,kappa,odds_ratio_word,fisher_p"}, input);
    ASSERT_EQ(some.status, 0) << some.err;
    const auto full = CsvRecords(all.out), chosen = CsvRecords(some.out);
    ASSERT_EQ(chosen.size(), 3u);
    EXPECT_EQ(chosen[0], (std::vector<std::string>{"kappa_upper", "id", "kappa", "odds_ratio_word", "fisher_p"}));
    for (std::size_t c = 0; c < chosen[0].size(); ++c) {
        const auto at = std::find(full[0].begin(), full[0].end(), chosen[0][c]) - full[0].begin();
        for (std::size_t row = 1; row < 3; ++row) {
            EXPECT_EQ(chosen[row][c], full[row][static_cast<std::size_t>(at)]) << chosen[0][c];
        }
    }
    EXPECT_EQ(chosen[2][3], "Invalid");

    const CliRun json = Cli({"--batch", "-", "--quiet", "--json", "--columns", "id,kappa,odds_ratio_word"}, input);
    const auto lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["id"], "m2");
    EXPECT_TRUE(lines[0]["odds_ratio_word"].is_null());
    EXPECT_EQ(lines[1]["odds_ratio_word"], "Invalid");

    const CliRun one = Cli({"--json", "--columns", "pearson_chi_square,pearson_chi_square_p,expected_below_3", "--",
                            "10", "5", "3", "12"});
    ASSERT_EQ(one.status, 0) << one.err;
    const nlohmann::json j = nlohmann::json::parse(one.out);
    EXPECT_EQ(j.size(), 3u);
    EXPECT_NEAR(j["pearson_chi_square"].get<double>(), 6.651583710407239, 1e-12);
    EXPECT_NEAR(j["pearson_chi_square_p"].get<double>(), std::erfc(std::sqrt(6.651583710407239 / 2)), 1e-15);
    EXPECT_EQ(j["expected_below_3"], false);
}

struct ColumnRefusal {
    const char* name;
    std::vector<std::string> args;
    std::string input;
    std::string err;
};

class ColumnRefusalTest : public ::testing::TestWithParam<ColumnRefusal> {};

TEST_P(ColumnRefusalTest, IsRefusedWithAReason) {
    const ColumnRefusal& c = GetParam();
    const CliRun r = Cli(c.args, c.input);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(Contains(r.err, c.err)) << r.err;
    EXPECT_EQ(r.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, ColumnRefusalTest,
    ::testing::Values(
        // The valid names are listed, the input's own among them.
        ColumnRefusal{"unknown_name", {"--batch", "-", "--columns", "id,kapa"}, "id,A,B,C,D\nm,1,2,3,4\n",
                      "unknown column \"kapa\"; the columns are: id, A, B, C, D, outcome,"},
        ColumnRefusal{"unknown_name_one_table", {"--json", "--columns", "odds", "1", "2", "3", "4"}, "",
                      "kappa_lower"},
        ColumnRefusal{"one_table_text", {"--columns", "kappa", "1", "2", "3", "4"}, "",
                      "--columns is for a batch, or for one table's --json"},
        // The conditional odds ratio in a batch only with --exact-or.
        ColumnRefusal{"conditional_odds_ratio_without_exact_or", {"--batch", "-", "--columns", "A,odds_ratio_cmle_lower"},
                      "A,B,C,D\n1,2,3,4\n", "\"odds_ratio_cmle_lower\" needs --exact-or"},
        // An input column named like an output column, even ignoring case,
        // whatever --columns asks for; two input columns of one name.
        ColumnRefusal{"input_named_like_a_statistic", {"--batch", "-"}, "Kappa,A,B,C,D\nx,1,2,3,4\n",
                      "line 1: the input's column \"Kappa\" has the name of an output column (\"kappa\")"},
        ColumnRefusal{"input_named_like_a_statistic_chosen", {"--batch", "-", "--columns", "id,kappa,A"},
                      "id,kappa,A,B,C,D\nx,0.9,1,2,3,4\n", "the input's column \"kappa\" has the name of an output column"},
        ColumnRefusal{"input_names_twice_ignoring_case", {"--batch", "-"}, "ID,id,A,B,C,D\nx,y,1,2,3,4\n",
                      "line 1: the header names column \"id\" twice (ignoring case)"},
        ColumnRefusal{"count_column_twice_from_the_first", {"--batch", "-"}, "A,B,A,C,D\n1,2,3,4,5\n",
                      "line 1: the header names column A twice"},
        ColumnRefusal{"columns_list_names_one_twice", {"--batch", "-", "--columns", "kappa,kappa"}, "A,B,C,D\n1,2,3,4\n",
                      "--columns names \"kappa\" twice"},
        // Options that contradict each other or are given twice.
        ColumnRefusal{"json_and_tsv", {"--batch", "-", "--json", "--tsv"}, "A,B,C,D\n1,2,3,4\n",
                      "--json and --tsv are two output formats"},
        ColumnRefusal{"level_twice", {"--level", "95", "--level", "99", "1", "2", "3", "4"}, "", "--level is given twice"},
        ColumnRefusal{"method_twice", {"--proportion-method", "wilson", "--proportion-method", "clopper-pearson", "1", "2", "3", "4"},
                      "", "--proportion-method is given twice"}),
    [](const auto& info) { return std::string(info.param.name); });

// A row is computed only as far as the chosen columns need.
// A row computed for one interval column alone (the section skips the rest)
// writes that column as the full computation does: a skipped row that was
// asked for, or a row index that misses, shows here.
TEST(Columns, OneIntervalColumnAloneWritesWhatTheFullRowWrites) {
    const std::vector<cli::Column>& every = cli::DataColumns();
    const ComputeOptions full;  // everything, every row
    const std::vector<std::array<std::string, 4>> tables = {
        {"10", "5", "3", "12"}, {"0", "5", "3", "12"}, {"0", "0", "5", "5"}, {"2.5", "1", "1", "3"}, {"30", "10", "0", "60"}};
    TableResult alone;  // reused, as a batch reuses its rows
    for (const auto& counts : tables) {
        const TableResult all = ComputeTable(counts, full);
        int compared = 0;
        for (const cli::Column& c : every) {
            if (!cli::IsIntervalRowColumn(c.kind)) continue;
            const std::vector<cli::Column> one = {c};
            ComputeTable(alone, counts, cli::Needs(one));
            std::string expected, actual;
            cli::AppendCsvRow(expected, one, cli::RowData{nullptr, &all, {}}, ',');
            cli::AppendCsvRow(actual, one, cli::RowData{nullptr, &alone, {}}, ',');
            EXPECT_EQ(actual, expected) << c.name << " of " << counts[0] << ", " << counts[1] << ", " << counts[2]
                                        << ", " << counts[3];
            ++compared;
        }
        EXPECT_GT(compared, 60);
    }
}

TEST(Columns, AskOnlyForWhatTheyNeed) {
    const auto need = [](std::vector<std::string> names) {
        std::vector<cli::Column> chosen;
        for (const std::string& n : names) {
            for (const cli::Column& c : cli::DataColumns()) {
                if (c.name == n) chosen.push_back(c);
            }
        }
        EXPECT_EQ(chosen.size(), names.size());
        const ComputeOptions o = cli::Needs(chosen);
        // The exact tests: Fisher's (two-sided, mid-p, one-sided) and McNemar's.
        constexpr std::uint32_t exact = IntervalRowBit(IntervalIndex("fisher_p")) |
                                        IntervalRowBit(IntervalIndex("fisher_midp")) |
                                        IntervalRowBit(IntervalIndex("mcnemar_p")) |
                                        IntervalRowBit(IntervalIndex("fisher_p_greater")) |
                                        IntervalRowBit(IntervalIndex("fisher_p_less"));
        return std::string(o.intervals ? "i" : "-") + ((o.interval.rows & exact) != 0 ? "e" : "-") +
               ((o.interval.rows & kConditionalOddsRatioRows) != 0 ? "c" : "-") + (o.dataValues ? "d" : "-");
    };
    EXPECT_EQ(need({"A", "outcome", "zero_cells", "n"}), "----");
    EXPECT_EQ(need({"A", "kappa", "sensitivity", "odds_ratio_word"}), "---d");
    EXPECT_EQ(need({"kappa_lower", "sensitivity_upper"}), "i---");
    EXPECT_EQ(need({"fisher_p"}), "ie--");
    EXPECT_EQ(need({"fisher_p_less"}), "ie--");
    EXPECT_EQ(need({"yates_p", "risk_difference", "nnt_upper"}), "i---");
    EXPECT_EQ(need({"odds_ratio_midp_lower"}), "i-c-");
    EXPECT_EQ(need({"pearson_chi_square_p"}), "---d");
    EXPECT_EQ(need({"d_prime"}), "---d");
    EXPECT_EQ(need({"ratio_half_added"}), "i---");
}

// A row that once ended the whole batch (an exception in the computation)
// gets its outcome and the batch goes on: every later row is written.
TEST(Batch, NoRowEndsTheBatch) {
    const std::string input =
        "id,A,B,C,D\nr1,1,2,3,4\nr2,0.2,0.4,0.3,0.6\nr3,23,1e308,+4,47\nr4,2e75,183,9.6222E+68,8e133\nr5,0.3,0.6,0.1,0.2\n"
        "r6,10,5,3,12\n";
    for (const bool json : {false, true}) {
        std::vector<std::string> args = {"--batch", "-", "--quiet", "--level", "99.9", "--proportion-method",
                                          "clopper-pearson", "--exact-or"};
        if (json) args.push_back("--json");
        const CliRun r = Cli(args, input);
        EXPECT_EQ(r.status, 0) << r.err;
        std::vector<std::string> ids, outcomes;
        if (json) {
            for (const nlohmann::json& line : JsonLines(r.out)) {
                ids.push_back(line["columns"]["id"]);
                outcomes.push_back(line["outcome"]);
            }
        } else {
            const auto records = CsvRecords(r.out);
            ASSERT_GE(records.size(), 1u);
            const auto id = std::find(records[0].begin(), records[0].end(), "id") - records[0].begin();
            const auto outcome = std::find(records[0].begin(), records[0].end(), "outcome") - records[0].begin();
            for (std::size_t i = 1; i < records.size(); ++i) {
                ids.push_back(records[i][static_cast<std::size_t>(id)]);
                outcomes.push_back(records[i][static_cast<std::size_t>(outcome)]);
            }
        }
        EXPECT_EQ(ids, (std::vector<std::string>{"r1", "r2", "r3", "r4", "r5", "r6"})) << json;
        // (2e75 ... overflows where the window's formulas multiply margins.)
        EXPECT_EQ(outcomes, (std::vector<std::string>{"complete", "complete", "complete", "error", "complete", "complete"}));
        EXPECT_TRUE(Contains(r.err, "6 rows: 0 refused, 1 failed, 0 unreadable")) << r.err;
    }
}

// The data carry each statistic wherever it is defined, past the window's
// equal-cells gate and its faults, with the same value in CSV and JSON and
// for a statistic in both the grids and the interval section: 5, 5, 5, 5
// has odds ratio 1 beside its limits, 0, 0, 27, 11 has sensitivity 0 beside
// its limits. The outcome and stage still say where the window stopped.
TEST(Batch, DataCarryAStatisticWhereverItIsDefined) {
    const std::string input = "id,A,B,C,D\ne,5,5,5,5\nz,0,0,27,11\n";
    const CliRun csv = Cli({"--batch", "-", "--quiet"}, input);
    const CliRun json = Cli({"--batch", "-", "--quiet", "--json"}, input);
    ASSERT_EQ(csv.status, 0) << csv.err;
    const auto records = CsvRecords(csv.out);
    const auto lines = JsonLines(json.out);
    ASSERT_EQ(records.size(), 3u);
    ASSERT_EQ(lines.size(), 2u);
    const auto column = [&](std::size_t row, const std::string& name) {
        const auto at = std::find(records[0].begin(), records[0].end(), name);
        EXPECT_NE(at, records[0].end()) << name;
        return at == records[0].end() ? std::string("?") : records[row][static_cast<std::size_t>(at - records[0].begin())];
    };
    struct Expect {
        std::size_t row;
        const char* name;
        const char* csv;
    };
    for (const Expect& e : {Expect{1, "outcome", "equal_cells"}, Expect{1, "stage", "equal_cells_gate"},
                            Expect{1, "odds_ratio", "1"}, Expect{1, "odds_ratio_word", ""},
                            Expect{1, "relative_risk", "1"}, Expect{1, "false_positive_rate", "0.5"},
                            Expect{1, "false_negative_rate", "0.5"}, Expect{1, "yule_q", "0"}, Expect{1, "yule_q_p", "1"},
                            Expect{1, "pearson_chi_square_p", "1"}, Expect{1, "d_prime", "0"},
                            Expect{1, "dor_lower", "0.17324559253430374"},  // exp(-z sqrt(4/5))
                            Expect{2, "outcome", "error"}, Expect{2, "stage", "chi_square"},
                            Expect{2, "sensitivity", "0"}, Expect{2, "sensitivity_lower", "0"},
                            Expect{2, "specificity", "1"}, Expect{2, "npv", "0.2894736842105263"},
                            Expect{2, "ppv", ""}, Expect{2, "ppv_word", "n/a"}, Expect{2, "odds_ratio", ""},
                            Expect{2, "odds_ratio_word", "n/a"}, Expect{2, "pearson_chi_square", ""}}) {
        EXPECT_EQ(column(e.row, e.name), e.csv) << "row " << e.row << " " << e.name;
    }
    for (std::size_t row = 1; row <= 2; ++row) {
        const nlohmann::json& line = lines[row - 1];
        for (const GridRowInfo& g : kGridRows) {
            const nlohmann::json& value = line["statistics"][g.key]["value"];
            const std::string text = column(row, g.key);
            if (text.empty()) {
                EXPECT_TRUE(value.is_null()) << g.key;
            } else {
                EXPECT_EQ(value.get<double>(), std::stod(text)) << g.key;
            }
        }
        for (const auto& [grid, interval] : {std::pair{"kappa", "kappa"}, {"sensitivity", "sensitivity"},
                                             {"ppv", "ppv"}, {"accuracy", "accuracy"},
                                             {"prevalence", "prevalence"}, {"phi", "mcc"}}) {
            EXPECT_EQ(line["statistics"][grid]["value"], line["intervals"][interval]["estimate"]) << grid;
        }
    }
}

// A statistic stands once in the data, under its key; the older names scripts
// asked for by --columns still find it, under the name they asked for.
TEST(Batch, OlderNamesOfAStatisticStillFindIt) {
    const std::string input = "id,A,B,C,D\nr,10,5,3,20\n";
    const auto header = CsvRecords(Cli({"--batch", "-", "--quiet"}, input).out)[0];
    for (const char* older : {"positive_predictive", "negative_predictive", "overall_accuracy", "base_rate"}) {
        EXPECT_EQ(std::count(header.begin(), header.end(), older), 0) << older;
    }
    for (const char* key : {"ppv", "ppv_lower", "ppv_word", "npv", "accuracy", "prevalence", "prevalence_upper"}) {
        EXPECT_EQ(std::count(header.begin(), header.end(), key), 1) << key;
    }
    const CliRun asked = Cli({"--batch", "-", "--quiet", "--columns",
                              "id,positive_predictive,ppv,negative_predictive,overall_accuracy,base_rate"},
                             input);
    ASSERT_EQ(asked.status, 0) << asked.err;
    const auto records = CsvRecords(asked.out);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], (std::vector<std::string>{"id", "positive_predictive", "ppv", "negative_predictive",
                                                    "overall_accuracy", "base_rate"}));
    // 10/15, 20/23, 30/38, 13/38.
    EXPECT_EQ(records[1], (std::vector<std::string>{"r", "0.6666666666666666", "0.6666666666666666",
                                                    "0.8695652173913043", "0.7894736842105263",
                                                    "0.34210526315789475"}));
}

// Pass-through fields with bytes that are not UTF-8 (an invalid byte, a NUL,
// an encoded surrogate half) are written with U+FFFD, so that pandas and R
// read the file, and the end-of-run summary counts them.
TEST(Batch, WritesValidUtf8AndCountsTheFieldsItAltered) {
    const std::string input = std::string("id,note,A,B,C,D\nr1,caf\xc3\xa9,1,2,3,4\nr2,x\xffy,1,2,3,4\n") +
                              std::string("r3,a\0b,1,2,3,4\n", 15) + "r4,\xed\xa0\x80,1,2,3,4\n";
    const CliRun csv = Cli({"--batch", "-", "--quiet", "--columns", "id,note,A,kappa"}, input);
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_EQ(csv.out, "id,note,A,kappa\nr1,caf\xc3\xa9,1,-0.08695652173913043\n"
                       "r2,x\xef\xbf\xbdy,1,-0.08695652173913043\nr3,a\xef\xbf\xbd"
                       "b,1,-0.08695652173913043\nr4,\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd,1,-0.08695652173913043\n");
    EXPECT_TRUE(Contains(csv.err, "3 fields held bytes that are not UTF-8 or NUL")) << csv.err;
    // JSON escapes a NUL and replaces the rest.
    const CliRun json = Cli({"--batch", "-", "--quiet", "--json"}, input);
    const auto lines = JsonLines(json.out);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2]["columns"]["note"], std::string("a\0b", 3));
    EXPECT_EQ(lines[3]["columns"]["note"], "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd");
    EXPECT_TRUE(Contains(json.err, "2 fields held bytes that are not UTF-8;")) << json.err;
    // Nothing to count: no such line.
    EXPECT_FALSE(Contains(Cli({"--batch", "-", "--quiet"}, "A,B,C,D\n1,2,3,4\n").err, "UTF-8"));
}

// One table's flat JSON may name the conditional odds ratio's columns (one
// table always computes them).
TEST(Columns, OneTableMayNameTheConditionalOddsRatio) {
    const CliRun r = Cli({"--json", "--columns", "odds_ratio_cmle,odds_ratio_cmle_lower,odds_ratio_midp_upper", "--",
                          "10", "5", "3", "12"});
    ASSERT_EQ(r.status, 0) << r.err;
    const nlohmann::json j = nlohmann::json::parse(r.out);
    const nlohmann::json full = nlohmann::json::parse(Cli({"--json", "--", "10", "5", "3", "12"}).out)["intervals"];
    EXPECT_NEAR(j["odds_ratio_cmle"].get<double>(), 7.3753, 1e-4);
    EXPECT_EQ(j["odds_ratio_cmle"], full["odds_ratio_cmle"]["estimate"]);
    EXPECT_EQ(j["odds_ratio_cmle_lower"], full["odds_ratio_cmle"]["lower"]);
    EXPECT_EQ(j["odds_ratio_midp_upper"], full["odds_ratio_midp"]["upper"]);
}

}  // namespace
}  // namespace quorvane::testing
