#!/usr/bin/env bash
# Builds and runs every test twice: a Release build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, so that an out-of-range
# read or undefined behaviour fails the run. Then builds the tests of
# threaded runs under ThreadSanitizer and runs them, so that a data race
# fails the run. Then builds the readers' fuzz
# targets with clang and runs each for a fixed number of inputs (label
# fuzz; tools/fuzz.sh runs them longer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Release -DGRADEX_SANITIZE=ON
cmake --build build-sanitize -j "$jobs"
ctest --test-dir build-sanitize --output-on-failure -j "$jobs"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release -DGRADEX_TSAN=ON
cmake --build build-tsan -j "$jobs" --target unit_tests ratermode_unit_tests gradex gradex-mc ratermode_e2e_tests \
  mixed_e2e_tests
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R 'Threads|^Parallel'
cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++-14 -DGRADEX_FUZZ=ON
cmake --build build-fuzz -j "$jobs" --target fuzz_targets
ctest --test-dir build-fuzz -L fuzz --output-on-failure -j "$jobs"
