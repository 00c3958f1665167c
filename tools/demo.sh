#!/usr/bin/env bash
# Builds gradex and runs it on the example set in a scratch folder, then
# shows where the draws went.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target gradex -j "$(nproc)" > /dev/null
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
