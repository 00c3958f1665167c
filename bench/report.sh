#!/usr/bin/env bash
# Run report benchmark: the page of 4 chains x 100,000 sweeps of the gradex
# benchmark shape (6 items of 4,5,6,4,5,6 categories, 24 raters, 2 modes;
# draw files made by bench/summary_tool.cpp, as bench/summary.sh does) with
# a scores.out of 2000 examinees in every chain. Prints the page's size, the
# time --html adds to the summary (median of 3 pairs of runs, with and
# without --html, interleaved), and the page's load time in headless
# Chromium (navigation to the load event and to the first paint, median of
# 3 loads).
#
#   bash bench/report.sh [SWEEPS]
set -euo pipefail
cd "$(dirname "$0")/.."
sweeps=${1:-100000}
bench_name=report.sh
source bench/common.sh
work=scratch/bench-report
bench_draw_chains "$work" "$sweeps"
# Every examinee's score, as the estimators' --scores writes it.
python3 - "$work" "$sweeps" <<'PY'
import random, sys
work, sweeps = sys.argv[1], int(sys.argv[2])
for c in range(4):
    r = random.Random(c)
    with open("%s/chain%d/scores.out" % (work, c), "w") as f:
        f.write("examinee eap psd sweeps\n")
        for e in range(2000):
            f.write("%d %.10g %.10g %d\n" % (e, r.gauss(0, 1), 0.3 + 0.1 * r.random(), sweeps // 2))
PY
page=$work/report.html

times=$(for i in 1 2 3; do
  a=$(/usr/bin/time -f "%e" "$summary" "${chains[@]}" 2>&1 > /dev/null | tail -n 1)
  b=$(/usr/bin/time -f "%e" "$summary" --html "$page" "${chains[@]}" 2>&1 > /dev/null | tail -n 1)
  echo "$a $b"
done)
plain=$(echo "$times" | cut -d' ' -f1 | bench_median)
with=$(echo "$times" | cut -d' ' -f2 | bench_median)
extra=$(echo "$times" | awk '{ print $2 - $1 }' | bench_median)
bytes=$(wc -c < "$page")
loads=$(for i in 1 2 3; do python3 tests/report/browser_check.py --timing "$page" | grep "load event"; done)
load=$(echo "$loads" | sed 's/.*load event \([0-9.]*\) s.*/\1/' | bench_median)
paint=$(echo "$loads" | sed 's/.*painted \([0-9.]*\) s.*/\1/' | bench_median)
echo "run report: 4 chains x $sweeps sweeps, 89 parameters, 2000 examinees"
awk -v b="$bytes" 'BEGIN { printf "page size: %.2f MB (target < 5 MB)\n", b / 1e6 }'
echo "summary: $plain s without --html, $with s with it; --html adds $extra s (median of the pairs' differences)"
echo "Chromium, headless: load event $load s, first paint $paint s after navigation (target < 1 s)"
echo "$loads" | tail -n 1 | sed 's/^/last load: /'
