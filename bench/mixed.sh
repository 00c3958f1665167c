#!/usr/bin/env bash
# Whole gradex-mc sweeps per second on a simulated set of 4000 examinees,
# 3 rated items (4, 5 and 6 categories), 40 multiple-choice items, 20 raters
# with 2 ratings per answer, and 3 design columns (an intercept and 2
# covariates).
#
#   bench/mixed.sh [BUILD_DIR [SWEEPS]]     (defaults: build, 200)
#
# It builds gradex-mc and gradex-sim (Release) in BUILD_DIR first. The time
# covers the whole run (loading the set, start-up and every sweep); at 200
# sweeps the start-up is well below one percent of it.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
sweeps=${2:-200}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$build" --target gradex-mc gradex-sim -j 4 > /dev/null
mc="$build/mixed/gradex-mc"
sim="$build/tools/gradex-sim"
for b in "$mc" "$sim"; do
  [ -x "$b" ] || { echo "mixed.sh: $b is missing (build the gradex-mc and gradex-sim targets)" >&2; exit 1; }
done
mc=$(realpath "$mc")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sim" mixed --out "$work" --examinees 4000 --items 3 --categories 4,5,6 --mc-items 40 \
  --raters 20 --raters-per-answer 2 --covariates 2 --seed 1 --sweeps "$sweeps" >/dev/null
mkdir "$work/linout"
read -r -a args < "$work/command.txt"
start=$(date +%s.%N)
(cd "$work" && "$mc" "${args[@]:1}" >/dev/null)
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$sweeps" \
  'BEGIN { t = e - s; printf "gradex-mc: %d sweeps in %.2f s: %.1f sweeps per second\n", n, t, n / t }'
