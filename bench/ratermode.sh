#!/usr/bin/env bash
# gradex benchmarks: sweeps per second of this tree at 1 and N threads
# against a one-thread run of the reference commit, on simulated sets, with
# every draw file checked byte for byte against the reference's.
#
#   bash bench/ratermode.sh            (settings: see bench/common.sh)
#
# Cases (examinees x items x raters x modes, 2 ratings per answer):
#   benchmark   2000 x 6 x 24 x 2, categories 4,5,6,4,5,6
#   small       500 x 4 x 10 x 2, 5 categories
#   raters-10   2000 x 6 x 10 x 2  } cost per sweep should follow the number
#   raters-60   2000 x 6 x 60 x 2  } of ratings, which is the same in both
#   large       32000 x 6 x 24 x 2
# then a scaling table (1, 2, 4, 8, 14 threads) on benchmark and large, the
# resident peak on both, and the reading speed of a
# 32000 x 10 x 20 data file (a run of 0 sweeps: reading and set-up only).
bench_name=ratermode.sh
source "$(dirname "$0")/common.sh"

bench_setup gradex ratermode

# make_set NAME SWEEPS SIM-OPTION...
make_set() {
    local name=$1 sweeps=$2
    shift 2
    "$sim" rater --out "$work/$name" --sweeps "$sweeps" "$@" > /dev/null
}

echo "gradex: median of $bench_pairs interleaved runs; sweep time only (a 0-sweep run of the same binary subtracted)"
n=$(bench_sweeps 200)
make_set benchmark "$n" --examinees 2000 --items 6 --categories 4,5,6,4,5,6 --raters 24 --raters-per-answer 2 --modes 2 --seed 11
bench_case "benchmark 2000x6x24x2" "$work/benchmark" outputr "$ref" "$cur" "$n"

n=$(bench_sweeps 600)
make_set small "$n" --examinees 500 --items 4 --categories 5 --raters 10 --raters-per-answer 2 --modes 2 --seed 12
bench_case "small 500x4x10x2" "$work/small" outputr "$ref" "$cur" "$n"

n=$(bench_sweeps 100)
make_set raters10 "$n" --examinees 2000 --items 6 --categories 4,5,6,4,5,6 --raters 10 --raters-per-answer 2 --modes 2 --seed 13
bench_case "raters-10 2000x6x10x2" "$work/raters10" outputr "$ref" "$cur" "$n"
make_set raters60 "$n" --examinees 2000 --items 6 --categories 4,5,6,4,5,6 --raters 60 --raters-per-answer 2 --modes 2 --seed 13
bench_case "raters-60 2000x6x60x2" "$work/raters60" outputr "$ref" "$cur" "$n"
# The ratio in rounds of its own, both shapes in each, so that a change of
# the machine's load moves both sides alike.
r10=$(bench_prepare "$work/raters10" outputr ratio) r60=$(bench_prepare "$work/raters60" outputr ratio)
ratio_ref=() ratio_cur=()
for ((p = 0; p < bench_pairs; ++p)); do
    for bin in "$ref" "$cur"; do
        t10=$(($(bench_run "$r10" "$bin") - $(bench_zero=1 bench_run "$r10" "$bin")))
        t60=$(($(bench_run "$r60" "$bin") - $(bench_zero=1 bench_run "$r60" "$bin")))
        if [ "$bin" = "$ref" ]; then
            ratio_ref+=("$(awk -v a="$t10" -v b="$t60" 'BEGIN { print b / a }')")
        else
            ratio_cur+=("$(awk -v a="$t10" -v b="$t60" 'BEGIN { print b / a }')")
        fi
    done
done
awk -v a="$(printf '%s\n' "${ratio_ref[@]}" | bench_median)" -v b="$(printf '%s\n' "${ratio_cur[@]}" | bench_median)" \
    -v ref="$bench_ref" 'BEGIN { printf "60 raters against 10 at 2 ratings per answer, cost per sweep: %s %.2fx, 1 thread %.2fx\n", ref, a, b }'

n=$(bench_sweeps 20)
make_set large "$n" --examinees 32000 --items 6 --categories 4,5,6,4,5,6 --raters 24 --raters-per-answer 2 --modes 2 --seed 14
bench_case "large 32000x6x24x2" "$work/large" outputr "$ref" "$cur" "$n"

bench_scaling "benchmark" "$work/benchmark" outputr "$cur" "$(bench_sweeps 200)"
bench_scaling "large" "$work/large" outputr "$cur" "$n"

bench_memory "benchmark" "$work/benchmark" outputr "$ref" "$cur"
bench_memory "large" "$work/large" outputr "$ref" "$cur"

# Reading: the same command with 0 sweeps.
make_set read 1 --examinees 32000 --items 10 --categories 5 --raters 20 --raters-per-answer 2 --modes 2 --seed 15
bench_reading 32000x10x20 "$work/read" outputr "$ref" "$cur" "$(stat -L -c %s "$work/read/data.txt")"
bench_finish
