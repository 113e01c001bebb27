#!/usr/bin/env bash
# examples/embed built against quorvel installed in a scratch prefix (find_package), with Ninja
# and with Makefiles, and again inside this tree (add_subdirectory): the programs check their
# embedded bytes against the files; a changed file, or a changed tool, must be embedded again.
#   embed_example_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null

# Builds the copy of the example in $1 into $2 with generator $3 (further arguments to cmake),
# runs both programs, then changes a file and the tool and checks that each is picked up.
exercise() {
  local example=$1 tree=$2 generator=$3
  shift 3
  echo "--- $generator: $tree"
  cmake -S "$example" -B "$tree" -G "$generator" "$@" >"$work/configure.log" ||
    { cat "$work/configure.log"; fail "configure"; }
  cmake --build "$tree" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build"; }
  local programs=("$(find "$tree" -name check_c -type f)" "$(find "$tree" -name check_cxx -type f)")
  "${programs[0]}" && "${programs[1]}" || fail "embedded bytes differ before the change"

  printf 'A line more, so the file has changed.\n' >>"$work/example/data/greeting.txt"
  cmake --build "$tree" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "rebuild"; }
  grep -q "Embedding .*greeting.txt" "$work/build.log" || fail "the changed file was not embedded again"
  "${programs[0]}" && "${programs[1]}" || fail "embedded bytes differ after the change"

  sleep 1 && touch "$tool"
  cmake --build "$tree" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "rebuild"; }
  grep -q "Embedding .*pixels.bin" "$work/build.log" || fail "a changed quorvel did not embed again"
}

for generator in Ninja "Unix Makefiles"; do
  rm -rf "$work/example" && cp -r "$source/examples/embed" "$work/example"
  tool=$work/prefix/bin/quorvel
  exercise "$work/example" "$work/installed-${generator// /-}" "$generator" \
    -DCMAKE_PREFIX_PATH="$work/prefix"
done

# The same example beside this tree in one build: the tool is built first, then run.
rm -rf "$work/example" && cp -r "$source/examples/embed" "$work/example"
mkdir -p "$work/super"
cat >"$work/super/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(super LANGUAGES C CXX)
add_subdirectory("$source" quorvel)
add_subdirectory("$work/example" example)
CMAKE
tool=$work/tree/quorvel/cli/quorvel
exercise "$work/super" "$work/tree" Ninja
echo "embed example: all passed"
