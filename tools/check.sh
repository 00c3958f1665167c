#!/usr/bin/env bash
# Builds and runs every test twice: a Release build, then a build under
# AddressSanitizer and UndefinedBehaviorSanitizer, so that an out-of-range
# read or undefined behaviour fails the run.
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
