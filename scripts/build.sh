#!/usr/bin/env bash
# Configures (once) and builds Gulch into build/ with Ninja, all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_DIR=${GULCH_BUILD_DIR:-build}
# Configure when there is no tree yet, or when a developer left it building a subset.
if [[ ! -f "$BUILD_DIR/build.ninja" ]] || grep -q '^GULCH_ONLY:STRING=.\+' "$BUILD_DIR/CMakeCache.txt" 2>/dev/null; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${GULCH_BUILD_TYPE:-RelWithDebInfo} -DGULCH_ONLY= >/dev/null
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" "$@"
