#!/usr/bin/env bash
# quorvane-cli --batch --exact-or against R's fisher.test on the same
# 100,000 random tables (counts 1 to 1000): the conditional maximum-likelihood
# odds ratio and its exact 95 % interval of every table, written to a file.
# Wall and CPU time (user + system), medians of RUNS runs of each, in the
# same run; and how far apart the two answers are (R solves its equations
# loosely). Installs Debian's r-base-core and python3-numpy when missing.
# Needs a build in build/ (or the build directory given).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-3}
rows=${ROWS:-100000}

source bench/comparison.sh

cli=$(realpath "$build/quorvane-cli")
columns=id,odds_ratio_cmle,odds_ratio_cmle_lower,odds_ratio_cmle_upper
read -r q_ms q_cpu < <(medians "'$cli' --batch '$work/tables.csv' --exact-or --quiet --columns $columns 2>/dev/null > '$work/q.csv'")
read -r r_ms r_cpu < <(medians "Rscript bench/r_fisher.R '$work/tables.csv' > '$work/r.csv'")
# The largest relative difference between the two, per column.
differences=$(/usr/bin/python3 - "$work/q.csv" "$work/r.csv" <<'PY'
import sys
import numpy as np
q = np.genfromtxt(sys.argv[1], delimiter=",", names=True, dtype=None, encoding="utf-8")
r = np.genfromtxt(sys.argv[2], delimiter=",", names=True, dtype=None, encoding="utf-8")
assert (q["id"] == r["id"]).all()
for name in ("odds_ratio_cmle", "odds_ratio_cmle_lower", "odds_ratio_cmle_upper"):
    a, b = q[name].astype(float), r[name].astype(float)
    ok = np.isfinite(a) & np.isfinite(b) & (a > 0)
    print("%s_max_relative_difference %.2g" % (name, np.max(np.abs(a[ok] - b[ok]) / a[ok])))
PY
)
awk -v q="$q_ms" -v qc="$q_cpu" -v r="$r_ms" -v rc="$r_cpu" -v n="$rows" 'BEGIN {
  printf "exact_or_tables %d\n", n
  printf "exact_or_cli_seconds %.2f\nexact_or_cli_cpu_seconds %.2f\n", q / 1000, qc / 1000
  printf "exact_or_r_seconds %.1f\nexact_or_r_cpu_seconds %.1f\n", r / 1000, rc / 1000
  printf "r_over_cli_wall %.0f\nr_over_cli_cpu %.0f\n", r / q, rc / qc
}'
echo "$differences"
