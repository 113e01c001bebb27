#!/usr/bin/env bash
# tests/cmake/cross with a mingw-w64 toolchain of either width (ARCH: i686 or x86_64) against
# the installed package, found as the README says; the program is built, not run.
#   cross_test.sh BUILD_DIR SOURCE_DIR ARCH
source "$(dirname "$0")/common.sh"
arch=$3
toolchain_file=$(toolchain "$arch")
cmake -S "$here/cross" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" 2>&1 || { cat "$work/log"; fail "configure"; }
cmake --build "$work/build" >>"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
grep -q "Embedding .*logo.bin" "$work/log" || fail "nothing embedded"
[[ -f $work/build/app.exe ]] || fail "no app.exe"
echo "cross $arch: all passed"
