#!/usr/bin/env bash
# Builds Gulch and starts the game. Extra arguments go to the gulch executable
# (try --help). Everything the build prints goes to stderr, so the game's own
# output (a scenario's JSON lines) is all that reaches stdout.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh --target gulch >&2
exec "${GULCH_BUILD_DIR:-build}/app/gulch" "$@"
