// One whole Compute of the table 10, 5, 3, 12 through a window that does
// nothing but hand back the typed counts.

#include <benchmark/benchmark.h>

#include <array>
#include <random>
#include <vector>
#include <string>

#include "cli/Output.h"
#include "engine/Intervals.h"
#include "engine/StatisticsEngine.h"
#include "engine/TableComputation.h"
#include "engine/TableEngine.h"

namespace {

using namespace quorvane;

class NullWindow : public WindowOps {
public:
    std::string EntryText(Edit e) override {
        switch (e) {
            case Edit::Edit1: return "10";
            case Edit::Edit2: return "5";
            case Edit::Edit3: return "3";
            default: return "12";
        }
    }
    void SetEntryText(Edit, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
    WarningAnswer Warning(std::string_view) override { return WarningAnswer::Ok; }
    void FocusEntry(Edit) override {}
    void CloseMainWindow() override {}
    void SetLabelVisible(Label, bool) override {}
    void SetLabel22Caption(std::string_view) override {}
    void SetCellText(Grid, int, int, std::string_view text) override {
        benchmark::DoNotOptimize(text.data());
    }
    void SetRg1CellColour(int, int, Colour) override {}
    void EnableReport() override {}
    void ClearIntervals() override {}
    void ShowIntervals(std::shared_ptr<const IntervalSection> section) override {
        benchmark::DoNotOptimize(section->rows[0].estimate.text.data());
    }
};

void BM_Compute_10_5_3_12(benchmark::State& state) {
    NullWindow window;
    StatisticsEngine engine(window);
    for (auto _ : state) {
        engine.ComputeClick();
        benchmark::DoNotOptimize(engine.Stats().DPrime);
    }
}
BENCHMARK(BM_Compute_10_5_3_12);

// The computation alone, writing straight to a window that keeps nothing
// (the Compute command above also records the writes and replays them).
void BM_TableEngine_10_5_3_12(benchmark::State& state) {
    NullWindow window;
    TableEngine engine(window);
    for (auto _ : state) {
        engine.ComputeClick();
        benchmark::DoNotOptimize(engine.Stats().DPrime);
    }
}
BENCHMARK(BM_TableEngine_10_5_3_12);

// The Compute command without the interval section: the computation, its
// record of every write, and the replay onto the window.
void BM_Compute_NoIntervals_10_5_3_12(benchmark::State& state) {
    NullWindow window;
    StatisticsEngine engine(window);
    engine.SetIntervals(false);
    for (auto _ : state) {
        engine.ComputeClick();
        benchmark::DoNotOptimize(engine.Stats().DPrime);
    }
}
BENCHMARK(BM_Compute_NoIntervals_10_5_3_12);

// The computation alone without the interval section, straight to a window
// that keeps nothing.
void BM_TableEngine_NoIntervals_10_5_3_12(benchmark::State& state) {
    NullWindow window;
    TableEngine engine(window);
    engine.SetIntervals(false);
    for (auto _ : state) {
        engine.ComputeClick();
        benchmark::DoNotOptimize(engine.Stats().DPrime);
    }
}
BENCHMARK(BM_TableEngine_NoIntervals_10_5_3_12);

// The arithmetic alone, without the interval section: no texts, no writes
// kept (the floor under the two above).
void BM_ComputeTable_Arithmetic_10_5_3_12(benchmark::State& state) {
    const std::array<std::string, 4> counts{"10", "5", "3", "12"};
    for (auto _ : state) {
        TableResult r = ComputeTable(counts, ".", ComputeOptions{false, false, false});
        benchmark::DoNotOptimize(r.record.DPrime);
    }
}
BENCHMARK(BM_ComputeTable_Arithmetic_10_5_3_12);

// What a batch computes for each table: the record and the interval values,
// no texts, no writes kept.
void BM_ComputeTable_Batch_10_5_3_12(benchmark::State& state) {
    const std::array<std::string, 4> counts{"10", "5", "3", "12"};
    for (auto _ : state) {
        TableResult r = ComputeTable(counts, ".", ComputeOptions{false, false, true});
        benchmark::DoNotOptimize(r.record.DPrime);
    }
}
BENCHMARK(BM_ComputeTable_Batch_10_5_3_12);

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

// One batch row of a random table: the computation without texts.
void BM_BatchRowCompute(benchmark::State& state) {
    const auto tables = RandomTables(4096);
    std::size_t i = 0;
    for (auto _ : state) {
        TableResult r = ComputeTable(tables[i++ % tables.size()], ".", ComputeOptions{false, false, true});
        benchmark::DoNotOptimize(r.record.DPrime);
    }
}
BENCHMARK(BM_BatchRowCompute);

// Writing one batch row of a computed random table: every record field and
// interval value as its shortest round-trip text.
void BM_BatchRowOutput(benchmark::State& state) {
    std::vector<TableResult> results;
    for (const auto& t : RandomTables(4096)) results.push_back(ComputeTable(t, ".", ComputeOptions{false, false, true}));
    std::string out;
    std::size_t i = 0;
    for (auto _ : state) {
        out.clear();
        cli::AppendBatchValues(results[i++ % results.size()], ',', out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_BatchRowOutput);

// What the interval section adds to a Compute.
void BM_Intervals_10_5_3_12(benchmark::State& state) {
    for (auto _ : state) {
        IntervalSection s = ComputeIntervals(10, 5, 3, 12);
        benchmark::DoNotOptimize(s.rows[14].estimate.value);
    }
}
BENCHMARK(BM_Intervals_10_5_3_12);

// The slowest tables with N = 2147483647 (the largest the exact tests take):
// balanced margins, A from the mode out to far in a tail, in standard
// deviations (sigma = 11585).
void BM_Intervals_Balanced_2147483647(benchmark::State& state) {
    const double offset = static_cast<double>(state.range(0)) * 11585;
    const double a = 536870912 - offset, b = 536870911 + offset;
    for (auto _ : state) {
        IntervalSection s = ComputeIntervals(a, b, b, a);
        benchmark::DoNotOptimize(s.rows[14].estimate.value);
    }
}
BENCHMARK(BM_Intervals_Balanced_2147483647)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(8)->Arg(37)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
