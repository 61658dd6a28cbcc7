#!/usr/bin/env bash
# Wall and CPU time (medians of RUNS runs) of quorvane-cli --batch on
# 1,000,000 random tables (counts 1 to 1000): every column written into a
# pipe; and the columns a typical vectorised script writes (id, the counts,
# the Pearson chi-square and its p, kappa, sensitivity and specificity with
# their Wilson limits) from quorvane-cli --columns, from a vectorised NumPy
# script (bench/numpy_columns.py) and from a vectorised R script
# (bench/r_columns.R), all in the same run. Installs Debian's python3-numpy
# and r-base-core when missing. Needs a build in build/ (or the build
# directory given).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-3}
rows=${ROWS:-1000000}

source bench/comparison.sh

columns=id,A,B,C,D,pearson_chi_square,pearson_chi_square_p,kappa,sensitivity,sensitivity_lower,sensitivity_upper,specificity,specificity_lower,specificity_upper
cli=$(realpath "$build/quorvane-cli")
read -r all_ms all_cpu < <(medians "'$cli' --batch '$work/tables.csv' --quiet 2>/dev/null | cat > '$work/all.csv'")
all_bytes=$(stat -c %s "$work/all.csv")
read -r cli_ms cli_cpu < <(medians "'$cli' --batch '$work/tables.csv' --quiet --columns $columns 2>/dev/null > '$work/cli.csv'")
read -r numpy_ms numpy_cpu < <(medians "/usr/bin/python3 bench/numpy_columns.py '$work/tables.csv' > '$work/numpy.csv'")
read -r r_ms r_cpu < <(medians "Rscript bench/r_columns.R '$work/tables.csv' > '$work/r.csv'")
awk -v a="$all_ms" -v ac="$all_cpu" -v ab="$all_bytes" -v c="$cli_ms" -v cc="$cli_cpu" \
    -v n="$numpy_ms" -v nc="$numpy_cpu" -v r="$r_ms" -v rc="$r_cpu" 'BEGIN {
  printf "batch_all_seconds %.2f\nbatch_all_cpu_seconds %.2f\nbatch_all_output_mb %.0f\n", a / 1000, ac / 1000, ab / 1e6
  printf "columns_cli_seconds %.2f\ncolumns_cli_cpu_seconds %.2f\n", c / 1000, cc / 1000
  printf "columns_numpy_seconds %.2f\ncolumns_numpy_cpu_seconds %.2f\n", n / 1000, nc / 1000
  printf "columns_r_seconds %.2f\ncolumns_r_cpu_seconds %.2f\n", r / 1000, rc / 1000
  printf "numpy_over_cli %.1f\nr_over_cli %.1f\n", n / c, r / c
}'
