#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "Intervals.h"

namespace quorvane {

// The forest plot's rules, for every front end that draws it (the interval
// window, the web page): which axis a row stands on, which rows can be
// drawn, the decades of the ratio axis and the labels of its ticks.

// The proportions on 0-1, the ratios (and the conditional odds ratios) on a
// logarithmic axis, the risk difference on -1 to 1; the other rows are not
// drawn.
enum class PlotAxis { Proportion, Ratio, Difference, None };
PlotAxis PlotAxisOf(const IntervalRowInfo& row);
const char* PlotAxisName(PlotAxis axis);  // "proportion", "ratio", "difference", "none"

// A drawable row: the estimate and both limits finite, and on the ratio axis
// above 0 (whose logarithm is minus infinity).
bool Plottable(const IntervalRowInfo& info, const IntervalRow& row);
// Why a row is not drawn: its method note where that says it ("needs whole
// counts", "N above 2147483647"), else "n/a", "an infinite estimate", "an
// infinite limit", "an estimate of 0 on the logarithmic axis" or "a limit of
// 0 on the logarithmic axis"; "" for a row that is drawn.
std::string NotPlottedReason(const IntervalRowInfo& info, const IntervalRow& row);

// Whole decades from the lowest drawable ratio limit to the highest, 10^0
// always among them: {low, high} with low < high.
std::pair<int, int> RatioDecades(const IntervalSection& section);

// The text of a decade's label: plain ("0.01", "1", "10000"), or the
// exponent form ("1e0", "1e5", "1e-300"). An axis uses one form for all its
// labels: the exponent form when it reaches beyond 10^4 either way.
std::string DecadeText(int exponent, bool exponentForm);

// A label of the ratio axis: the decade it marks (10^decade), its text, and
// its left edge and width.
struct DecadeLabel {
    int decade;
    std::string text;
    double left, width;
};

// The labels of a logarithmic axis over the decades low to high drawn from
// x = left to x = right: whole powers of ten at a stride of 1, 2, 5, 10, 20,
// ... decades, the smallest with at most eight labels none of which comes
// within `gap` of the next, where `textWidth` measures a label; all in one
// form (DecadeText).
std::vector<DecadeLabel> RatioAxisLabels(int low, int high, double left, double right,
                                         const std::function<double(const std::string&)>& textWidth,
                                         double gap);

}  // namespace quorvane
