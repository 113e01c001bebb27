#!/usr/bin/env bash
# tests/cmake/cross with a mingw-w64 toolchain of either width (ARCH: i686 or x86_64) against
# the installed package, found as docs/builds.md says: the data comes as an object for the target,
# which links (i386 names carry a leading underscore); the 64-bit program runs under Wine.
#   cross_test.sh BUILD_DIR SOURCE_DIR ARCH
source "$(dirname "$0")/common.sh"
arch=$3
toolchain_file=$(toolchain "$arch")
cmake -S "$here/cross" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain_file" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" 2>&1 || { cat "$work/log"; fail "configure"; }
cmake --build "$work/build" >>"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
grep -q "Embedding .*logo.bin" "$work/log" || fail "nothing embedded"
[[ -f $work/build/app.exe ]] || fail "no app.exe"
[[ -f $work/build/quorvel_embed/app/app_0.obj ]] || fail "FORM auto did not take the object form"
if [[ $arch == x86_64 ]]; then
  wine=/usr/lib/wine/wine64
  [[ -x $wine ]] || { echo "SKIPPED: built, not run: no $wine (scripts/setup.sh installs it)" >&2; exit 77; }
  # A prefix of this run's own, its server ended before the scratch folder goes.
  export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  trap '/usr/lib/wine/wineserver -k 2>/dev/null; rm -rf "$work"' EXIT
  timeout 300 "$wine" "$work/build/app.exe" >"$work/wine.log" 2>&1 ||
    { cat "$work/wine.log"; fail "app.exe under Wine"; }
fi
echo "cross $arch: all passed"
