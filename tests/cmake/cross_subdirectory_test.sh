#!/usr/bin/env bash
# tests/cmake/cross-subdirectory: quorvel's tree added to a cross build. A quorvel of another
# major version first on the PATH is refused at configure time; with QUORVEL_EXECUTABLE naming
# the installed one, the program builds and nothing of quorvel is built for Windows.
#   cross_subdirectory_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/common.sh"
toolchain_file=$(toolchain x86_64)
configure() {
  cmake -S "$here/cross-subdirectory" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" -DQUORVEL_SOURCE="$source" "$@" >"$work/log" 2>&1
}
configure && fail "configured with the false quorvel on the PATH"
tr -s '\n ' '  ' <"$work/log" | grep -q 'found on the PATH, is not quorvel .* (it says "quorvel 0.9")' ||
  { cat "$work/log"; fail "no message about the version on the PATH"; }
configure -DQUORVEL_EXECUTABLE="$prefix/bin/quorvel" || { cat "$work/log"; fail "configure"; }
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
grep -q "Embedding .*logo.bin" "$work/log" || fail "nothing embedded"
[[ -f $work/build/app.exe ]] || fail "no app.exe"
echo "cross subdirectory: all passed"
