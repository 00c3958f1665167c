#!/usr/bin/env bash
# The gradient sampler against gradex's other samplers and the Stan peer,
# all on the peer's data set (500 examinees, 4 items of 4, 4, 5, 3
# categories, 10 raters, 3 ratings an answer, 2 modes), in one run:
#
#   bash bench/nuts.sh [SWEEPS [ITERATIONS [WARMUP [BUILD_DIR]]]]
#
# SWEEPS (default 20000): sweeps a chain of the default sampler and of
# --adapt 1000. ITERATIONS (default 2000): iterations a chain of --sampler
# nuts and of Stan, the first WARMUP (default half of them) warm-up. Four chains of each, one thread
# a chain, the four at once. Bulk ESS comes from gradex-summary (as R's
# posterior computes it) over the half of each chain after its burn-in
# (Stan: after its warm-up); CPU time is every chain's user + system time
# from start to end, warm-up included, summed. Prints per family the
# smallest bulk ESS per CPU-second of each sampler and the ratios, the time
# of one gradient of each gradient sampler, and the |z| of the difference of
# every parameter's mean between samplers (both MCSEs).
#
# The Stan column needs R with rstan and posterior (Debian r-cran-rstan,
# r-cran-posterior); without them it is skipped with a message. The compiled
# Stan model is kept in scratch/stan-cache. STAN_PEER names the peer's
# folder (default ../shared/peers/stan from the project root, else
# /work/shared/peers/stan).
#
# NUTS_SET=benchmark runs everything on gradex's benchmark shape instead
# (gradex-sim rater, 2000 examinees, 6 items of 4, 5, 6, 4, 5, 6
# categories, 24 raters, 2 ratings an answer, 2 modes, seed 7); the Stan
# fit there takes most of an hour. BENCH_KEEP=DIR keeps every chain, CSV
# and Stan output in DIR (made afresh) instead of a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
sweeps=${1:-20000}
iterations=${2:-2000}
warmup=${3:-$((iterations / 2))}
BENCH_BUILD=${4:-build}
bench_name=nuts.sh
source bench/common.sh
bench_build_tree gradex gradex-summary nuts_gradient gradex-sim
set_name=${NUTS_SET:-peer}
case "$set_name" in peer | benchmark) ;; *) bench_die "NUTS_SET is peer or benchmark, not '$set_name'" ;; esac

peer=${STAN_PEER:-}
if [ -z "$peer" ]; then
    for p in ../shared/peers/stan /work/shared/peers/stan; do
        if [ -f "$p/fit_stan.R" ]; then peer=$(realpath "$p"); break; fi
    done
fi
[ -n "$peer" ] && [ -f "$peer/data-500x4x10x2.txt" ] || bench_die "no Stan peer folder with its data set (set STAN_PEER)"

bench_work_folder
cache="$bench_root/scratch/stan-cache"
mkdir -p "$cache"
if [ "$set_name" = peer ]; then
    cp "$peer/data-500x4x10x2.txt" "$work/data.txt"
    counts=(500 4 4 4 5 3 10 2)
    set_words="the Stan peer's set"
else
    bench_sim_set "$work/set" rater --examinees 2000 --items 6 --categories 4,5,6,4,5,6 \
        --raters 24 --raters-per-answer 2 --modes 2 --seed 7
    cp "$work/set/data.txt" "$work/data.txt"
    counts=("${bench_positional[@]:1}")
    set_words="the benchmark shape"
fi
gradex="$bench_build/ratermode/gradex"

# chains NAME NSIM OPTION...: four chains of gradex on data.txt.
chains() {
    local name=$1 nsim=$2
    shift 2
    bench_four_chains "$name" "$work" "$gradex" "$nsim" "$@" -- data.txt "${counts[@]}"
}

stan=0
if command -v Rscript > /dev/null && Rscript -e 'suppressMessages({library(rstan); library(posterior)})' > /dev/null 2>&1; then
    stan=1
else
    echo "$bench_name: R with rstan and posterior is not installed: the Stan column is skipped"
fi

echo "== data: $set_words, ${counts[*]}; 4 chains of each sampler"
echo "   default and --adapt 1000: $sweeps sweeps; nuts and Stan: $iterations iterations, $warmup warm-up"
if [ "$stan" = 1 ]; then
    # Stan first, on four cores, while nothing else of the bench runs.
    (cd "$work" && Rscript "$peer/fit_stan.R" data.txt "${counts[@]}" 4 "$warmup" "$((iterations - warmup))" \
        out=stan cores=4 seed=2024 cache="$cache/hrm_modes.rds" draws=0 > stan.log 2>&1) ||
        { tail -5 "$work/stan.log"; bench_die "the Stan fit failed"; }
