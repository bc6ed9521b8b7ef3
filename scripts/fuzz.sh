#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan, in build-asan/) and runs each for SECONDS
# (default 60) over a working copy of its seed corpus, with its dictionary. New inputs stay in
# build-asan/fuzz-corpus/<target>/; crashes land in build-asan/fuzz-findings/. Prints one line
# of executions per target and fails if any target found a crash.
#   scripts/fuzz.sh [SECONDS]          GULCH_FUZZ_JOBS=N runs N targets at once (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-60}
[[ $SECONDS_EACH =~ ^[0-9]+$ ]] || { echo "fuzz.sh: SECONDS must be a whole number, got '$SECONDS_EACH'" >&2; exit 2; }
BUILD_DIR=${GULCH_ASAN_DIR:-build-asan}
GULCH_WITH_CLANG=1 bash scripts/deps.sh
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DGULCH_SANITIZE=ON -DGULCH_FUZZ=ON -DGULCH_BENCH=OFF >/dev/null
fi
cmake --build "$BUILD_DIR" -j"$(nproc)" --target fuzzers

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0}
TARGETS=(scene_file record preferences save_store scenario_line json_read)
# Where LeakSanitizer cannot stop threads (a container without ptrace), fuzz without leak checks.
LEAKS=1
if "$BUILD_DIR/tests/fuzz/fuzz_record" -runs=1 2>&1 | grep -q "LeakSanitizer has encountered a fatal error"; then
  echo "fuzz: LeakSanitizer cannot run here (no ptrace); fuzzing with detect_leaks=0" >&2
  export ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
  LEAKS=0
fi
FINDINGS="$BUILD_DIR/fuzz-findings"
mkdir -p "$FINDINGS"

run_one() {
  local t=$1 corpus="$BUILD_DIR/fuzz-corpus/$1" log="$BUILD_DIR/fuzz-$1.log"
  mkdir -p "$corpus"
  cp -n tests/fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  local rc=0
  "$BUILD_DIR/tests/fuzz/fuzz_$t" "$corpus" -dict="tests/fuzz/$t.dict" -max_total_time="$SECONDS_EACH" \
    -detect_leaks=$LEAKS -max_len=8192 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$FINDINGS/$t-" \
    >"$log" 2>&1 || rc=$?
  local execs
  execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "fuzz: $t: ${execs:-?} executions in ${SECONDS_EACH} s, exit $rc (log: $log)"
  return $rc
}

fail=0
jobs_max=${GULCH_FUZZ_JOBS:-1}
pids=()
for t in "${TARGETS[@]}"; do
  run_one "$t" &
  pids+=($!)
  if (( ${#pids[@]} >= jobs_max )); then
    wait "${pids[0]}" || fail=1
    pids=("${pids[@]:1}")
  fi
done
for p in "${pids[@]}"; do wait "$p" || fail=1; done
if [[ $fail != 0 ]]; then
  echo "fuzz: a target failed; reproducers are in $FINDINGS:" >&2
  ls "$FINDINGS" >&2 || true
  exit 1
fi
echo "fuzz: all targets ran clean"
