#!/usr/bin/env bash
# Do the fast-mixing mode and the default sampler sample the same posterior?
# Four long chains of each mode (--chain 0..3) on one simulated set per
# estimator; for every parameter z = (mean_default - mean_adaptive) /
# sqrt(mcse_default^2 + mcse_adaptive^2) from gradex-summary's pooled means
# and Monte Carlo standard errors. Prints the largest |z| per family and the
# five largest; exits 1 when some |z| reaches 4.
#
#   bash bench/adapt-check.sh [SWEEPS [BUILD_DIR]]     (defaults: 20000, build)
#
# Sets: gradex 500 x 4 (5 categories) x 10 raters x 2 modes, 2 ratings per
# answer; gradex-mc 500 examinees, 3 rated items (4,5,6), 20 multiple-choice,
# 12 raters, 2 ratings, 2 covariates. The first quarter of each run is
# dropped (the adaptive run adapts during the first tenth).
set -euo pipefail
cd "$(dirname "$0")/.."
sweeps=${1:-20000}
BENCH_BUILD=${2:-build}
bench_name=adapt-check.sh
source bench/common.sh
bench_build_tree gradex gradex-mc gradex-sim gradex-summary
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
worst=0

# check NAME PROGRAM SIM-KIND SIM-OPTION...
check() {
    local name=$1 program=$2 kind=$3
    shift 3
    local set="$work/$name"
    bench_sim_set "$set" "$kind" --seed 21 --sweeps 1 "$@"
    local words=("${bench_words[@]}") positional=("${bench_positional[@]}")
    local n=${#words[@]}
    local bin="$bench_build/$program"
    local c
    for c in 0 1 2 3; do
        (cd "$set" && "$bin" --quiet --seed 5 --chain $c --out default$c "${positional[@]}" "$sweeps" > /dev/null) &
        (cd "$set" && "$bin" --quiet --seed 5 --chain $c --adapt $((sweeps / 10)) --out adaptive$c \
            "${positional[@]}" "$sweeps" > /dev/null) &
    done
    wait
    local mode
    for mode in default adaptive; do
        bench_summary_csv "$set/$mode" --burn $((sweeps / 4)) "$set/$mode"0 "$set/$mode"1 "$set/$mode"2 "$set/$mode"3
    done
    echo "== $name: ${words[*]:0:n-1} $sweeps, 4 chains of each mode, first $((sweeps / 4)) sweeps dropped"
    # variable,mean,median,sd,mad,q5,q95,rhat,ess_bulk,ess_tail,mcse_mean
    join -t, <(tail -n +2 "$set/default.csv" | cut -d, -f1,2,9,11 | sort) \
             <(tail -n +2 "$set/adaptive.csv" | cut -d, -f1,2,9,11 | sort) |
        awk -F, '$4 + 0 > 0 && $7 + 0 > 0 {
            z = ($2 - $5) / sqrt($4 * $4 + $7 * $7); a = z < 0 ? -z : z
            fam = $1; sub(/\[.*/, "", fam); gsub(/"/, "", fam)
            if (!(fam in top) || a > top[fam]) { top[fam] = a; which[fam] = $1 }
            printf "%s %.3f %.6g %.4g %.0f %.6g %.4g %.0f\n", $1, a, $2, $4, $3, $5, $7, $6 > "/dev/stderr"
        } END {
            printf "%-14s %-22s %8s\n", "family", "largest |z| at", "|z|"
            for (f in top) printf "%-14s %-22s %8.2f\n", f, which[f], top[f]
        }' 2> "$set/z.txt" | (read -r head; echo "$head"; sort)
    echo "parameter |z| mean_default mcse_default ess_default mean_adaptive mcse_adaptive ess_adaptive (largest five):"
    sort -k2,2gr "$set/z.txt" | awk 'NR <= 5'
    local m
    m=$(sort -k2,2gr "$set/z.txt" | awk 'NR == 1 { print $2 }')
    worst=$(awk -v a="$worst" -v b="$m" 'BEGIN { print (b > a ? b : a) }')
}

check gradex ratermode/gradex rater --examinees 500 --items 4 --categories 5 --raters 10 --raters-per-answer 2 --modes 2
check gradex-mc mixed/gradex-mc mixed --examinees 500 --items 3 --categories 4,5,6 --mc-items 20 --raters 12 \
    --raters-per-answer 2 --covariates 2
echo "largest |z| over both sets: $worst"
awk -v w="$worst" 'BEGIN { exit !(w < 4) }'
