# Shared by the bench scripts (sourced, not run). bench/ratermode.sh and
# bench/mixed.sh time cases against the reference build; the others use the
# build, set and summary helpers at the end.
#
# A benchmark case is a simulated set, the estimator command that fits it,
# and the number of sweeps. Each case is run by the reference build (a
# one-thread run of the reference commit, built beside the tree), by this
# tree at one thread and by this tree at N threads, in interleaved triples
# (reference, 1 thread, N threads, reference, ...) so that a drift of the
# machine's speed moves every figure alike; sweeps per second leave out the
# reading and set-up (see bench_case). Each ratio is taken triple by
# triple and the median is printed. Every output file of every run is then
# compared byte for byte with the reference's (log.out without its two
# clock lines), and so is standard output.
#
# Settings, from the environment:
#   BENCH_BUILD      this tree's build folder (build)
#   BENCH_REF        reference commit (533a90d)
#   BENCH_REF_BUILD  a ready Release build of the reference (default: the
#                    commit is extracted with git archive and built in
#                    scratch/bench-ref-COMMIT)
#   BENCH_THREADS    N of the N-thread runs (8, at most the processor count)
#   BENCH_PAIRS      timed triples per case (5)
#   BENCH_SCALE      multiplies every case's sweeps (1); 0.2 for a quick look
#   BENCH_SCALING    thread counts of a scaling table on the largest cases
#                    ("1 2 4 8 14"; empty: no table)

set -euo pipefail

bench_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bench_build=$(realpath -m "${BENCH_BUILD:-$bench_root/build}")
bench_ref=${BENCH_REF:-533a90d}
bench_pairs=${BENCH_PAIRS:-5}
bench_scale=${BENCH_SCALE:-1}
bench_threads=${BENCH_THREADS:-8}
if [ "$bench_threads" -gt "$(nproc)" ]; then bench_threads=$(nproc); fi
bench_failures=0

bench_die() { echo "${bench_name:-bench}: $*" >&2; exit 1; }

# bench_build_tree TARGET...: this tree, Release.
bench_build_tree() {
    cmake -S "$bench_root" -B "$bench_build" -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$bench_build" --target "$@" -j 6 > /dev/null
}

# bench_build_reference TARGET...: sets bench_ref_build.
bench_build_reference() {
    if [ -n "${BENCH_REF_BUILD:-}" ]; then
        bench_ref_build=$(realpath "$BENCH_REF_BUILD")
        return
    fi
    local src="$bench_root/scratch/bench-ref-$bench_ref"
    bench_ref_build="$src/build"
    if [ ! -f "$src/CMakeLists.txt" ]; then
        git -C "$bench_root" rev-parse --verify -q "$bench_ref^{commit}" > /dev/null ||
            bench_die "reference commit $bench_ref is not in this clone (set BENCH_REF_BUILD)"
        mkdir -p "$src"
        git -C "$bench_root" archive "$bench_ref" | tar -x -C "$src"
    fi
    cmake -S "$src" -B "$bench_ref_build" -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$bench_ref_build" --target "$@" -j 6 > /dev/null
}

# bench_setup TARGET NAME: builds TARGET and gradex-sim in this tree and in
# the reference; sets cur and ref (TARGET's two binaries), sim (the
# reference's simulator: the sets never change) and work (an empty
# scratch/bench-NAME).
bench_setup() {
    local target=$1 dir
    dir=$(case "$target" in gradex) echo ratermode ;; gradex-mc) echo mixed ;; esac)
    bench_build_tree "$target" gradex-sim
    bench_build_reference "$target" gradex-sim
    cur="$bench_build/$dir/$target"
    ref="$bench_ref_build/$dir/$target"
    sim="$bench_ref_build/tools/gradex-sim"
    work="$bench_root/scratch/bench-$2"
    rm -rf "$work"
    mkdir -p "$work"
}

# bench_sweeps N: N scaled by BENCH_SCALE, at least 2.
bench_sweeps() {
    awk -v n="$1" -v f="$bench_scale" 'BEGIN { m = int(n * f + 0.5); if (m < 2) m = 2; print m }'
}

# bench_now: monotonic-enough wall clock in nanoseconds.
bench_now() { date +%s%N; }

