#!/usr/bin/env bash
# Writes the synthetic report pages (four chains, one chain, a constant
# rater, 300 monitored examinees) and opens each in headless Chromium: no
# console error, no request, no blank picture, no text cut.
set -euo pipefail
make_pages=$1 python=$2 check=$3
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$make_pages" "$dir"
"$python" "$check" "$dir/synthetic.html" "$dir/one_chain.html" "$dir/constant_rater.html" "$dir/monitored.html"
