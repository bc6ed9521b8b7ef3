#!/usr/bin/env bash
# Runs a command and checks both its exit code and a line of its output
# (stdout and stderr together): ctest's regular expressions alone ignore the code.
# Usage: expect_exit.sh CODE REGEX COMMAND...
set -uo pipefail
want=$1
regex=$2
shift 2
out=$(timeout -s KILL 60 "$@" 2>&1)
got=$?
echo "$out"
[[ $got -eq $want ]] || { echo "FAIL: exit code $got, expected $want"; exit 1; }
grep -Eq -- "$regex" <<<"$out" || { echo "FAIL: no line matching /$regex/"; exit 1; }
echo "expect_exit ok"