# bench_prepare DIR OUTFOLDER NAME: a run folder DIR/NAME that sees the
# set's input files and has an empty output folder.
bench_prepare() {
    local set=$1 out=$2 name=$3
    local run="$set/runs/$name"
    rm -rf "$run"
    mkdir -p "$run/$out"
    local f
    for f in "$set"/*; do
        [ -f "$f" ] && ln -s "$f" "$run/$(basename "$f")"
    done
    echo "$run"
}

# bench_run RUNDIR BINARY [WORD...]: runs the set's command (words after the
# program name in command.txt) in RUNDIR with BINARY, the extra WORDs first;
# prints the wall time in nanoseconds. Standard output goes to stdout.txt.
# With bench_zero=1 the sweep count (the last word) is 0: reading and
# set-up only.
bench_run() {
    local run=$1 bin=$2
    shift 2
    local words
    read -r -a words < "$run/command.txt"
    if [ "${bench_zero:-0}" = 1 ]; then words[-1]=0; fi
    local t0 t1
    t0=$(bench_now)
    (cd "$run" && exec "$bin" "$@" "${words[@]:1}" > stdout.txt 2> stderr.txt) ||
        bench_die "$bin failed in $run (see $run/stderr.txt)"
    t1=$(bench_now)
    echo $((t1 - t0))
}

# bench_peak_kb RUNDIR BINARY [WORD...]: resident peak of one run, in kB.
bench_peak_kb() {
    local run=$1 bin=$2
    shift 2
    local words
    read -r -a words < "$run/command.txt"
    (cd "$run" && /usr/bin/time -f '%M' -o peak.txt "$bin" "$@" "${words[@]:1}" > stdout.txt 2> stderr.txt) ||
        bench_die "$bin failed in $run"
    cat "$run/peak.txt"
}

# bench_same REF_RUN RUN OUTFOLDER: 0 when every output file and standard
# output are the same bytes; names the first difference otherwise.
bench_same() {
    local a=$1 b=$2 out=$3 f
    for f in "$a/$out"/*; do
        local g="$b/$out/$(basename "$f")"
        if [ "$(basename "$f")" = log.out ]; then
            cmp -s <(grep -v '^Program ' "$f") <(grep -v '^Program ' "$g") || { echo "log.out differs"; return 1; }
        else
            cmp -s "$f" "$g" || { echo "$(basename "$f") differs"; return 1; }
        fi
    done
    [ "$(ls "$a/$out" | wc -l)" = "$(ls "$b/$out" | wc -l)" ] || { echo "the output folders hold different files"; return 1; }
    cmp -s "$a/stdout.txt" "$b/stdout.txt" || { echo "standard output differs"; return 1; }
}

# bench_threads_supported BINARY: 0 when BINARY takes --threads.
bench_threads_supported() { "$1" --help 2>&1 | grep -q -- '--threads'; }

# bench_median: median of the numbers on standard input.
bench_median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# bench_case LABEL SETDIR OUTFOLDER REF_BIN CUR_BIN SWEEPS: times the case
# and checks its files. The sweep time of a run is its wall time less that of
# the same binary's run of 0 sweeps in the same round, so reading and set-up
# are left out. Sets bench_last_ns (median one-thread sweep nanoseconds of
# this tree) and bench_last_ref_ns.
bench_case() {
    local label=$1 set=$2 out=$3 ref_bin=$4 cur_bin=$5 sweeps=$6
    local threaded=0
    if [ "$bench_threads" -gt 1 ] && bench_threads_supported "$cur_bin"; then threaded=1; fi
    local r_ref r_one r_many
    r_ref=$(bench_prepare "$set" "$out" ref)
    r_one=$(bench_prepare "$set" "$out" one)
    r_many=$(bench_prepare "$set" "$out" many)
    local t_ref=() t_one=() t_many=() ratio=() scale=() p
    # One untimed round warms the caches and the page cache.
    bench_run "$r_ref" "$ref_bin" > /dev/null
    bench_run "$r_one" "$cur_bin" > /dev/null
    local z_ref z_one
    for ((p = 0; p < bench_pairs; ++p)); do
        z_ref=$(bench_zero=1 bench_run "$r_ref" "$ref_bin")
        z_one=$(bench_zero=1 bench_run "$r_one" "$cur_bin")
        t_ref+=("$(($(bench_run "$r_ref" "$ref_bin") - z_ref))")
        t_one+=("$(($(bench_run "$r_one" "$cur_bin") - z_one))")
        ratio+=("$(awk -v a="${t_ref[-1]}" -v b="${t_one[-1]}" 'BEGIN { print a / b }')")
        if [ $threaded = 1 ]; then
            t_many+=("$(($(bench_run "$r_many" "$cur_bin" --threads "$bench_threads") - z_one))")
            scale+=("$(awk -v a="${t_one[-1]}" -v b="${t_many[-1]}" 'BEGIN { print a / b }')")
        fi
    done
    local m_ref m_one m_ratio
    m_ref=$(printf '%s\n' "${t_ref[@]}" | bench_median)
    m_one=$(printf '%s\n' "${t_one[@]}" | bench_median)
    m_ratio=$(printf '%s\n' "${ratio[@]}" | bench_median)
    bench_last_ns=$m_one
    bench_last_ref_ns=$m_ref
    local line
    line=$(awk -v n="$sweeps" -v a="$m_ref" -v b="$m_one" -v r="$m_ratio" -v ref="$bench_ref" \
        'BEGIN { printf "%s %.1f sweeps/s, 1 thread %.1f sweeps/s (%.2fx)", ref, n / (a * 1e-9), n / (b * 1e-9), r }')
    if [ $threaded = 1 ]; then
        local m_many m_scale
        m_many=$(printf '%s\n' "${t_many[@]}" | bench_median)
        m_scale=$(printf '%s\n' "${scale[@]}" | bench_median)
        line+=$(awk -v n="$sweeps" -v b="$m_many" -v r="$m_scale" -v t="$bench_threads" \
            'BEGIN { printf ", %d threads %.1f sweeps/s (%.2fx of 1 thread)", t, n / (b * 1e-9), r }')
    else
        line+=", no --threads in this build"
    fi
    # Identity: the last timed runs' files.
    local verdict="draw files identical"
    local why
    if ! why=$(bench_same "$r_ref" "$r_one" "$out"); then
        verdict="DIFFERENT at 1 thread: $why"
        bench_failures=$((bench_failures + 1))
    elif [ $threaded = 1 ] && ! why=$(bench_same "$r_ref" "$r_many" "$out"); then
        verdict="DIFFERENT at $bench_threads threads: $why"
        bench_failures=$((bench_failures + 1))
    fi
    printf '%s (%d sweeps): %s; %s\n' "$label" "$sweeps" "$line" "$verdict"
}

# bench_memory LABEL SETDIR OUTFOLDER REF_BIN CUR_BIN: resident peaks.
bench_memory() {
    local label=$1 set=$2 out=$3 ref_bin=$4 cur_bin=$5
    local r a b
    r=$(bench_prepare "$set" "$out" mem)
    a=$(bench_peak_kb "$r" "$ref_bin")
    b=$(bench_peak_kb "$r" "$cur_bin")
    awk -v l="$label" -v a="$a" -v b="$b" -v ref="$bench_ref" \
        'BEGIN { printf "%s resident peak: %s %.1f MB, 1 thread %.1f MB (%.2fx)\n", l, ref, a / 1024, b / 1024, b / a }'
}

# bench_scaling LABEL SETDIR OUTFOLDER BIN SWEEPS: sweeps per second of BIN
# for each thread count of BENCH_SCALING, the counts interleaved in rounds,
# with the speed-up over the first count.
bench_scaling() {
    local label=$1 set=$2 out=$3 bin=$4 sweeps=$5 counts=${BENCH_SCALING-1 2 4 8 14}
    [ -n "$counts" ] && bench_threads_supported "$bin" || return 0
    local r p t z
    r=$(bench_prepare "$set" "$out" scaling)
    declare -A times
    for ((p = 0; p < bench_pairs; ++p)); do
        for t in $counts; do
            z=$(bench_zero=1 bench_run "$r" "$bin" --threads "$t")
            times[$t]+="$(($(bench_run "$r" "$bin" --threads "$t") - z)) "
        done
    done
    local first="" m line="$label scaling:"
    for t in $counts; do
        m=$(printf '%s\n' ${times[$t]} | bench_median)
        [ -n "$first" ] || first=$m
        line+=$(awk -v t="$t" -v n="$sweeps" -v m="$m" -v f="$first" 'BEGIN { printf " %d: %.1f/s (%.2fx)", t, n / (m * 1e-9), f / m }')
    done
    echo "$line"
}

# bench_reading LABEL SETDIR OUTFOLDER REF_BIN CUR_BIN BYTES: the reading
# and set-up time (a run of 0 sweeps, median of BENCH_PAIRS interleaved
# runs) of both binaries, and the speed over BYTES of input.
bench_reading() {
    local label=$1 set=$2 out=$3 ref_bin=$4 cur_bin=$5 bytes=$6
    local r p t_ref=() t_cur=()
    r=$(bench_prepare "$set" "$out" read)
    bench_zero=1 bench_run "$r" "$cur_bin" > /dev/null
    for ((p = 0; p < bench_pairs; ++p)); do
        t_ref+=("$(bench_zero=1 bench_run "$r" "$ref_bin")")
        t_cur+=("$(bench_zero=1 bench_run "$r" "$cur_bin")")
    done
    awk -v l="$label" -v s="$bytes" -v a="$(printf '%s\n' "${t_ref[@]}" | bench_median)" \
        -v b="$(printf '%s\n' "${t_cur[@]}" | bench_median)" -v ref="$bench_ref" \
        'BEGIN { printf "reading %s (%.1f MB) with set-up, 0 sweeps: %s %.3f s (%.0f MB/s), this tree %.3f s (%.0f MB/s)\n",
            l, s / 1e6, ref, a * 1e-9, s / (a * 1e-3), b * 1e-9, s / (b * 1e-3) }'
}

# bench_sim_set SET SIM-KIND SIM-OPTION...: a simulated set in SET from
# this tree's gradex-sim; sets bench_words (its command.txt) and
# bench_positional (the words between the program and the sweep count).
bench_sim_set() {
    local set=$1 kind=$2
    shift 2
    "$bench_build/tools/gradex-sim" "$kind" --out "$set" "$@" > /dev/null
    read -r -a bench_words < "$set/command.txt"
    bench_positional=("${bench_words[@]:1:${#bench_words[@]}-2}")
}

# bench_summary_csv BASE OPTION... DIR...: this tree's gradex-summary --csv
# into BASE.raw, and BASE.csv without the commas inside quoted names (such
# as "gamma[3,2]", which becomes gamma[3;2]).
bench_summary_csv() {
    local base=$1
    shift
    "$bench_build/summary/gradex-summary" --csv "$base.raw" "$@" > /dev/null
    sed -E 's/"([^",]*),([^"]*)"/\1;\2/g' "$base.raw" > "$base.csv"
}

# bench_draw_chains WORK SWEEPS: builds gradex-summary and summary_tool, then
# four chains of SWEEPS sweeps of the gradex benchmark shape made by
# bench/summary_tool.cpp in WORK/chain0..3 (WORK made afresh); sets tool,
# summary and chains.
bench_draw_chains() {
    local c
    bench_build_tree gradex-summary summary_tool
    tool="$bench_build/bench/summary_tool"
    summary="$bench_build/summary/gradex-summary"
    rm -rf "$1"
    mkdir -p "$1"
    for c in 0 1 2 3; do
        "$tool" make "$1/chain$c" "$2" $((c + 1)) &
    done
    wait
    chains=("$1"/chain0 "$1"/chain1 "$1"/chain2 "$1"/chain3)
}

bench_finish() {
    if [ "$bench_failures" -gt 0 ]; then
        echo "$bench_name: $bench_failures case(s) with different output" >&2
        exit 1
    fi
}

# bench_work_folder: sets work, an empty folder for the run's files: DIR
# (made afresh) when BENCH_KEEP=DIR, else a temporary one removed at exit.
bench_work_folder() {
    if [ -n "${BENCH_KEEP:-}" ]; then
        work=$(realpath -m "$BENCH_KEEP")
        rm -rf "$work"
        mkdir -p "$work"
    else
        work=$(mktemp -d)
        trap 'rm -rf "$work"' EXIT
    fi
}

# bench_four_chains NAME FOLDER PROGRAM NSIM OPTION... -- WORD...: four
# chains of PROGRAM at once, run in FOLDER (where it finds its files) with
# OPTION... before its command line WORD... NSIM, into $work/NAME/cK (K =
# 0..3, --chain K), each one's user + system seconds in $work/NAME/cK.time;
# then gradex-summary's table in $work/NAME.txt, its CSV in $work/NAME.csv
# and the chains' CPU-seconds summed in $work/NAME.cpu.
bench_four_chains() {
    local name=$1 folder=$2 program=$3 nsim=$4 k
    shift 4
    local options=()
    while [ "$1" != "--" ]; do options+=("$1"); shift; done
    shift
    mkdir -p "$work/$name"
    for k in 0 1 2 3; do
        (cd "$folder" && /usr/bin/time -f "%U %S" -o "$work/$name/c$k.time" \
            "$program" --quiet --chain "$k" --out "$work/$name/c$k" "${options[@]}" "$@" "$nsim" > /dev/null) &
    done
    wait
    "$bench_build/summary/gradex-summary" --csv "$work/$name.csv" "$work/$name"/c? > "$work/$name.txt"
    awk '{ s += $1 + $2 } END { printf "%.2f\n", s }' "$work/$name"/c?.time > "$work/$name.cpu"
}
