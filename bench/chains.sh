#!/usr/bin/env bash
# A fit of four chains in one process against one chain, and what the worker
# pool's waiting costs when threads outnumber the cores, on the benchmark
# sets of bench/ratermode.sh and bench/mixed.sh:
#
#   bash bench/chains.sh            (settings: see bench/common.sh)
#
# 1. Wall time of `--chains 4 --out fit` (four chains at once, one thread
#    each) against `--chain 0 --out one` (one chain, one thread), both
#    estimators, in interleaved pairs; the median of the pairs' ratios. The
#    fit's chain 0 is checked byte for byte against the one chain.
# 2. Processor time (user + system) and wall time of one chain at 64
#    threads against 1 thread, default and fast-mixing sweep (--adapt), for
#    the reference build (BENCH_REF, default 30909e2: the pool before its
#    waiting sleeps) and this tree, runs interleaved in rounds.
# The machine's load average (/proc/loadavg) is printed before and after:
# both figures need free cores to mean what they say.
: "${BENCH_REF:=30909e2}"
export BENCH_REF
bench_name=chains.sh
source "$(dirname "$0")/common.sh"

bench_setup gradex chains
gradex_cur=$cur gradex_ref=$ref
bench_build_tree gradex-mc
bench_build_reference gradex-mc
mc_cur="$bench_build/mixed/gradex-mc"
mc_ref="$bench_ref_build/mixed/gradex-mc"

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) processors"

n=$(bench_sweeps 200)
"$sim" rater --out "$work/rater" --sweeps "$n" --examinees 2000 --items 6 --categories 4,5,6,4,5,6 --raters 24 \
    --raters-per-answer 2 --modes 2 --seed 11 > /dev/null
"$sim" mixed --out "$work/mixed" --sweeps "$n" --examinees 4000 --seed 1 --items 3 --categories 4,5,6 \
    --mc-items 40 --raters 20 --raters-per-answer 2 --covariates 2 > /dev/null

# timed RUNDIR BINARY [WORD...]: the set's command in RUNDIR with BINARY,
# the extra WORDs first; prints "wall cpu" in seconds.
timed() {
    local run=$1 bin=$2
    shift 2
    local words
    read -r -a words < "$run/command.txt"
    (cd "$run" && /usr/bin/time -f '%e %U %S' -o time.txt "$bin" "$@" "${words[@]:1}" > stdout.txt 2> stderr.txt) ||
        bench_die "$bin failed in $run (see $run/stderr.txt)"
    awk '{ print $1, $2 + $3 }' "$run/time.txt"
}

median_of() { printf '%s\n' "$@" | bench_median; }

# fit_against_one LABEL SET OUTFOLDER BINARY
fit_against_one() {
    local label=$1 set=$2 out=$3 bin=$4
    local r p one fit ratio=() t_one=() t_fit=()
    r=$(bench_prepare "$set" "$out" fit)
    timed "$r" "$bin" --quiet --chains 4 --out fit > /dev/null  # warm-up
    for ((p = 0; p < bench_pairs; ++p)); do
        rm -rf "$r/one" "$r/fit"
        one=$(timed "$r" "$bin" --quiet --chain 0 --out one | cut -d' ' -f1)
        fit=$(timed "$r" "$bin" --quiet --chains 4 --out fit | cut -d' ' -f1)
        t_one+=("$one") t_fit+=("$fit")
        ratio+=("$(awk -v a="$fit" -v b="$one" 'BEGIN { print a / b }')")
    done
    local verdict="chain 0 identical" f
    for f in "$r/one"/*.out; do
        [ "$(basename "$f")" = log.out ] && continue
        cmp -s "$f" "$r/fit/chain0/$(basename "$f")" || { verdict="chain 0 DIFFERENT: $(basename "$f")"; bench_failures=$((bench_failures + 1)); }
    done
    printf '%s (%d sweeps): one chain %.2f s, --chains 4 %.2f s: %.2fx the wall time for 4x the draws; %s\n' \
        "$label" "$n" "$(median_of "${t_one[@]}")" "$(median_of "${t_fit[@]}")" "$(median_of "${ratio[@]}")" "$verdict"
}

echo "--chains 4 against one chain (median of $bench_pairs interleaved pairs, whole runs):"
fit_against_one "gradex benchmark 2000x6x24x2" "$work/rater" outputr "$gradex_cur"
fit_against_one "gradex-mc benchmark 4000 examinees" "$work/mixed" linout "$mc_cur"

# cpu_of_threads LABEL [WORD...]: 1 and 64 threads of both builds on the
# gradex set, interleaved in rounds.
cpu_of_threads() {
    local label=$1
    shift
    local r p b t
    r=$(bench_prepare "$work/rater" outputr threads)
    declare -A wall cpu
    for ((p = 0; p < bench_pairs; ++p)); do
        for b in ref cur; do
            for t in 1 64; do
                local bin=$gradex_cur
                [ $b = ref ] && bin=$gradex_ref
                read -r w c < <(timed "$r" "$bin" --quiet --threads "$t" "$@")
                wall[$b$t]+="$w " cpu[$b$t]+="$c "
            done
        done
    done
    for b in ref cur; do
        local name=$bench_ref
        [ $b = cur ] && name="this tree"
        awk -v l="$label" -v n="$name" -v w1="$(median_of ${wall[${b}1]})" -v c1="$(median_of ${cpu[${b}1]})" \
            -v w64="$(median_of ${wall[${b}64]})" -v c64="$(median_of ${cpu[${b}64]})" \
            'BEGIN { printf "%s, %s: 1 thread %.2f s wall %.2f s cpu; 64 threads %.2f s wall %.2f s cpu (cpu %.2fx, wall %.2fx of 1 thread)\n",
                l, n, w1, c1, w64, c64, c64 / c1, w64 / w1 }'
    done
}

echo "64 threads against 1 (medians of $bench_pairs rounds, whole runs, gradex benchmark set, $n sweeps):"
cpu_of_threads "default sweep"
cpu_of_threads "--adapt $((n / 4))" --adapt $((n / 4))

echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
bench_finish
