#!/usr/bin/env bash
# cmake --install puts the five programs in PREFIX/bin, and they run from
# there by their bare names.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" > /dev/null
for p in gradex gradex-mc chainvar gradex-sim gradex-summary; do
  [ -x "$prefix/bin/$p" ] || { echo "$p is not in $prefix/bin" >&2; exit 1; }
  PATH="$prefix/bin:/usr/bin:/bin" "$p" --version | grep -q "^$p " || { echo "$p --version failed" >&2; exit 1; }
done
