#!/usr/bin/env bash
# Builds Gulch and starts the game. Extra arguments go to the gulch executable
# (try --help).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh gulch
exec "${GULCH_BUILD_DIR:-build}/app/gulch" "$@"
