#!/usr/bin/env bash
# gradex-mc's gradient sampler against its --adapt sampler on gradex-mc's
# benchmark shape (gradex-sim mixed: 4000 examinees, 3 rated items of 4, 5,
# 6 categories, 40 multiple-choice items, 20 raters, 2 ratings an answer, 2
# covariates, seed 7), in one run:
#
#   bash bench/nuts_mixed.sh [SWEEPS [ITERATIONS [WARMUP [BUILD_DIR]]]]
#
# SWEEPS (default 8000): sweeps a chain of --adapt 1000. ITERATIONS
# (default 1600): iterations a chain of --sampler nuts, the first WARMUP
# (default half of them) warm-up. Four chains of each, one thread a chain,
# the four at once. Bulk ESS from gradex-summary over the half of each
# chain after its burn-in; CPU time is every chain's user + system time,
# warm-up included, summed. Prints per family the smallest bulk ESS per
# CPU-second of each sampler and their ratio, one gradient's cost, and the
# |z| of the difference of every parameter's mean (both MCSEs). There is no
# Stan peer of the mixed-format model. BENCH_KEEP=DIR keeps the run's files.
set -euo pipefail
cd "$(dirname "$0")/.."
sweeps=${1:-8000}
iterations=${2:-1600}
warmup=${3:-$((iterations / 2))}
BENCH_BUILD=${4:-build}
bench_name=nuts_mixed.sh
source bench/common.sh
bench_build_tree gradex-mc gradex-summary nuts_gradient gradex-sim

bench_work_folder
bench_sim_set "$work/set" mixed --examinees 4000 --items 3 --categories 4,5,6 --mc-items 40 --raters 20 \
    --raters-per-answer 2 --covariates 2 --seed 7
program="$bench_build/mixed/gradex-mc"

# chains NAME NSIM OPTION...: four chains of gradex-mc in the set's
# folder, where it finds its other files.
chains() {
    local name=$1 nsim=$2
    shift 2
    bench_four_chains "$name" "$work/set" "$program" "$nsim" "$@" -- "${bench_positional[@]}"
}

echo "== data: gradex-mc's benchmark shape, ${bench_positional[*]:1}; 4 chains of each sampler"
echo "   --adapt 1000: $sweeps sweeps; nuts: $iterations iterations, $warmup warm-up"
chains adapt "$sweeps" --adapt 1000
chains nuts "$iterations" --sampler nuts --warmup "$warmup"
(cd "$work/set" && "$bench_build/bench/nuts_gradient" gradex-mc "${bench_positional[@]}" 1) > "$work/gradient.txt"

python3 - "$work" <<'PY'
import csv, math, sys
work = sys.argv[1]

def num(x):
    try:
        v = float(x)
        return v if math.isfinite(v) else None
    except (TypeError, ValueError):
        return None

samplers, families = {}, []
for name in ("adapt", "nuts"):
    cpu = float(open(f"{work}/{name}.cpu").read())
    rows = {}
    for r in csv.DictReader(open(f"{work}/{name}.csv")):
        f = r["variable"].split("[")[0]
        if f not in families:
            families.append(f)
        e = num(r["ess_bulk"])
        rows[r["variable"]] = (num(r["mean"]), num(r["mcse_mean"]), None if e is None else e / cpu)
    samplers[name] = rows
print()
print("smallest bulk ESS per CPU-second, by family")
print(f"{'family':<12}{'--adapt':>10}{'nuts':>10}{'nuts/adapt':>12}")
for f in families:
    mins = {}
    for c in samplers:
        vals = [e for v, (m, se, e) in samplers[c].items() if v.split("[")[0] == f and e is not None]
        mins[c] = min(vals) if vals else None
    a, n = mins["adapt"], mins["nuts"]
    if a is None and n is None:
        continue  # a constant (the population mean of this model)
    cell = lambda x: f"{x:>10.2f}" if x is not None else f"{'-':>10}"
    ratio = f"{n / a:.1f}x" if a and n else "-"
    print(f"{f:<12}{cell(a)}{cell(n)}{ratio:>12}")
print()
print("one gradient of the log density:")
for line in open(f"{work}/gradient.txt"):
    print("  gradex-mc " + line.strip())
zs = []
for v, (m1, s1, _) in samplers["nuts"].items():
    if v in samplers["adapt"]:
        m2, s2, _ = samplers["adapt"][v]
        if None not in (m1, s1, m2, s2) and s1 * s1 + s2 * s2 > 0:
            zs.append((abs(m1 - m2) / math.sqrt(s1 * s1 + s2 * s2), v))
zs.sort(reverse=True)
print()
print(f"|z| of the difference of the posterior means, nuts vs --adapt: {len(zs)} parameters, "
      f"{sum(1 for z, _ in zs if z >= 3)} with |z| >= 3; largest: " + ", ".join(f"{v} {z:.2f}" for z, v in zs[:3]))
for name in ("adapt", "nuts"):
    warnings = [l.strip() for l in open(f"{work}/{name}.txt") if l.startswith("warning")]
    print(f"gradex-summary of {name}: " + ("no warning" if not warnings else f"{len(warnings)} warnings"))
    for w in warnings:
        print("  " + w)
PY
