#!/usr/bin/env bash
# The balance report: the autoplay bot plays the town from an empty save on each seed (default
# 1 2 3) on the fast clock, and tools/balance_report.py turns its logs into balance/report.md
# with PNG plots. Installs matplotlib like scripts/deps.sh installs the build's packages.
#   scripts/balance.sh [SEED...]
# GULCH_BALANCE_MINUTES (default 240) caps each run in game minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
GULCH_WITH_PLOTS=1 bash scripts/deps.sh
bash scripts/build.sh --target gulch >&2
seeds=("$@")
[[ ${#seeds[@]} -eq 0 ]] && seeds=(1 2 3)
minutes=${GULCH_BALANCE_MINUTES:-240}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p balance
for s in "${seeds[@]}"; do
  echo "balance: seed $s" >&2
  # A run that does not finish still tells where it stopped: keep its log either way.
  build/app/gulch --headless --autoplay --fast --seed "$s" --autoplay-minutes "$minutes" \
    --autoplay-log "$work/seed-$s.csv" --data-dir "$work/data-$s" > "$work/seed-$s.out" 2> "$work/seed-$s.err" || true
  tail -n 1 "$work/seed-$s.out" >&2
done
# Debian's python3 is the one python3-matplotlib installs into (a python3 of pyenv or a venv may
# come first on PATH).
py=/usr/bin/python3
[[ -x $py ]] || py=python3
"$py" tools/balance_report.py --out balance "$work"/seed-*.csv
echo "balance: wrote balance/report.md" >&2
