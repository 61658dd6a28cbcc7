// One whole Compute of the table 10, 5, 3, 12 through a window that does
// nothing but hand back the typed counts.

#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "engine/StatisticsEngine.h"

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
    void SetEntryText(Edit, const std::string& text) override { benchmark::DoNotOptimize(text.data()); }
    WarningAnswer Warning(const std::string&) override { return WarningAnswer::Ok; }
    void FocusEntry(Edit) override {}
    void CloseMainWindow() override {}
    void SetLabelVisible(Label, bool) override {}
    void SetLabel22Caption(const std::string&) override {}
    void SetCellText(Grid, int, int, const std::string& text) override {
        benchmark::DoNotOptimize(text.data());
    }
    void SetRg1CellColour(int, int, Colour) override {}
    void EnableReport() override {}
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

}  // namespace
