#!/usr/bin/env bash
# Wall time (median of RUNS runs) of quorvane-cli --batch on 1,000,000 random
# tables (counts 1 to 1000) written to CSV with every statistic and the
# interval section, and in the same run of a vectorised NumPy script writing
# the grids' statistics and the Wilson intervals as text (bench/numpy_batch.py;
# Debian's python3-numpy, installed here when missing). Needs a build in
# build/ (or the build directory given).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${RUNS:-3}
rows=${ROWS:-1000000}

if ! /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  sudo=$([[ $(id -u) == 0 ]] || echo sudo)
  $sudo apt-get install -y python3-numpy >/dev/null
fi

# The files live in RAM when the machine has /dev/shm: the figure is then the
# front end's, not the (virtual) disk's write-back.
if [[ -d /dev/shm && -w /dev/shm ]]; then work=$(mktemp -d -p /dev/shm); else work=$(mktemp -d); fi
trap 'rm -rf "$work"' EXIT
bash bench/make_tables.sh "$rows" > "$work/tables.csv"

median_ms() {  # command...: the median wall time of RUNS runs, in ms
  local times=()
  for ((i = 0; i < runs; i++)); do
    local t0 t1
    t0=$(date +%s%N)
    "$@"
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000000)))
  done
  printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p"
}

cli_ms=$(median_ms sh -c "'$build/quorvane-cli' --batch '$work/tables.csv' --quiet > '$work/results.csv' 2>/dev/null")
cli_bytes=$(stat -c %s "$work/results.csv")
numpy_ms=$(median_ms sh -c "/usr/bin/python3 bench/numpy_batch.py '$work/tables.csv' > '$work/numpy.csv'")
numpy_bytes=$(stat -c %s "$work/numpy.csv")
awk -v c="$cli_ms" -v cb="$cli_bytes" -v n="$numpy_ms" -v nb="$numpy_bytes" 'BEGIN {
  printf "batch_1m_seconds %.1f\nbatch_1m_output_mb %.0f\n", c / 1000, cb / 1e6
  printf "numpy_1m_seconds %.1f\nnumpy_1m_output_mb %.0f\n", n / 1000, nb / 1e6
  printf "numpy_over_cli %.1f\n", n / c
}'
