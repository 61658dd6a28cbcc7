#!/usr/bin/env bash
# Runs a libFuzzer target reproducibly: every input of the committed corpus
# once, then an exploration from a fixed seed, bounded in runs and time.
# New inputs the exploration finds go to a temporary directory that is
# removed at the end, so nothing grows in the source or build tree. A crash
# leaves its input in the current directory (crash-*), as libFuzzer does.
#   run.sh FUZZER CORPUS_DIR [RUNS] [SECONDS]
set -euo pipefail
fuzzer=$1
corpus=$2
runs=${3:-300000}
seconds=${4:-30}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

echo "Replaying $(find "$corpus" -type f | wc -l) corpus inputs"
"$fuzzer" -timeout=10 "$corpus"/*

echo "Exploring: seed 1, at most $runs runs or $seconds s"
"$fuzzer" -seed=1 -runs="$runs" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
  "$scratch" "$corpus"
