/*
 * Decides where each interval row goes on the forest plot and lays out the ratio axis. PlotAxisOf
 * maps a row's kind to an axis, and Plottable and NotPlottedReason use that axis to accept a row
 * or say why it is left out. RatioDecades scans the section's ratio rows for their span of
 * decades. RatioAxisLabels turns that span into tick labels, taking each text from DecadeText and
 * measuring it with the caller's width function. No state is kept between calls.
 */
#include "PlotAxis.h"

#include "ResultText.h"

#include <algorithm>
#include <cmath>

namespace quorvane {

PlotAxis PlotAxisOf(const IntervalRowInfo& row) {
    switch (row.kind) {
        case IntervalKind::Proportion: return PlotAxis::Proportion;
        case IntervalKind::Ratio:
        case IntervalKind::ExactRatio: return PlotAxis::Ratio;
        case IntervalKind::Difference: return PlotAxis::Difference;
        case IntervalKind::Kappa:
        case IntervalKind::Point:
        case IntervalKind::PValue:
        // Kappa, point, p-value and derived rows fall through to None, so they are never drawn.
        case IntervalKind::Derived: break;
    }
    return PlotAxis::None;
}

const char* PlotAxisName(PlotAxis axis) {
    switch (axis) {
        case PlotAxis::Proportion: return "proportion";
        case PlotAxis::Ratio: return "ratio";
        case PlotAxis::Difference: return "difference";
        case PlotAxis::None: break;
    }
    return "none";
}

bool Plottable(const IntervalRowInfo& info, const IntervalRow& row) {
    const bool ratio = PlotAxisOf(info) == PlotAxis::Ratio;
    for (const double v : {row.estimate, row.lower, row.upper}) {
        // On the ratio axis a value of 0 or below fails as well, because the axis is logarithmic
        // and has no place for it.
        if (!std::isfinite(v) || (ratio && !(v > 0))) return false;
    }
    return true;
}

std::string NotPlottedReason(const IntervalRowInfo& info, const IntervalRow& row) {
    if (Plottable(info, row)) return "";
    // Any NaN makes the row unknown; only the notes that name a cause are shown, and every other
    // note gives "n/a".
    const bool unknown = std::isnan(row.estimate) || std::isnan(row.lower) || std::isnan(row.upper);
    if (unknown) {
        switch (row.note) {
            case MethodNote::NeedsWholeCounts:
            case MethodNote::TooLarge:
            case MethodNote::PairTooLarge:
            case MethodNote::CountTooLarge:
            case MethodNote::EvaluationFailed:
            case MethodNote::NotComputed: return MethodText(info, row.note);
            default: return "n/a";
        }
    }
    if (std::isinf(row.estimate)) return "an infinite estimate";
    if (std::isinf(row.lower) || std::isinf(row.upper)) return "an infinite limit";
    // Reaching here means all three values are finite and one of them is 0 or below on the ratio
    // axis; a positive estimate leaves a limit as the one that failed.
    return row.estimate > 0 ? "a limit of 0 on the logarithmic axis" : "an estimate of 0 on the logarithmic axis";
}

std::pair<int, int> RatioDecades(const IntervalSection& section) {
    // Both bounds start at 1, which keeps decade 0 in range even when every ratio lies on one side
    // of 1: limits 2 to 50 give lo 1 and hi 50, so decades 0 to 2.
    double lo = 1, hi = 1;
    // Rows are matched by index to kIntervalRows, so section.rows must follow that table's order.
    for (std::size_t r = 0; r < kIntervalRows.size(); ++r) {
        const IntervalRow& row = section.rows[r];
        if (PlotAxisOf(kIntervalRows[r]) != PlotAxis::Ratio || !Plottable(kIntervalRows[r], row))
            continue;
        lo = std::min(lo, row.lower);
        hi = std::max(hi, row.upper);
    }
    const int low = static_cast<int>(std::floor(std::log10(lo)));
    int high = static_cast<int>(std::ceil(std::log10(hi)));
    // Equal decades happen only when lo = hi = 1, that is, when no drawable ratio widened the
    // range; raising high keeps low < high so the axis has a nonzero span.
    if (low == high) ++high;
    return {low, high};
}

std::string DecadeText(int exponent, bool exponentForm) {
    // Beyond 10^4 either way the plain text grows long, so such exponents always take the 1e form;
    // -2 gives "0.01" and 3 gives "1000".
    if (exponentForm || exponent > 4 || exponent < -4) return "1e" + std::to_string(exponent);
    if (exponent >= 0) return "1" + std::string(static_cast<std::size_t>(exponent), '0');
    // A negative exponent puts -exponent - 1 zeros after the point: -3 gives "0.001".
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + "1";
}

std::vector<DecadeLabel> RatioAxisLabels(int low, int high, double left, double right,
                                         const std::function<double(const std::string&)>& textWidth,
                                         double gap) {
    // One form for the whole axis, chosen from its two ends, so labels never mix "0.001" with
    // "1e-5".
    const bool exponentForm = low < -4 || high > 4;
    const int span = std::max(1, high - low);
    const double width = right - left;
    // Maps a decade linearly from left to right; a span of at least 1 keeps the divisor above
    // zero.
    const auto xOf = [&](int e) { return left + width * (e - low) / span; };
    static constexpr int kSteps[] = {1, 2, 5};
    // Strides grow 1, 2, 5, 10, 20, 50 and so on; once the stride passes high - low, at most one
    // label is left and it always passes, so the loop ends there.
    for (int scale = 1;; scale *= 10) {
        for (const int step : kSteps) {
            const int stride = step * scale;
            std::vector<DecadeLabel> labels;
            // Multiples of the stride, so that 1 (10^0) is among them when it is in range.
            const int first =
                static_cast<int>(std::ceil(static_cast<double>(low) / stride)) * stride;
            // For low -3, high 4 and stride 2: first is ceil(-1.5) * 2 = -2, giving labels at -2,
            // 0, 2 and 4.
            for (int e = first; e <= high; e += stride) {
                std::string text = DecadeText(e, exponentForm);
                const double w = textWidth(text);
                // The left edge sits half the text's width before the tick, which centres the
                // label on it.
                labels.push_back({e, std::move(text), xOf(e) - w / 2, w});
            }
            if (labels.size() > 8) continue;
            bool clear = true;
            for (std::size_t i = 1; i < labels.size() && clear; ++i) {
                // Each label must start at least gap after the previous one ends; the first
                // overlap rejects this stride.
                clear = labels[i - 1].left + labels[i - 1].width + gap <= labels[i].left;
            }
            if (clear) return labels;
        }
    }
}

}  // namespace quorvane
