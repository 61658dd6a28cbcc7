#!/usr/bin/env bash
# Start-up of the real main window against a bare Qt window built the same
# way: runs interleaved (bare, real, bare, real, ...) so that both see the
# same load; medians of N runs of the time from launch until the first frame
# is painted and sent to the display (shown), and of the whole process (to
# exit, which adds tearing down); peak RSS; then the time of a Compute click.
# Needs a display: uses $DISPLAY, or starts Xvfb on :97.
set -euo pipefail
build=${1:-build}
runs=${RUNS:-9}

if [[ -z "${DISPLAY:-}" ]]; then
  Xvfb :97 -screen 0 1280x800x24 >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb' EXIT
  export DISPLAY=:97
  sleep 1
fi
export XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
chmod 700 "$XDG_RUNTIME_DIR"

probes=("$build/bench/bare_window_probe" "$build/bench/window_probe")
declare -A shown whole rss
for exe in "${probes[@]}"; do "$exe" >/dev/null; done  # warm the file cache
for ((i = 0; i < runs; i++)); do
  for exe in "${probes[@]}"; do
    t0=$(date +%s%N)
    out=$(QUORVANE_LAUNCH_NS=$t0 "$exe")
    t1=$(date +%s%N)
    shown[$exe]+="$(awk '/^shown_ms/ {print $2}' <<<"$out") "
    whole[$exe]+="$(((t1 - t0) / 1000)) "
    rss[$exe]=$(awk '/^peak_rss_kb/ {print $2}' <<<"$out")
  done
done
median() { tr ' ' '\n' | grep . | sort -g | sed -n "$(((runs + 1) / 2))p"; }
for exe in "${probes[@]}"; do
  s=$(median <<<"${shown[$exe]}")
  w=$(median <<<"${whole[$exe]}")
  printf '== %s\nshown_ms %.1f\nprocess_ms %.1f\npeak_rss_kb %s\n' "$(basename "$exe")" "$s" \
    "$(awk -v us="$w" 'BEGIN { print us / 1000 }')" "${rss[$exe]}"
  eval "s_$(basename "$exe")=$s; w_$(basename "$exe")=$w"
done
awk -v a="$s_window_probe" -v b="$s_bare_window_probe" -v c="$w_window_probe" -v d="$w_bare_window_probe" \
  'BEGIN { printf "ratio_shown %.2f\nratio_process %.2f\n", a / b, c / d }'
echo "== Compute click (median of 200), report build (of 30) and PDF print (of 10)"
"$build/bench/window_probe" compute | grep -E 'compute|report'
