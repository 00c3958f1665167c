#!/usr/bin/env bash
# Runs gradex-mc and the Python reference sampler on the same sets and
# compares their draw files byte for byte.
#
#   compare.sh GRADEX_MC PYTHON FIXTURE_DIR EXAMPLE_DIR
set -euo pipefail
mc=$(realpath "$1")
python=$2
fixtures=$3
example=$4
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

# compare NAME SOURCE_DIR ARGS...: a copy of SOURCE_DIR, both samplers, cmp.
compare() {
  local name=$1 src=$2
  shift 2
  local dir="$work/$name"
  mkdir -p "$dir"
  cp "$src"/cr.txt "$src"/s1*.txt "$dir"/
  [ "$name" != no-rated-items ] || : > "$dir/cr.txt"
  mkdir "$dir/linout" "$dir/ref"
  (cd "$dir" && "$mc" "$@" > /dev/null)
  "$python" "$here/reference_sampler.py" "$dir" "$dir/ref" "$@"
  for f in eta tau theta gamma beta mu_sig; do
    if ! cmp "$dir/linout/$f.out" "$dir/ref/$f.out"; then
      echo "$name: $f.out differs from the reference sampler's" >&2
      status=1
    fi
  done
}

compare small "$fixtures/small" cr.txt 6 2 3 4 3 2 3 2 12
compare no-rated-items "$fixtures/small" cr.txt 6 0 3 2 3 2 5
compare example "$example" cr.txt 300 2 4 5 6 8 6 2 20
exit $status
