#!/usr/bin/env bash
# Builds the test suite with AddressSanitizer and UBSan (clang) into build-asan/ and runs it.
# The same tree holds the fuzz targets (scripts/fuzz.sh); benchmarks are left out.
# Extra arguments go to ctest.
set -euo pipefail
cd "$(dirname "$0")/.."
GULCH_WITH_CLANG=1 bash scripts/deps.sh
BUILD_DIR=${GULCH_ASAN_DIR:-build-asan}
if [[ ! -f "$BUILD_DIR/build.ninja" ]]; then
  # -O1 with line tables: readable reports at a fraction of a full debug build's cost.
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DGULCH_SANITIZE=ON -DGULCH_FUZZ=ON -DGULCH_BENCH=OFF >/dev/null
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The GL driver and the X libraries keep what they allocate until exit; our code may not.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/fuzz/lsan.supp:print_suppressions=0}
cmake --build "$BUILD_DIR" -j"$(nproc)"
cd "$BUILD_DIR"
# LeakSanitizer needs to stop the process's threads (ptrace); some containers forbid it and every
# test would then die at exit. Probe once and run without leak checks there, saying so.
probe=$(find tests -name 'test_*' -type f -perm -u+x | head -n 1)
if [[ -n $probe ]] && "./$probe" --gtest_filter=-* 2>&1 | grep -q "LeakSanitizer has encountered a fatal error"; then
  echo "sanitize: LeakSanitizer cannot run here (no ptrace); running with detect_leaks=0" >&2
  export ASAN_OPTIONS="${ASAN_OPTIONS/detect_leaks=1/detect_leaks=0}"
fi
ctest --output-on-failure -j"$(nproc)" "$@"
