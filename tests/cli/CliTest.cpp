// quorvane-cli as scripts call it: command lines with their output and exit
// status, the JSON read back against the window's texts, and batches with
// good, refused and malformed rows.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "../engine/FakeWindow.h"
#include "cli/Output.h"
#include "engine/GridRows.h"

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

// Runs the program with `args` (and `input` on standard input).
CliRun Cli(const std::vector<std::string>& args, const std::string& input = "") {
    // Files of this process alone: CTest runs test programs side by side.
    const std::string dir = ::testing::TempDir() + "quorvane-cli-" + std::to_string(getpid()) + "-";
    const std::string in = dir + "in", out = dir + "out", err = dir + "err";
    std::ofstream(in, std::ios::binary) << input;
    std::string command = Quote(QUORVANE_CLI);
    for (const std::string& a : args) command += " " + Quote(a);
    command += " <" + in + " >" + out + " 2>" + err;
    CliRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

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
                 {"Margins       A+C = 13   B+D = 17   A+B = 15   C+D = 15   N = 30",
                  "Expected      A =    6.5000   B =    8.5000   C =    6.5000   D =    8.5000",
                  "Pearson Chi-Square                           6.6516  0.0099068",
                  "Relative Risk                                             3.3333",
                  "  zero cell: none", "  expected frequencies below 3: no",
                  "Fisher's Exact Test               0.0253277                        two-sided"},
                 ""},
        LineCase{"zero_cell_warnings",
                 {"0", "5", "3", "12"},
                 0,
                 {"  zero cell:  !! WARNING !! Cell A = 0", "  expected frequencies below 3: yes",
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
                 {"Margins       A+C = 0   B+D = 0   A+B = 0   C+D = 0   N = 0", "Error: Invalid floating point operation."},
                 "Invalid floating point operation.\n"},
        // The interval section stands; the statistics after it overflow.
        LineCase{"huge_counts", {"1e300", "1", "1", "1e300"}, 3,
                 {"Diagnostic Odds Ratio             Infinite   Infinite   Infinite   Woolf (logit)",
                  "Error: Floating point overflow."},
                 "Floating point overflow.\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLine, RefusesWhatItCannotRead) {
    EXPECT_EQ(Cli({"10", "5", "3"}).status, 1);
    EXPECT_EQ(Cli({"--frobnicate", "1", "2", "3", "4"}).status, 1);
    EXPECT_EQ(Cli({"--batch"}).status, 1);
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
        EXPECT_TRUE(j["message"].is_null());
        EXPECT_EQ(j["margins"]["A+C"], h.window.Entry(Edit::Edit26));
        EXPECT_EQ(j["margins"]["N"], h.window.Entry(Edit::Edit30));
        EXPECT_EQ(j["expected"]["D"], h.window.Entry(Edit::Edit35));
        ASSERT_EQ(j["coefficients"].size(), kRg1Rows.size());
        for (std::size_t i = 0; i < kRg1Rows.size(); ++i) {
            const nlohmann::json& row = j["coefficients"][i];
            EXPECT_EQ(row["row"], kRg1Rows[i].row);
            EXPECT_EQ(row["value"], h.window.Cell(Grid::rg1, 1, kRg1Rows[i].row));
            if (kRg1Rows[i].probability) {
                EXPECT_EQ(row["probability"], h.window.Cell(Grid::rg1, 2, kRg1Rows[i].row));
            }
        }
        for (std::size_t i = 0; i < kRg2Rows.size(); ++i) {
            EXPECT_EQ(j["decisions"][i]["value"], h.window.Cell(Grid::rg2, 1, kRg2Rows[i].row));
        }
        // Numbers read back to the same double.
        EXPECT_EQ(j["record"]["Kappa"].get<double>(), h.engine.Stats().Kappa);
        EXPECT_EQ(j["record"]["DPrime"].get<double>(), h.engine.Stats().DPrime);
        EXPECT_EQ(j["record"]["PearsonChiSq"].get<double>(), h.engine.Stats().PearsonChiSq);
        ASSERT_TRUE(h.window.intervals.has_value());
        const IntervalRow& fisher = h.window.intervals->rows[14];
        const nlohmann::json& jf = j["intervals"]["fisher_p"];
        if (std::isfinite(fisher.estimate.value)) {
            EXPECT_EQ(jf["estimate"].get<double>(), fisher.estimate.value);
        } else {
            EXPECT_TRUE(jf["estimate"].is_null());
        }
        EXPECT_EQ(jf["texts"]["estimate"], fisher.estimate.text);
        EXPECT_EQ(jf["method"], fisher.method);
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
    EXPECT_EQ(lines[0].rfind("id,note,A,B,C,D,outcome,message,CellA,", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("m1,\"a, quoted\",10,5,3,12,complete,,10,5,3,12,15,15,13,17,30,6.5,8.5,6.5,8.5,", 0), 0u)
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
    EXPECT_TRUE(Contains(r.out, "\nx1\t10\t5\t3\t12\tcomplete\t\t10\t"));

    r = Cli({"--batch", "-", "--json"}, "A,B,C,D\n10,5,3,12\n2,8,8,2\n");
    EXPECT_EQ(r.status, 0);
    const std::size_t newline = r.out.find('\n');
    ASSERT_NE(newline, std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(r.out.substr(0, newline))["record"]["OddsRatio"].get<double>(), 8.0);
    EXPECT_EQ(nlohmann::json::parse(r.out.substr(newline + 1))["coefficients"][2]["value"], " -0.6000");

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

}  // namespace
}  // namespace quorvane::testing
