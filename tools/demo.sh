#!/usr/bin/env bash
# Builds gradex and runs it on the example set in a scratch folder, shows
# where the draws went, then runs four chains of the same model and prints
# gradex-summary's table of them.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
# All five programs, so that cmake --install build (README) finds each.
cmake --build build --target gradex gradex-mc chainvar gradex-sim gradex-summary -j "$(nproc)" > /dev/null
root=$(pwd)
demo=scratch/demo
rm -rf "$demo"
mkdir -p "$demo/outputr"
cp examples/ratermode/data.txt "$demo/"
# command.txt holds the command line to run inside the folder, program word first.
read -r -a words < examples/ratermode/command.txt
cd "$demo"
echo "\$ ${words[*]}   (in $demo)"
"$root/build/ratermode/gradex" "${words[@]:1}"
echo
echo "Draws, one line per sweep (gamma.out: one line per item and sweep), in $demo/outputr:"
wc -l outputr/*.out
for f in theta beta mode; do
  echo
  echo "== outputr/$f.out (first 3 lines)"
  head -n 3 "outputr/$f.out"
done
echo
echo "== outputr/log.out (head and end; a progress line every tenth sweep between)"
head -n 4 outputr/log.out
echo "..."
tail -n 2 outputr/log.out
echo
echo "Four chains at once, each from its own place in the random stream, each in its own folder of fit:"
echo "\$ gradex --chains 4 --out fit ${words[*]:1}"
"$root/build/ratermode/gradex" --chains 4 --out fit --quiet "${words[@]:1}" > fit.txt
ls fit
echo
echo "\$ gradex-summary fit"
"$root/build/summary/gradex-summary" fit
echo
echo "(1000 sweeps are far too few for this model, as the warnings say; docs/gradex-summary.md explains the columns.)"
echo
echo "The same four chains with the gradient sampler, 2000 iterations each (the first 1000 its warm-up):"
nuts_words=("${words[@]:1}")
nuts_words[-1]=2000
echo "\$ gradex --chains 4 --out nuts-fit --sampler nuts ${nuts_words[*]}"
"$root/build/ratermode/gradex" --chains 4 --out nuts-fit --quiet --sampler nuts "${nuts_words[@]}" > nuts-fit.txt
echo "\$ gradex-summary nuts-fit"
"$root/build/summary/gradex-summary" nuts-fit
echo
echo "(No warning: docs/nuts.md says how the gradient sampler works and what it costs.)"
