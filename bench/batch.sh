#!/usr/bin/env bash
# Wall time (median of RUNS runs) of quorvane-cli --batch on 1,000,000 random
# tables (counts 1 to 1000) written to CSV with every statistic and the
# interval section. Needs a build in build/ (or the build directory given).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash bench/make_tables.sh 1000000 > "$work/tables.csv"
times=()
for ((i = 0; i < runs; i++)); do
  t0=$(date +%s%N)
  "$build/quorvane-cli" --batch "$work/tables.csv" --quiet > "$work/results.csv" 2>/dev/null
  t1=$(date +%s%N)
  times+=($(((t1 - t0) / 1000000)))
done
median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
awk -v ms="$median" -v bytes="$(stat -c %s "$work/results.csv")" \
  'BEGIN { printf "batch_1m_seconds %.1f\nbatch_1m_output_mb %.0f\n", ms / 1000, bytes / 1e6 }'
