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
direct_ns=$(median BM_TableEngine_10_5_3_12)
intervals_ns=$(median BM_Intervals_10_5_3_12)
worst_us=0
for sd in 0 1 2 3 4 8 37; do
  us=$(median "BM_Intervals_Balanced_2147483647/$sd")
  worst_us=$(awk -v a="$worst_us" -v b="$us" 'BEGIN { print (b > a) ? b : a }')
done
window=$(RUNS=${RUNS:-21} bash bench/window.sh "$build")
value() { awk -v key="$1" -v n="$2" '$1 == key { if (++seen == n) print $2 }' <<<"$window"; }

printf '| what | median |\n|---|---|\n'
printf '| Compute of 10, 5, 3, 12, engine alone (with the interval section) | %.1f µs (the computation writing straight to a null window: %.1f µs) |\n' \
  "$(awk -v ns="$engine_ns" 'BEGIN { print ns / 1000 }')" "$(awk -v ns="$direct_ns" 'BEGIN { print ns / 1000 }')"
printf '| interval section of 10, 5, 3, 12 | %.2f µs |\n' "$(awk -v ns="$intervals_ns" 'BEGIN { print ns / 1000 }')"
printf '| interval section, slowest table with N = 2147483647 (balanced margins) | %.0f µs |\n' "$worst_us"
printf '| Compute click through the real window (the same table again: nothing is redrawn) | %s µs |\n' "$(value compute_click_us 1)"
printf '| report document build | %s ms |\n' "$(value report_build_ms 1)"
printf '| report printed to a PDF file | %s ms |\n' "$(value report_pdf_print_ms 1)"
printf '| Generate a Report to the report painted | %s ms (a count of 100,001 characters: %s ms) |\n' \
  "$(value report_open_ms 1)" "$(value report_open_long_entry_ms 1)"
printf '| start to main window shown | %s ms (bare Qt window: %s ms) |\n' "$(value start_to_shown_ms 2)" "$(value start_to_shown_ms 1)"
printf '| peak RSS | %s kB (bare Qt window: %s kB) |\n' "$(value peak_rss_kb 2)" "$(value peak_rss_kb 1)"
