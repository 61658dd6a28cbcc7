#!/usr/bin/env bash
# Start-up time (median of N runs) and peak RSS of the real main window
# against a bare Qt window built the same way, and the time of a Compute
# click. Needs a display: uses $DISPLAY, or starts Xvfb on :97.
set -euo pipefail
build=${1:-build}
runs=${RUNS:-10}

if [[ -z "${DISPLAY:-}" ]]; then
  Xvfb :97 -screen 0 1280x800x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  export DISPLAY=:97
  sleep 1
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

measure() {  # prints the median wall time in ms, then the probe's last output
  local exe=$1 times=() out
  "$exe" >/dev/null  # warm the file cache
  for ((i = 0; i < runs; i++)); do
    local t0 t1
    t0=$(date +%s%N)
    out=$("$exe")
    t1=$(date +%s%N)
    times+=($(((t1 - t0) / 1000)))
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(((runs + 1) / 2))p")
  awk -v us="$median" 'BEGIN { printf "start_to_shown_ms %.1f\n", us / 1000 }'
  printf '%s\n' "$out"
}

echo "== bare Qt window"
measure "$build/bench/bare_window_probe"
echo "== Quorvane main window"
measure "$build/bench/window_probe"
echo "== Compute click (median of 200), report build (of 30) and PDF print (of 10)"
"$build/bench/window_probe" compute | grep -E 'compute|report'
