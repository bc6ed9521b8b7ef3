#!/usr/bin/env bash
# The README's play command, run as a newcomer would: from a clean copy of the
# tree (only the files git knows, no build folder). The copy shares the
# already-built build folder so the test stays quick; what it checks is the
# script itself: it builds the right target, keeps its chatter on stderr and
# hands the arguments to the game.
# Usage: play_command_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

copy=$work/gulch
mkdir -p "$copy"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  # Tracked and new (not ignored) files: what a clone of this tree would hold.
  (cd "$src" && git ls-files -z --cached --others --exclude-standard | tar --null -T - -cf -) | tar -xf - -C "$copy"
else
  tar -C "$src" --exclude='./build*' --exclude='./.git' -cf - . | tar -xf - -C "$copy"
fi
[[ ! -e "$copy/build" ]] || { echo "FAIL: the copy has a build folder"; exit 1; }

fail() { echo "FAIL: $*"; echo "--- stdout"; cat "$work/out"; echo "--- stderr"; cat "$work/err"; exit 1; }

# --help: exactly the usage on stdout, nothing of the build.
GULCH_BUILD_DIR=$build "$copy/scripts/play.sh" --help >"$work/out" 2>"$work/err" || fail "--help exited $?"
head -1 "$work/out" | grep -qx 'Usage: gulch \[options\]' || fail "--help does not start with the usage line"
grep -q -- '--headless' "$work/out" || fail "--help does not list --headless"
if grep -Eq 'ninja|\[[0-9]+/[0-9]+\]|Building|Linking' "$work/out"; then fail "build chatter on stdout"; fi

# One headless second: the summary line and nothing else on stdout.
GULCH_BUILD_DIR=$build "$copy/scripts/play.sh" --headless --seconds 1 --data-dir "$work/data" >"$work/out" 2>"$work/err" ||
  fail "--headless --seconds 1 exited $?"
grep -Eq '^gulch: scene town, 60 frames, 1\.00 simulated s' "$work/out" || fail "no one-second summary"
[[ $(wc -l <"$work/out") -eq 1 ]] || fail "stdout holds more than the summary"
echo "play command ok"
