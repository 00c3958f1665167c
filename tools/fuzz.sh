#!/usr/bin/env bash
# Runs every fuzz target of the readers for SECONDS (60 by default), all at
# once, each on its own core. The corpus each target grows is kept in
# build-fuzz/corpus/TARGET (seeded from tests/fuzz/corpus) and carries over
# to the next run; an input that crashes, leaks, runs out of memory or time
# is saved in build-fuzz/artifacts/TARGET/. Prints, per target, the inputs
# run, the coverage reached and the inputs found failing; exits 1 when any
# target found one.
#   bash tools/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
root=$PWD
out=$root/build-fuzz
bash tools/deps.sh
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 -DGRADEX_FUZZ=ON >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target fuzz_targets >/dev/null
targets=(token_reader rater_data mixed_files chains rating_table)
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t"
  # Paths are absolute: each target works in a scratch folder of its own.
  "$out/tests/fuzz/fuzz_$t" "$out/corpus/$t" "$root/tests/fuzz/corpus/$t" -max_total_time="$seconds" \
    -max_len=8192 -rss_limit_mb=1024 -timeout=10 -dict="$root/tests/fuzz/tokens.dict" \
    -artifact_prefix="$out/artifacts/$t/" -print_final_stats=1 >"$out/fuzz_$t.log" 2>&1 &
done
failed=0
wait || failed=1
printf '%-14s %12s %8s %8s %8s %9s\n' target executions exec/s cov ft findings
for t in "${targets[@]}"; do
  log=$out/fuzz_$t.log
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  ft=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2)
  found=$(find "$out/artifacts/$t" -type f | wc -l)
  [ "$found" -eq 0 ] || failed=1
  printf '%-14s %12s %8s %8s %8s %9s\n' "$t" "${execs:-?}" "${rate:-?}" "${cov:-?}" "${ft:-?}" "$found"
done
exit "$failed"
