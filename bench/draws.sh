#!/usr/bin/env bash
# Random draws per sweep of both estimators on the benchmark shapes (the
# sets bench/ratermode.sh and bench/mixed.sh run), counted as the steps of
# the generator from each program's default seed to its state at exit (a
# small library loaded with LD_PRELOAD reads it). A sweep's count varies a
# little (the normal and gamma variates reject and retry), so this is the
# mean over SWEEPS sweeps, after the draws of the start-up are taken off.
#
#   bench/draws.sh [BUILD_DIR [SWEEPS]]     (defaults: build, 100)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sweeps=${2:-100}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target gradex gradex-mc gradex-sim count_draws -j 4 > /dev/null
root=$(pwd)
gradex=$(realpath "$build/ratermode/gradex")
mc=$(realpath "$build/mixed/gradex-mc")
sim=$(realpath "$build/tools/gradex-sim")
shim=$(realpath "$build/bench/libcount_draws.so")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# count PROGRAM FOLDER OUTDIR SWEEPS SEED: the run's draw count with NSIM
# set to SWEEPS (the command's last word), counted from the state SEED.
count() {
  local program=$1 dir=$2 out=$3 n=$4 seed=$5
  read -r -a args < "$dir/command.txt"
  args=("${args[@]:1}")
  args[${#args[@]}-1]=$n
  mkdir -p "$dir/$out"
  (cd "$dir" && DRAW_COUNT_FILE="$work/count" DRAW_COUNT_FROM="$seed" LD_PRELOAD="$shim" "$program" "${args[@]}" > /dev/null)
  cat "$work/count"
}

per_sweep() {
  local name=$1 program=$2 dir=$3 out=$4 seed=$5
  local start full
  start=$(count "$program" "$dir" "$out" 0 "$seed")
  full=$(count "$program" "$dir" "$out" "$sweeps" "$seed")
  awk -v n="$name" -v a="$start" -v b="$full" -v s="$sweeps" 'BEGIN {
    d = (b - a) / s
    printf "%s: %.0f draws at start-up, %.1f draws per sweep; 2^40 draws last %.3g sweeps\n", n, a, d, 2^40 / d }'
}

"$sim" rater --out "$work/rater" --examinees 2000 --items 6 --categories 4,5,6,4,5,6 \
  --raters 24 --raters-per-answer 2 --modes 2 --seed 11 --sweeps "$sweeps" > /dev/null
per_sweep gradex "$gradex" "$work/rater" outputr 390843727882
"$sim" mixed --out "$work/mixed" --examinees 4000 --items 3 --categories 4,5,6 --mc-items 40 \
  --raters 20 --raters-per-answer 2 --covariates 2 --seed 1 --sweeps "$sweeps" > /dev/null
per_sweep gradex-mc "$mc" "$work/mixed" linout 0
