// The engine alone: one table computed into its result (with and without
// the interval section and the data values), the Compute command through
// the presenter onto a window that keeps nothing, the arithmetic alone as a
// floor, a batch row computed and written, and the interval section.

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "cli/Columns.h"
#include "engine/EntryParser.h"
#include "engine/FloatChecks.h"
#include "engine/Intervals.h"
#include "engine/TableResult.h"
#include "mainwindow/ResultPresenter.h"

namespace {

using namespace quorvane;

class NullWindow : public WindowOps {
public:
    std::string EntryText(Entry e) override {
        switch (e) {
            case Entry::CountA: return "10";
            case Entry::CountB: return "5";
            case Entry::CountC: return "3";
            default: return "12";
        }
    }
    void SetEntryText(Entry, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    WarningAnswer Warning(std::string_view) override { return WarningAnswer::Ok; }
    void FocusEntry(Entry) override {}
    void CloseMainWindow() override {}
    void SetLabelVisible(Label, bool) override {}
    void SetZeroCellWarningText(std::string_view) override {}
    void SetCellText(Grid, int, int, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    void ClearResults() override {}
    void SetCoefficientCellColour(int, int, Colour) override {}
    void EnableReport() override {}
    void ClearIntervals() override {}
    void ShowIntervals(std::shared_ptr<const IntervalSection> section) override {
        benchmark::DoNotOptimize(section->rows[0].estimate);
    }
};

const std::array<std::string, 4> kTypical{"10", "5", "3", "12"};

// The Compute command: the computation, its texts and the writes onto the
// window, with the interval section.
void BM_Compute_10_5_3_12(benchmark::State& state) {
    NullWindow window;
    ResultPresenter presenter(window);
    for (auto _ : state) {
        presenter.ComputeClick();
        benchmark::DoNotOptimize(presenter.Stats().Kept(GridIndex("d_prime")));
    }
}
BENCHMARK(BM_Compute_10_5_3_12);

// The same without the interval section.
void BM_Compute_NoIntervals_10_5_3_12(benchmark::State& state) {
    NullWindow window;
    ResultPresenter presenter(window);
    presenter.SetIntervals(false);
    for (auto _ : state) {
        presenter.ComputeClick();
        benchmark::DoNotOptimize(presenter.Stats().Kept(GridIndex("d_prime")));
    }
}
BENCHMARK(BM_Compute_NoIntervals_10_5_3_12);

// A numbers-only computation: the result without the interval section,
// texts or data values (what a front end that writes a few statistics asks).
void BM_NumbersOnly_10_5_3_12(benchmark::State& state) {
    TableResult r;
    for (auto _ : state) {
        ComputeTable(r, kTypical, ComputeOptions{.intervals = false, .dataValues = false, .windowValues = true, .interval = {}});
        benchmark::DoNotOptimize(r.statistics[GridIndex("d_prime")].shown.number);
    }
}
BENCHMARK(BM_NumbersOnly_10_5_3_12);

// The same with the data values: accurate probabilities and the exact d'.
void BM_NumbersOnly_DataValues_10_5_3_12(benchmark::State& state) {
    TableResult r;
    for (auto _ : state) {
        ComputeTable(r, kTypical, ComputeOptions{.intervals = false, .dataValues = true, .windowValues = true, .interval = {}});
        benchmark::DoNotOptimize(r.statistics[GridIndex("d_prime")].value);
    }
}
BENCHMARK(BM_NumbersOnly_DataValues_10_5_3_12);

// The arithmetic alone: the four counts read and every statistic of the
// grids worked out with the same checked extended-precision operations, into
// plain doubles, with no result to fill (the floor under the computation).
struct Plain {
    double values[40];
};

double Tail(double statistic) {
    // The window's Q(1/2, x/2): its series below 3, its continued fraction
    // (modified Lentz, tiny 1e-31) from 3, to 1e-6.
    if (std::fabs(statistic) <= 1e-4L) return 1;
    const double a = 0.5, x = Store(0.5L * statistic), lnGammaHalf = 0.5723649429247001;
    if (Ext{a} + 1 > x) {
        double ap = a, sum = Store(Div(1, a)), term = sum;
        for (int n = 0; n < 100; ++n) {
            ap = Store(Ext{ap} + 1);
            term = Store(Div(Ext{term} * x, ap));
            sum = Store(Ext{sum} + term);
            if (std::fabs(Ext{term}) < std::fabs(Ext{sum}) * 1e-6L) break;
        }
        return Store(1 - Ext{sum} * Exp(-Ext{x} + Ext{a} * Ln(x) - lnGammaHalf));
    }
    constexpr double kTiny = 1e-31;
    double b = Store(Ext{x} + 1 - a), c = Store(Div(1, kTiny)), d = Store(Div(1, b)), h = d;
    for (int i = 1; i <= 100; ++i) {
        const double an = Store(-static_cast<Ext>(i) * (i - Ext{a}));
        b = Store(Ext{b} + 2);
        d = Store(Ext{an} * d + b);
        if (std::fabs(d) < kTiny) d = kTiny;
        c = Store(b + Div(an, c));
        if (std::fabs(c) < kTiny) c = kTiny;
        d = Store(Div(1, d));
        const double del = Store(Ext{d} * c);
        h = Store(Ext{h} * del);
        if (std::fabs(Ext{del} - 1) < 1e-6L) break;
    }
    return Store(Exp(-Ext{x} + Ext{a} * Ln(x) - lnGammaHalf) * h);
}

double Deviate(double p) {
    const double q = p < 0.5 ? p : Store(1 - Ext{p});
    const Ext t = Store(Sqrt(-2 * Ln(q)));
    const double x = Store(t - Div(2.30753L + 0.27061L * t, 1 + 0.99229L * t + 0.04481L * t * t));
    return p < 0.5 ? -x : x;
}

Plain ArithmeticAlone(const std::array<std::string, 4>& counts) {
    Plain out{};
    double* v = out.values;
    Ext c[4];
    for (int i = 0; i < 4; ++i) c[i] = Store(ParseEntry(counts[static_cast<std::size_t>(i)]).value);
    const Ext A = c[0], B = c[1], C = c[2], D = c[3];
    const double r1 = Store(A + B), r2 = Store(C + D), c1 = Store(A + C), c2 = Store(B + D), n = Store(Ext{r1} + r2);
    const double e[4] = {Store(Div(Ext{r1} * c1, n)), Store(Div(Ext{r1} * c2, n)), Store(Div(Ext{r2} * c1, n)),
                         Store(Div(Ext{r2} * c2, n))};
    const auto sq = [](Ext x) { return x * x; };
    v[0] = Store(Div(sq(A - e[0]), e[0]) + Div(sq(B - e[1]), e[1]) + Div(sq(C - e[2]), e[2]) + Div(sq(D - e[3]), e[3]));
    v[1] = Store(2 * (A * Ln(Div(A, e[0])) + B * Ln(Div(B, e[1])) + C * Ln(Div(C, e[2])) + D * Ln(Div(D, e[3]))));
    v[2] = Store(Div(A, c1));
    v[3] = Store(Div(r1, n));
    const double complement = Store(1 - Div(r1, n));
    v[4] = Store(Div(Ext{v[2]} - v[3], complement));
    v[5] = Store(Div(D, c2));
    v[6] = Store(Div(Ext{v[5]} - complement, v[3]));
    v[7] = Store(Div(A, A + B));
    v[8] = Store(Div(D, C + D));
    v[9] = Store(Div(A + D, n));
    v[10] = Store(Div(c1, n));
    const double chance = Store((1 - Ext{v[10]}) * (1 - Ext{v[3]}) + Ext{v[10]} * v[3]);
    const double ioc = Store(Ext{v[9]} - chance);
    v[11] = Store(Div(ioc, (1 - std::fabs(Ext{v[3]} - v[10])) - chance) * 100);
    v[12] = Store(Ext{ioc} * 100);
    v[13] = Store(Div(A * D - B * C, Sqrt((A + B) * (C + D) * (A + C) * (B + D))));
    const Ext p = Store(Div(r1, n)), q = Store(Div(c1, n)), a = Store(Div(A, n));
    v[14] = Store(Div(a - p * q, (p < q ? p : q) - p * q));
    v[15] = Store(Div(A, A + B + C));
    v[16] = Store(Div((A + D) - (B + C), n));
    v[17] = Store(Div((A + D) - (Ext{e[0]} + e[3]), n - (Ext{e[0]} + e[3])));
    const Ext m = Store(((1 + B) + (1 + C)) / 2);
    v[18] = Store(Div((1 + A) * (1 + D) - m * m, (1 + A + m) * (1 + D + m)));
    v[19] = Tail(v[0]);
    v[20] = Tail(v[1]);
    v[21] = Tail(Store(Ext{v[13]} * v[13] * n));
    v[22] = Store(Div(Div(A, A + B), Div(C, C + D)));
    v[23] = Store(Div(A, B));
    v[24] = Store(Div(C, D));
    v[25] = Store(Div(v[23], v[24]));
    const double Q = Store(Div(A * D - B * C, A * D + B * C));
    v[26] = Q;
    const Ext oneMinusQ2 = 1 - Ext{Q} * Q;
    const double se = Store(Sqrt(oneMinusQ2 * oneMinusQ2 * 0.25L * (Div(1, A) + Div(1, B) + Div(1, C) + Div(1, D))));
    const double zc = std::min(5.612, std::fabs(Store(Div(Q, se))));
    const double phi = Store(0.39894228L * Exp(-(Ext{zc} * zc) / 2));
    const Ext t = Store(Div(1, 1 + 0.2316419L * zc));
    v[27] = Store((1 - (1 - phi * (0.31938153L * t - 0.356563782L * t * t + 1.781477937L * t * t * t -
                                   1.821255978L * t * t * t * t + 1.330274429L * t * t * t * t * t))) / 2);
    const double falseAlarm = Store(Div(B, B + D)), hit = Store(Div(A, A + C));
    v[28] = Store(Ext{-Deviate(falseAlarm)} + Deviate(hit));
    const double base = Store(Div(A + C, n)), notBase = Store(1 - Ext{base});
    v[29] = Store(Sqrt(Div(Ext{v[28]} * v[28], Div(1, Ext{base} * notBase) + Ext{v[28]} * v[28])));
    v[30] = falseAlarm;
    v[31] = Store(Div(C, A + C));
    return out;
}

void BM_Arithmetic_10_5_3_12(benchmark::State& state) {
    for (auto _ : state) {
        const Plain p = ArithmeticAlone(kTypical);
        benchmark::DoNotOptimize(p.values[28]);
    }
}
BENCHMARK(BM_Arithmetic_10_5_3_12);

// Random tables as the batch benchmark makes them (counts 1 to 1000).
std::vector<std::array<std::string, 4>> RandomTables(std::size_t n) {
    std::mt19937 random(20261212);
    std::uniform_int_distribution<int> count(1, 1000);
    std::vector<std::array<std::string, 4>> tables(n);
    for (auto& t : tables) {
        for (std::string& c : t) c = std::to_string(count(random));
    }
    return tables;
}

// The columns of a batch without --exact-or: every data column but the
// conditional odds ratios.
std::vector<cli::Column> DefaultBatchColumns() {
    std::vector<cli::Column> columns;
    for (const cli::Column& c : cli::DataColumns()) {
        if (!cli::IsExactOddsRatioColumn(c)) columns.push_back(c);
    }
    return columns;
}

// One batch row of a random table, computed for every column of a default batch.
void BM_BatchRowCompute(benchmark::State& state) {
    const auto tables = RandomTables(4096);
    const ComputeOptions options = cli::Needs(DefaultBatchColumns());
    TableResult r;
    std::size_t i = 0;
    for (auto _ : state) {
        ComputeTable(r, tables[i++ % tables.size()], options);
        benchmark::DoNotOptimize(r.statistics[0].value);
    }
}
BENCHMARK(BM_BatchRowCompute);

// Writing one batch row of a computed random table: every column of a default batch.
void BM_BatchRowOutput(benchmark::State& state) {
    std::vector<TableResult> results;
    const std::vector<cli::Column> columns = DefaultBatchColumns();
    const ComputeOptions options = cli::Needs(columns);
    for (const auto& t : RandomTables(4096)) results.push_back(ComputeTable(t, options));
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        cli::AppendCsvRow(out, columns, cli::RowData{nullptr, &results[i++ % results.size()], {}}, ',');
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BatchRowOutput);

// What the interval section adds to a Compute.
void BM_Intervals_10_5_3_12(benchmark::State& state) {
    IntervalSection s;
    for (auto _ : state) {
        ComputeIntervals(s, 10, 5, 3, 12);
        benchmark::DoNotOptimize(s.rows[14].estimate);
    }
}
BENCHMARK(BM_Intervals_10_5_3_12);

// The same without the two conditional odds ratios (a batch without --exact-or).
void BM_Intervals_NoConditionalOddsRatio_10_5_3_12(benchmark::State& state) {
    IntervalSection s;
    IntervalOptions options;
    options.rows &= ~kConditionalOddsRatioRows;
    for (auto _ : state) {
        ComputeIntervals(s, 10, 5, 3, 12, options);
        benchmark::DoNotOptimize(s.rows[14].estimate);
    }
}
BENCHMARK(BM_Intervals_NoConditionalOddsRatio_10_5_3_12);

// The conditional odds ratio of a random table (counts 1 to 1000), as a
// batch with --exact-or computes it.
void BM_ConditionalOddsRatio_Random(benchmark::State& state) {
    std::vector<std::array<std::uint64_t, 4>> tables(1024);
    std::uint64_t x = 20261213;
    for (auto& t : tables) {
        for (auto& v : t) {
            x = x * 6364136223846793005ULL + 1442695040888963407ULL;
            v = 1 + (x >> 33) % 1000;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const auto& t = tables[i++ % tables.size()];
        benchmark::DoNotOptimize(ConditionalOddsRatioOf(t[0], t[1], t[2], t[3], 0.025L).upper);
    }
}
BENCHMARK(BM_ConditionalOddsRatio_Random);

// The slowest tables with N = 2147483647 (the largest the exact tests take):
// balanced margins, A from the mode out to far in a tail, in standard
// deviations (sigma = 11585).
void BM_Intervals_Balanced_2147483647(benchmark::State& state) {
    const double offset = static_cast<double>(state.range(0)) * 11585;
    const double a = 536870912 - offset, b = 536870911 + offset;
    IntervalSection s;
    for (auto _ : state) {
        ComputeIntervals(s, a, b, b, a);
        benchmark::DoNotOptimize(s.rows[14].estimate);
    }
}
BENCHMARK(BM_Intervals_Balanced_2147483647)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(8)->Arg(37)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
