#!/usr/bin/env bash
# gradex-mc benchmarks: sweeps per second of this tree at 1 and N threads
# against a one-thread run of the reference commit, on simulated sets, with
# every draw file checked byte for byte against the reference's.
#
#   bash bench/mixed.sh                (settings: see bench/common.sh)
#
# Cases (2 ratings per answer, 3 design columns: an intercept, 2 covariates):
#   benchmark   4000 examinees, 3 rated items (4, 5, 6 categories),
#               40 multiple-choice items, 20 raters
#   large       32000 examinees, otherwise the same
# then a scaling table (1, 2, 4, 8, 14 threads) on both, the resident peak on
# both and the reading speed of the large set
# (a run of 0 sweeps: reading and set-up only).
bench_name=mixed.sh
source "$(dirname "$0")/common.sh"

bench_setup gradex-mc mixed

# make_set NAME SWEEPS EXAMINEES SEED
make_set() {
    "$sim" mixed --out "$work/$1" --sweeps "$2" --examinees "$3" --seed "$4" --items 3 --categories 4,5,6 \
        --mc-items 40 --raters 20 --raters-per-answer 2 --covariates 2 > /dev/null
}

echo "gradex-mc: median of $bench_pairs interleaved runs; sweep time only (a 0-sweep run of the same binary subtracted)"
n=$(bench_sweeps 200)
make_set benchmark "$n" 4000 1
bench_case "benchmark 4000 examinees" "$work/benchmark" linout "$ref" "$cur" "$n"

n=$(bench_sweeps 25)
make_set large "$n" 32000 2
bench_case "large 32000 examinees" "$work/large" linout "$ref" "$cur" "$n"

bench_scaling "benchmark" "$work/benchmark" linout "$cur" "$(bench_sweeps 200)"
bench_scaling "large" "$work/large" linout "$cur" "$n"

bench_memory "benchmark" "$work/benchmark" linout "$ref" "$cur"
bench_memory "large" "$work/large" linout "$ref" "$cur"

bench_reading "the large set" "$work/large" linout "$ref" "$cur" \
    $(($(stat -L -c %s "$work/large/cr.txt") + $(stat -L -c %s "$work/large/s1MCQRX.txt")))
bench_finish
