#!/usr/bin/env bash
# Makes sure the Debian packages the build and the tests need are installed
# (python3 runs the independent reference samplers; snakemake runs the
# studies and multi-chain fits of workflow/, and the tiny study test; FFTW,
# Boost.Math and CLI11 serve gradex-summary: autocovariances by FFT, the
# normal quantile, the options; nlohmann-json3-dev writes a fit's run.json
# and parses the run.json files that gradex-summary reads, and writes and
# reads the labels.json of a run from a table; chromium, headless, opens the
# run report pages in the browser test; clang-14 with its runtime libraries
# builds the fuzz targets of the readers, libFuzzer being part of clang);
# installs the missing ones when run as root.
set -euo pipefail
packages=(g++ cmake make libgtest-dev python3 snakemake libfftw3-dev libboost-dev libcli11-dev nlohmann-json3-dev
  chromium clang-14 libclang-rt-14-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -ne 0 ]; then
  echo "deps: missing Debian packages: ${missing[*]} (install them with apt-get as root)" >&2
  exit 1
fi
echo "deps: installing ${missing[*]}"
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