fi
chains default "$sweeps"
chains adapt "$sweeps" --adapt 1000
chains nuts "$iterations" --sampler nuts --warmup "$warmup"
(cd "$work" && "$bench_build/bench/nuts_gradient" data.txt "${counts[@]}" 1) > "$work/gradient.txt"

python3 - "$work" "$stan" <<'PY'
import csv, math, re, sys
work, stan = sys.argv[1], sys.argv[2] == "1"

def family(name):
    return name.split("[")[0]

def read_gradex(name):
    cpu = float(open(f"{work}/{name}.cpu").read())
    rows = {}
    for r in csv.DictReader(open(f"{work}/{name}.csv")):
        rows[r["variable"]] = r
    return cpu, rows

def num(x):
    try:
        v = float(x)
        return v if math.isfinite(v) else None
    except (TypeError, ValueError):
        return None

samplers = {}
for name in ("default", "adapt", "nuts"):
    cpu, rows = read_gradex(name)
    samplers[name] = {v: (num(r["mean"]), num(r["mcse_mean"]), None if num(r["ess_bulk"]) is None else num(r["ess_bulk"]) / cpu)
                      for v, r in rows.items()}
if stan:
    rename = {"mu": "pop_mean", "sigma2": "pop_var"}
    s = {}
    for r in csv.DictReader(open(f"{work}/stan_summary.csv")):
        v = r["parameter"]
        v = rename.get(v, v)
        v = re.sub(r"^shift\[", "mode_shift[", v)
        v = re.sub(r"^spread\[", "mode_spread[", v)
        s[v] = (num(r["mean"]), num(r["mcse_mean"]), num(r["ess_per_s_cpu"]))
    samplers["stan"] = s

families = ["phi", "psi", "beta", "gamma", "mode_shift", "mode_spread", "pop_mean", "pop_var", "theta"]
cols = [c for c in ("default", "adapt", "nuts", "stan") if c in samplers]
label = {"default": "default", "adapt": "--adapt", "nuts": "nuts", "stan": "Stan"}
print()
print("smallest bulk ESS per CPU-second, by family")
head = f"{'family':<12}" + "".join(f"{label[c]:>10}" for c in cols) + f"{'nuts/adapt':>12}" + (f"{'nuts/Stan':>11}" if stan else "")
print(head)
for f in families:
    mins = {}
    for c in cols:
        vals = [e for v, (m, se, e) in samplers[c].items() if family(v) == f and e is not None]
        mins[c] = min(vals) if vals else None
    cells = "".join(f"{mins[c]:>10.1f}" if mins[c] is not None else f"{'-':>10}" for c in cols)
    ratio = lambda a, b: f"{mins[a] / mins[b]:.1f}x" if mins.get(a) and mins.get(b) else "-"
    print(f"{f:<12}{cells}{ratio('nuts', 'adapt'):>12}" + (f"{ratio('nuts', 'stan'):>11}" if stan else ""))

print()
print("one gradient of the log density:")
for line in open(f"{work}/gradient.txt"):
    print("  gradex " + line.strip())
if stan:
    for line in open(f"{work}/stan_report.txt"):
        if line.startswith("one gradient"):
            print("  Stan: " + line.strip())
        if line.startswith("divergent") or line.startswith("E-BFMI"):
            print("  Stan " + line.strip())

def agreement(a, b):
    zs = []
    for v, (m1, s1, _) in samplers[a].items():
        if v not in samplers[b]:
            continue
        m2, s2, _ = samplers[b][v]
        if None in (m1, s1, m2, s2) or s1 * s1 + s2 * s2 == 0:
            continue
        zs.append((abs(m1 - m2) / math.sqrt(s1 * s1 + s2 * s2), v))
    zs.sort(reverse=True)
    worst = ", ".join(f"{v} {z:.2f}" for z, v in zs[:3])
    over = sum(1 for z, _ in zs if z >= 3)
    print(f"  {label[a]} vs {label[b]}: {len(zs)} parameters, {over} with |z| >= 3; largest: {worst}")

print()
print("|z| of the difference of the posterior means (both MCSEs):")
agreement("nuts", "default")
agreement("nuts", "adapt")
if stan:
    agreement("nuts", "stan")
print()
for name in ("default", "adapt", "nuts"):
    warnings = [l.strip() for l in open(f"{work}/{name}.txt") if l.startswith("warning")]
    print(f"gradex-summary of {label[name]}: " + ("no warning" if not warnings else f"{len(warnings)} warnings"))
    for w in warnings:
        print("  " + w)
PY
