#!/usr/bin/env bash
# Builds and runs every benchmark (not part of the test suite).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${GULCH_BUILD_DIR:-build-bench}
GULCH_BUILD_DIR=$BUILD_DIR GULCH_BUILD_TYPE=Release bash scripts/build.sh
for b in "$BUILD_DIR"/bench/bench_*; do
  [[ -x "$b" ]] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 "$@"
done
