#!/usr/bin/env bash
# Benchmark of gradex: whole sweeps on a simulated set of 2000 examinees,
# 6 items with 4 to 6 categories, 24 raters, 2 modes, each answer scored by
# 2 raters. Prints sweeps per second. Usage: bench/ratermode.sh [SWEEPS]
set -euo pipefail
cd "$(dirname "$0")/.."
sweeps=${1:-200}
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target gradex gradex-sim -j 4 > /dev/null
root=$(pwd)
work=scratch/bench-ratermode
rm -rf "$work"
mkdir -p "$work"
build/tools/gradex-sim rater --out "$work" --examinees 2000 --items 6 --categories 4,5,6,4,5,6 \
  --raters 24 --raters-per-answer 2 --modes 2 --seed 11 --sweeps "$sweeps" > /dev/null
mkdir -p "$work/outputr"
read -r -a words < "$work/command.txt"
cd "$work"
start=$(date +%s.%N)
"$root/build/ratermode/gradex" "${words[@]:1}" > /dev/null
end=$(date +%s.%N)
awk -v n="$sweeps" -v s="$start" -v e="$end" \
  'BEGIN { t = e - s; printf "gradex: %d sweeps in %.2f s: %.1f sweeps per second\n", n, t, n / t }'
