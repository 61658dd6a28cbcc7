#!/usr/bin/env bash
# Prints the project's performance table: the engine alone (Google Benchmark),
# Compute through the real window, the report build and its PDF print, start
# to main window shown and peak memory, against a bare Qt window. Each figure
# is a median of repeated runs. Needs a build in build/ (tools/test.sh or
# tools/run.sh makes one) and a display, or starts Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

engine=$("$build/bench/engine_bench" --benchmark_repetitions=10 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null)
median() { awk -F, -v name="\"$1_median\"" '$1 == name { print $4 }' <<<"$engine"; }  # CPU time
engine_ns=$(median BM_Compute_10_5_3_12)
no_intervals_ns=$(median BM_Compute_NoIntervals_10_5_3_12)
numbers_ns=$(median BM_NumbersOnly_10_5_3_12)
data_ns=$(median BM_NumbersOnly_DataValues_10_5_3_12)
arithmetic_ns=$(median BM_Arithmetic_10_5_3_12)
intervals_ns=$(median BM_Intervals_10_5_3_12)
intervals_no_or_ns=$(median BM_Intervals_NoConditionalOddsRatio_10_5_3_12)
cor_ns=$(median BM_ConditionalOddsRatio_Random)
row_compute_ns=$(median BM_BatchRowCompute)
row_output_ns=$(median BM_BatchRowOutput)
worst_us=0
for sd in 0 1 2 3 4 8 37; do
  us=$(median "BM_Intervals_Balanced_2147483647/$sd")
  worst_us=$(awk -v a="$worst_us" -v b="$us" 'BEGIN { print (b > a) ? b : a }')
done
window=$(RUNS=${RUNS:-21} bash bench/window.sh "$build")
value() { awk -v key="$1" -v n="$2" '$1 == key { if (++seen == n) print $2 }' <<<"$window"; }

printf '| what | median |\n|---|---|\n'
us() { awk -v ns="$1" 'BEGIN { printf "%.2f", ns / 1000 }'; }
printf '| numbers-only computation of 10, 5, 3, 12 without the interval section (the result, no texts) | %s µs (the arithmetic alone: %s µs; %s times) |\n' \
  "$(us "$numbers_ns")" "$(us "$arithmetic_ns")" "$(awk -v a="$numbers_ns" -v b="$arithmetic_ns" 'BEGIN { printf "%.2f", a / b }')"
printf '| the same with the data values (accurate probabilities, exact d'"'"') | %s µs |\n' "$(us "$data_ns")"
printf '| Compute of 10, 5, 3, 12 through the presenter onto a window that keeps nothing (texts, colours, record), without / with the interval section | %s µs / %s µs |\n' \
  "$(us "$no_intervals_ns")" "$(us "$engine_ns")"
printf '| interval section of 10, 5, 3, 12 at 95 %%, every row / without the two conditional odds ratios | %s µs / %s µs |\n' "$(us "$intervals_ns")" "$(us "$intervals_no_or_ns")"
printf '| conditional odds ratio with its exact and mid-p intervals, random table (counts 1 to 1000) | %s µs |\n' "$(us "$cor_ns")"
printf '| one batch row of a random table (counts 1 to 1000), every column: computed / written as CSV | %s µs / %s µs |\n' \
  "$(us "$row_compute_ns")" "$(us "$row_output_ns")"
printf '| interval section, slowest table with N = 2147483647 (balanced margins) | %.0f µs |\n' "$worst_us"
printf '| Compute click through the real window, CPU time (the same table again: nothing is redrawn) | %s µs |\n' "$(value compute_click_us 1)"
printf '| report document build | %s ms |\n' "$(value report_build_ms 1)"
printf '| report printed to a PDF file | %s ms |\n' "$(value report_pdf_print_ms 1)"
printf '| Generate a Report to the report painted | %s ms (a count of 100,001 characters: %s ms) |\n' \
  "$(value report_open_ms 1)" "$(value report_open_long_entry_ms 1)"
printf '| launch to main window shown (first frame painted), runs interleaved with a bare Qt window | %s ms (bare Qt window: %s ms; %s times) |\n' \
  "$(value shown_ms 2)" "$(value shown_ms 1)" "$(value ratio_shown 1)"
printf '| the same to the process'"'"'s exit (tearing down included) | %s ms (bare Qt window: %s ms; %s times) |\n' \
  "$(value process_ms 2)" "$(value process_ms 1)" "$(value ratio_process 1)"
printf '| peak RSS | %s kB (bare Qt window: %s kB) |\n' "$(value peak_rss_kb 2)" "$(value peak_rss_kb 1)"
batch=$(bash bench/batch.sh "$build")
bvalue() { awk -v key="$1" '$1 == key { print $2 }' <<<"$batch"; }
printf '| 1,000,000 random tables through `quorvane-cli --batch` to CSV, every column (%s MB), into a pipe: wall / CPU, median of 3 | %s s / %s s |\n' \
  "$(bvalue batch_all_output_mb)" "$(bvalue batch_all_seconds)" "$(bvalue batch_all_cpu_seconds)"
printf '| the same tables, the 14 columns a typical script writes (id, counts, Pearson chi-square and p, kappa, sensitivity and specificity with Wilson limits): quorvane-cli / NumPy / R, wall, median of 3 | %s s / %s s / %s s (NumPy %s times as long, R %s times) |\n' \
  "$(bvalue columns_cli_seconds)" "$(bvalue columns_numpy_seconds)" "$(bvalue columns_r_seconds)" \
  "$(bvalue numpy_over_cli)" "$(bvalue r_over_cli)"
eor=$(bash bench/exact_or.sh "$build")
evalue() { awk -v key="$1" '$1 == key { print $2 }' <<<"$eor"; }
printf '| 100,000 random tables with `--exact-or` (conditional MLE odds ratio and its exact interval, written to a file) against R'"'"'s fisher.test over the same tables: wall / CPU, median of 3 | %s s / %s s (R: %s s / %s s; %s times as long in wall time, %s in CPU time) |\n' \
  "$(evalue exact_or_cli_seconds)" "$(evalue exact_or_cli_cpu_seconds)" "$(evalue exact_or_r_seconds)" \
  "$(evalue exact_or_r_cpu_seconds)" "$(evalue r_over_cli_wall)" "$(evalue r_over_cli_cpu)"
