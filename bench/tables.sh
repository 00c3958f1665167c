#!/usr/bin/env bash
# The table reader against the positional reader on the same data: a
# simulated gradex set of 125,000 examinees x 4 items, 10 raters, 2 ratings
# an answer (1,000,000 ratings), as its data file and as a table of its
# 1,000,000 ratings. Each is run with 0 sweeps (reading and set-up only),
# in interleaved pairs (farm-bench); prints the median times, the speed
# over each file's bytes and the resident peak of each.
#   bash bench/tables.sh [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/tools/gradex-sim" rater --out "$work" --examinees 125000 --items 4 --categories 5 --raters 10 \
  --raters-per-answer 2 --modes 2 --seed 20 > /dev/null
read -r -a words < "$work/command.txt"
positional=("${words[@]:1:${#words[@]}-2}")
python3 tools/positional_to_table.py --rated "$work/data.txt" "${positional[@]:1}" "$work/ratings.csv" "$work/items.csv"
rows=$(($(wc -l < "$work/ratings.csv") - 1))
gradex=$(realpath "$build/ratermode/gradex")
cd "$work"
farm-bench -n 7 --timeout 600 --vs "$gradex --quiet --out p ${positional[*]} 0" -- \
  "$gradex" --quiet --out t --table ratings.csv --items items.csv 0 > bench.txt
cat bench.txt
for form in positional table; do
  if [ $form = positional ]; then args=(--out p "${positional[@]}" 0); file=data.txt; else
    args=(--out t --table ratings.csv --items items.csv 0); file=ratings.csv; fi
  /usr/bin/time -f "%e %M" -o time.txt "$gradex" --quiet "${args[@]}" > /dev/null
  read -r secs kb < time.txt
  awk -v f=$form -v b="$(stat -c %s $file)" -v s="$secs" -v k="$kb" -v r="$rows" \
    'BEGIN { printf "%-10s %s: %.1f MB, %.2f s, %.0f MB/s, resident peak %.0f MB (%d ratings)\n", f, "'$file'", b / 1e6, s, b / 1e6 / s, k / 1024, r }'
done
