#!/usr/bin/env bash
# gradex-summary benchmark: 4 chains x 100,000 sweeps of the gradex
# benchmark shape (6 items of 4,5,6,4,5,6 categories, 24 raters, 2 modes:
# 89 parameters), written as draw files by bench/summary_tool.cpp (AR(1)
# draws in the estimator's formats; a real run that long takes hours).
# Prints the reading speed in MB/s of draw files (reading alone, 1 thread and
# the default threads), the whole summary's time, and its resident peak
# beside the size of the kept draws as doubles. Median of 3 runs each.
#
#   bash bench/summary.sh [SWEEPS]
set -euo pipefail
cd "$(dirname "$0")/.."
sweeps=${1:-100000}
bench_name=summary.sh
source bench/common.sh
work=scratch/bench-summary
bench_draw_chains "$work" "$sweeps"
threads=$(( $(nproc) < 8 ? $(nproc) : 8 ))

read_speed() {
  local t
  t=$(for i in 1 2 3; do "$tool" read "$1" "${chains[@]}" | cut -d' ' -f1; done | bench_median)
  local bytes
  bytes=$("$tool" read "$1" "${chains[@]}" | cut -d' ' -f2)
  awk -v t="$t" -v b="$bytes" -v n="$1" \
    'BEGIN { printf "reading, %d thread(s): %.0f MB in %.2f s: %.0f MB/s\n", n, b / 1e6, t, b / 1e6 / t }'
}

whole() {
  local runs
  runs=$(for i in 1 2 3; do
    /usr/bin/time -f "%e %M" "$summary" --threads "$1" "${chains[@]}" 2>&1 > /dev/null | tail -n 1
  done)
  local t rss
  t=$(echo "$runs" | cut -d' ' -f1 | bench_median)
  rss=$(echo "$runs" | cut -d' ' -f2 | bench_median)
  awk -v t="$t" -v r="$rss" -v n="$1" \
    'BEGIN { printf "whole summary, %d thread(s): %.2f s, resident peak %.0f MB\n", n, t, r / 1024 }'
}

kept=$("$tool" read 1 "${chains[@]}" | awk '{ printf "%.0f", $3 * 4 * $4 * 8 / 1e6 }')
echo "gradex-summary: 4 chains x $sweeps sweeps, 89 parameters; kept draws (second halves) $kept MB as doubles"
read_speed 1
read_speed "$threads"
whole 1
whole "$threads"
