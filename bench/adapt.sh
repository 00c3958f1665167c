#!/usr/bin/env bash
# Effective draws per second of the fast-mixing mode against the default
# sampler, both run for the same wall time on one simulated set per shape:
#
#   bash bench/adapt.sh [SECONDS [BUILD_DIR]]     (defaults: 60, build)
#
# Shapes (examinees x items x raters x modes, ratings per answer):
#   gradex benchmark   2000 x 6 (4,5,6,4,5,6 categories) x 24 x 2, 2 ratings
#   gradex small       500 x 4 (5 categories) x 10 x 2, 2 ratings
#   gradex-mc          4000 examinees, 3 rated items (4,5,6), 40 multiple-choice,
#                      20 raters, 2 ratings, 2 covariates
# Each mode first runs a few sweeps to measure its sweeps per second, then
# as many sweeps as fill SECONDS (the adaptive mode with --adapt W, W a
# quarter of them). gradex-summary measures the bulk ESS of every parameter
# over the second half of each run; per family
# the script prints the smallest and the median ESS per second of each mode
# and their ratio (adaptive / default).
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
BENCH_BUILD=${2:-build}
bench_name=adapt.sh
source bench/common.sh
bench_build_tree gradex gradex-mc gradex-sim gradex-summary
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# timed_run DIR PROGRAM ARGS...: runs in DIR, prints the elapsed seconds.
timed_run() {
    local dir=$1
    shift
    local start end
    start=$(date +%s.%N)
    (cd "$dir" && "$@" > /dev/null)
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", e - s }'
}

# run_in DIR SET FOLDER PROGRAM ARGS...: a fresh copy of the set's inputs in
# DIR with the estimator's output folder, the run timed there.
run_in() {
    local dir=$1 set=$2 folder=$3
    shift 3
    rm -rf "$dir"
    mkdir -p "$dir/$folder"
    find "$set" -maxdepth 1 -name '*.txt' -exec cp {} "$dir" \;
    timed_run "$dir" "$@"
}

# shape NAME PROGRAM FOLDER SIM-KIND SIM-OPTION...
shape() {
    local name=$1 program=$2 folder=$3 kind=$4
    shift 4
    local set="$work/$name"
    bench_sim_set "$set" "$kind" --seed 7 --sweeps 1 "$@"
    local words=("${bench_words[@]}") positional=("${bench_positional[@]}")
    local n=${#words[@]}
    local bin="$bench_build/$program"
    echo "== $name: ${words[*]:0:n-1} NSIM, $secs s per mode"
    local mode
    for mode in default adaptive; do
        local calib=40 opts=()
        [ "$mode" = adaptive ] && opts=(--adapt 20)
        local t
        t=$(run_in "$set/$mode" "$set" "$folder" "$bin" "${opts[@]}" "${positional[@]}" "$calib")
        local nsim
        nsim=$(awk -v t="$t" -v c="$calib" -v s="$secs" 'BEGIN { n = int(s * c / t); if (n < 200) n = 200; print n }')
        opts=()
        [ "$mode" = adaptive ] && opts=(--adapt $((nsim / 4)))
        t=$(run_in "$set/$mode" "$set" "$folder" "$bin" "${opts[@]}" "${positional[@]}" "$nsim")
        bench_summary_csv "$set/$mode" "$set/$mode/$folder"
        echo "$mode $nsim sweeps in $t s" >&2
        awk -F, -v t="$t" -v mode="$mode" 'NR > 1 && $9 + 0 == $9 && $9 != "" {
            fam = $1; sub(/\[.*/, "", fam); gsub(/"/, "", fam); print mode, fam, $9 / t }' "$set/$mode.csv"
    done | sort -k2,2 -k1,1 -k3,3g | awk '
        { key = $1 " " $2; v[key, ++n[key]] = $3; fams[$2] = 1 }
        function stat(key, what,   m) { m = n[key]; if (m == 0) return "nan";
            return what == "min" ? v[key, 1] : (m % 2 ? v[key, (m + 1) / 2] : (v[key, m / 2] + v[key, m / 2 + 1]) / 2) }
        END {
            printf "%-12s %12s %12s %12s %12s %9s %9s\n", "family", "default min", "median", "adaptive min", "median", "ratio min", "median"
            for (f in fams) {
                dm = stat("default " f, "min"); dd = stat("default " f, "med")
                am = stat("adaptive " f, "min"); ad = stat("adaptive " f, "med")
                printf "%-12s %12.3f %12.3f %12.3f %12.3f %9.2f %9.2f\n", f, dm, dd, am, ad, am / dm, ad / dd
            }
        }' | (read -r head; echo "$head"; sort)
}

shape "gradex-benchmark" ratermode/gradex outputr rater --examinees 2000 --items 6 --categories 4,5,6,4,5,6 \
    --raters 24 --raters-per-answer 2 --modes 2
shape "gradex-small" ratermode/gradex outputr rater --examinees 500 --items 4 --categories 5 --raters 10 \
    --raters-per-answer 2 --modes 2
shape "gradex-mc" mixed/gradex-mc linout mixed --examinees 4000 --items 3 --categories 4,5,6 --mc-items 40 \
    --raters 20 --raters-per-answer 2 --covariates 2
