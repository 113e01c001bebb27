#!/usr/bin/env bash
# Sets up, builds and runs every test: native (plain, under ASan/UBSan, under TSan), a bounded
# fuzzing run, and the Windows program's tests under Wine for both widths: the 32-bit program
# that ships (under emulation, see scripts/setup-win32-runtime.sh) and the 64-bit build.
#   scripts/test.sh            everything
#   FUZZ_SECONDS=N             length of the fuzzing run (default 30)
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

step() { printf '\n=== %s\n' "$*"; }

for preset in linux sanitize tsan; do
  step "native tests ($preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

step "fuzzing the conversion core for ${FUZZ_SECONDS:-30} s"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"
mkdir -p build/fuzz/corpus
build/fuzz/tests/fuzz/conversion_fuzzer -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=1 \
  build/fuzz/corpus 2>build/fuzz/fuzz.log || { tail -40 build/fuzz/fuzz.log; exit 1; }
grep -E 'stat::number_of_executed_units' build/fuzz/fuzz.log

step "Windows program, 32-bit (ships): build and tests under emulated Wine"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"
ctest --preset win32

step "Windows program, 64-bit: build and tests under Wine"
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j "$jobs"
ctest --preset win64
