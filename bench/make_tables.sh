#!/usr/bin/env bash
# Writes N random 2x2 tables (counts 1 to 1000) as CSV with an id column:
#   bash bench/make_tables.sh 1000000 > tables.csv
set -euo pipefail
awk -v n="${1:-1000000}" 'BEGIN {
  srand(20261212)
  print "id,A,B,C,D"
  for (i = 1; i <= n; i++)
    printf "t%d,%d,%d,%d,%d\n", i, 1 + int(rand() * 1000), 1 + int(rand() * 1000), 1 + int(rand() * 1000), 1 + int(rand() * 1000)
}'
