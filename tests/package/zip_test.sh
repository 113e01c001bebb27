#!/usr/bin/env bash
# The Windows zip as CPack makes it from this build: the window program, the README, its docs/
# and the licence at the top, the command line and the CMake package below; no two paths the same but for case
# (Windows and macOS keep only one of them); find_package finds the package once unpacked.
#   zip_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
(cd "$build" && cpack -G ZIP -B "$work" >/dev/null)
archive=$(ls "$work"/quorvel-*.zip)
listing=$(cd "$work" && cmake -E tar tf "$archive" | sed 's|^[^/]*/||' | grep -v '/$' | sort)
echo "$(basename "$archive"):"
echo "$listing"
expected=$(printf '%s\n' LICENSE QUORVEL.exe README.md bin/quorvel.exe $(cd "$2" && ls docs/*.md) \
  lib/cmake/quorvel/QuorvelEmbed.cmake lib/cmake/quorvel/quorvelConfig.cmake \
  lib/cmake/quorvel/quorvelConfigVersion.cmake lib/cmake/quorvel/quorvelTargets-release.cmake \
  lib/cmake/quorvel/quorvelTargets.cmake | sort)
[[ $listing == "$expected" ]] || fail "expected $expected"
clashes=$(tr '[:upper:]' '[:lower:]' <<<"$listing" | sort | uniq -d)
[[ -z $clashes ]] || fail "paths that differ only by case: $clashes"

mkdir "$work/unpacked" "$work/consumer"
(cd "$work/unpacked" && cmake -E tar xf "$archive")
cat >"$work/consumer/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(consumer LANGUAGES NONE)
find_package(quorvel 1.0 REQUIRED)
get_target_property(tool quorvel::quorvel LOCATION)
if(NOT COMMAND quorvel_embed OR NOT tool MATCHES "/bin/quorvel.exe$" OR NOT EXISTS "${tool}")
  message(FATAL_ERROR "the package holds no quorvel_embed or no bin/quorvel.exe: ${tool}")
endif()
CMAKE
cmake -S "$work/consumer" -B "$work/consumer/build" \
  -DCMAKE_PREFIX_PATH="$(ls -d "$work"/unpacked/*)" >"$work/log" 2>&1 ||
  { cat "$work/log"; fail "find_package in the unpacked zip"; }
echo "zip: all passed"
