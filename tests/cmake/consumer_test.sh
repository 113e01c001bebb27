#!/usr/bin/env bash
# tests/cmake/consumer against the installed package, configured and built once with Ninja and
# every program run; the user's QUORVEL_EXECUTABLE stays unset.
#   consumer_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/common.sh"
# The package by its folder: a quorvel looked for on the PATH would find only the false one.
cmake -S "$here/consumer" -B "$work/build" -G Ninja -Dquorvel_DIR="$prefix/lib/cmake/quorvel" \
  >"$work/log" 2>&1 || { cat "$work/log"; fail "configure"; }
grep -q "QUORVEL_EXECUTABLE" "$work/build/CMakeCache.txt" && fail "QUORVEL_EXECUTABLE in the cache"
cmake --build "$work/build" >>"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
for program in found/found_app sibling/sibling_app scoping/scoping_app names/my-app \
  strict/c90_array strict/c90_string strict/generated_app; do
  "$work/build/$program" || fail "$program"
done
echo "consumer: all passed"
