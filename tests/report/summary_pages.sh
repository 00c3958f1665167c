#!/usr/bin/env bash
# gradex-summary --html end to end: runs gradex on the bundled example (four
# chains when the estimator has run options, otherwise one run copied to four
# folders), checks that the page shows the numbers of --csv, and opens in
# headless Chromium the page of the four chains, of one chain, of a chain cut
# short by an interrupted run and of a run whose lone second-group rater is
# constant (eight raters), the page of a run from the example's table that
# monitors every examinee (their names in the caterpillar and the traces),
# and the page of a gradex-mc run.
set -euo pipefail
gradex=$1 sim=$2 summary=$3 python=$4 here=$5 examples=$6 mixed=$7
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
cp "$examples/ratermode/data.txt" .
read -r -a words < "$examples/ratermode/command.txt"
args=("${words[@]:1}")
if "$gradex" --help | grep -q -- '--chain'; then
  for k in 0 1 2 3; do
    "$gradex" --quiet --chain "$k" --out "chain$k" --scores 500 "${args[@]}" > /dev/null &
  done
  wait
else
  mkdir outputr
  "$gradex" "${args[@]}" > /dev/null
  for k in 0 1 2 3; do cp -r outputr "chain$k"; done
fi

scores=()
if [ -f chain0/scores.out ]; then scores=(--scores pooled.txt); fi
"$summary" --csv table.csv --html report.html "${scores[@]}" chain0 chain1 chain2 chain3 > stdout.txt
"$python" "$here/page_numbers.py" report.html table.csv stdout.txt
if [ -f chain0/scores.out ]; then grep -q 'id="examinees"' report.html; fi

"$summary" --html one_chain.html chain0 > /dev/null
pages=()

# An interrupted run: every draw file's last line cut short.
cp -r chain0 cut
for f in cut/*.out; do
  case $f in cut/log.out|cut/scores.out) continue ;; esac
  size=$(wc -c < "$f")
  truncate -s $((size - 4)) "$f"
done
"$summary" --html interrupted.html cut > /dev/null 2> /dev/null
grep -q 'the last line is cut short' interrupted.html

# A run stopped by SIGTERM (the estimators with run options finish the sweep
# in progress and end every file on the same sweep).
if "$gradex" --help | grep -q -- '--chain'; then
  "$gradex" --quiet --out killed "${args[@]:0:${#args[@]}-1}" 1000000 > /dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 200); do
    [ -f killed/theta.out ] && [ "$(wc -l < killed/theta.out)" -ge 50 ] && break
    sleep 0.1
  done
  kill -TERM "$pid"
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 143 ] || { echo "gradex ended with status $status after SIGTERM, not 143"; exit 1; }
  "$summary" --html stopped.html killed > /dev/null
  pages+=(stopped.html)

  # Every one of the 450 examinees monitored, from the table with names.
  cp "$examples/ratermode-table/ratings.csv" "$examples/ratermode-table/items.csv" .
  for k in 0 1; do
    "$gradex" --quiet --chain "$k" --out "named$k" --table ratings.csv --items items.csv --monitor all 200 > /dev/null
  done
  "$summary" --html monitored.html named0 named1 > /dev/null
  grep -q '>Examinees, sorted 1-57 of 450<' monitored.html
  grep -q 'text-anchor="end">theta\[419\] e419</text>' monitored.html
  grep -q '<text class="sub" [^>]*>e0</text>' monitored.html
  pages+=(monitored.html)
  # Names as wide as names get (the bound's worth of W, full-width CJK): the
  # pictures cut them to fit, the table wraps them.
  "$python" - named0/labels.json <<'PY'
import json, sys
path = sys.argv[1]
j = json.load(open(path))
j["raters"] = ["W" * 250 + str(k) for k in range(len(j["raters"]))]
j["examinees"] = ["\u6f22" * 80 + str(e) for e in range(len(j["examinees"]))]
json.dump(j, open(path, "w"), ensure_ascii=False)
PY
  "$summary" --html wide_names.html named0 named1 > /dev/null
  pages+=(wide_names.html)
fi

# Eight raters: the second group is rater 7 alone, whose moves change nothing.
"$sim" rater --out eight --raters 8 --examinees 420 --sweeps 200 > /dev/null
read -r -a sim_words < eight/command.txt
(cd eight && mkdir -p outputr && "$gradex" "${sim_words[@]:1}" > /dev/null)
"$summary" --html constant.html eight/outputr > /dev/null
grep -q 'id="constants" data-names="phi\[7\] psi\[7\]"' constant.html

# gradex-mc on its bundled example: the regression and the centred shifts.
cp -r "$examples/mixed" mc
read -r -a mc_words < mc/command.txt
(cd mc && mkdir -p linout && "$mixed" "${mc_words[@]:1}" > /dev/null)
"$summary" --csv mc.csv --html mixed.html mc/linout > /dev/null
"$python" "$here/page_numbers.py" mixed.html mc.csv
grep -q 'id="regression"' mixed.html

"$python" "$here/browser_check.py" report.html one_chain.html interrupted.html constant.html mixed.html "${pages[@]}"
