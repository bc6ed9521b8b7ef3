#!/usr/bin/env bash
# Builds a Release tree and runs every benchmark (not part of the test suite).
# Arguments go to each benchmark binary, e.g. --benchmark_filter=Tween.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${GULCH_BUILD_DIR:-build-bench}
GULCH_BUILD_DIR=$BUILD_DIR GULCH_BUILD_TYPE=Release bash scripts/build.sh
echo "machine: $(nproc) cores"
find "$BUILD_DIR/bench" -type f -name 'bench_*' -perm -u+x | sort | while read -r b; do
  echo "== $(basename "$b")"
  "$b" --benchmark_min_time=0.2 "$@"
done
