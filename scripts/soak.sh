#!/usr/bin/env bash
# The endurance run: the autoplay bot for MINUTES (default 60) of game time at full speed from an
# empty save (build/app/gulch-soak). Reports resident memory every game minute, allocations per
# steady frame, frame time percentiles, and every save reloaded intact at the end; exit 0 when
# nothing crashed and every save came back. Not part of the test suite.
#   scripts/soak.sh [MINUTES] [SEED]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/build.sh --target gulch-soak >&2
data=$(mktemp -d)
trap 'rm -rf "$data" "$data-prefs"' EXIT
build/app/gulch-soak --data-dir "$data" --minutes "${1:-60}" --seed "${2:-1}"
