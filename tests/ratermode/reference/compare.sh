#!/usr/bin/env bash
# Runs gradex and the Python reference sampler on the same data and command
# line in a scratch folder and compares the draw files byte for byte.
# Usage: compare.sh GRADEX PYTHON REFERENCE DATA ARG...
set -euo pipefail
gradex=$1 python=$2 reference=$3 data=$4
shift 4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/outputr"
cp "$data" "$work/data.txt"
cd "$work"
"$gradex" data.txt "$@" > /dev/null
"$python" "$reference" data.txt "$@"
status=0
for f in theta gamma beta mu_sig_rater mode; do
  if ! cmp "ref_$f.out" "outputr/$f.out"; then
    echo "differs: $f.out"
    status=1
  fi
done
exit $status
