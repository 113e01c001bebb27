#!/usr/bin/env bash
# examples/embed built against quorvel installed in a scratch prefix (find_package), with Ninja
# and with Makefiles, and again inside this tree (add_subdirectory) with Ninja Multi-Config: the
# programs check their embedded bytes against the files; a changed file, or a changed tool, must
# be embedded again; a second configuration makes the first's sources out of date no more.
# PART (installed or tree; both by default) runs one half, so that the two run side by side.
#   embed_example_test.sh BUILD_DIR SOURCE_DIR [PART]
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
part=${3:-both}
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
  [[ $part == tree ]] && break
  rm -rf "$work/example" && cp -r "$source/examples/embed" "$work/example"
  tool=$work/prefix/bin/quorvel
  exercise "$work/example" "$work/installed-${generator// /-}" "$generator" \
    -DCMAKE_PREFIX_PATH="$work/prefix"
done

[[ $part == installed ]] && { echo "embed example, installed: all passed"; exit 0; }

# The same example beside this tree in one build, with a generator of two configurations: each
# configuration builds its own tool first, then runs it. The second configuration's flags stay
# those of a quick compile: only its being another build of the tool matters here.
rm -rf "$work/example" && cp -r "$source/examples/embed" "$work/example"
mkdir -p "$work/super"
cat >"$work/super/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(super LANGUAGES C CXX)
add_subdirectory("$source" quorvel)
add_subdirectory("$work/example" example)
# The object form too, made by each configuration's own tool.
add_executable(check_object "$work/example/check.c")
quorvel_embed(check_object FILES "$work/example/data/greeting.txt" "$work/example/data/pixels.bin"
              PREFIX res_ HEADER check_c_embedded.h FORM object)
target_compile_definitions(check_object PRIVATE DATA_DIR="$work/example/data")
if(KEYWORD)
  add_executable(keyword "$work/example/check.c")
  quorvel_embed(keyword FILES data/greeting.txt int)
endif()
CMAKE
tool=$work/tree/quorvel/cli/Debug/quorvel
exercise "$work/super" "$work/tree" "Ninja Multi-Config" -DCMAKE_CONFIGURATION_TYPES="Debug;Release" \
  -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG

# Release's own tool makes Release's sources; then building either configuration again embeds
# and compiles nothing: neither made the other's sources out of date.
cmake --build "$work/tree" --config Release >"$work/build.log" 2>&1 ||
  { cat "$work/build.log"; fail "Release build"; }
for config in Debug Release; do
  "$work/tree/example/$config/check_c" && "$work/tree/example/$config/check_cxx" &&
    "$work/tree/$config/check_object" || fail "$config: embedded bytes differ"
done
for config in Debug Release; do
  cmake --build "$work/tree" --config $config >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; fail "$config build"; }
  ! grep -E "Embedding|Building|Linking" "$work/build.log" ||
    fail "$config built again after the other configuration was built"
done

# A file named as a keyword is refused at configure time, by quorvel's own rule compiled on its
# own, though this tree's quorvel runs only once built.
if cmake -S "$work/super" -B "$work/tree" -DKEYWORD=ON >"$work/configure.log" 2>&1; then
  fail "a file named int was taken at configure time"
fi
said=$(tr -s '\n ' '  ' <"$work/configure.log")
grep -q "quorvel_embed(keyword): 'int' gives the name 'int', a C or C++ keyword .*NAMES or PREFIX" \
  <<<"$said" || { cat "$work/configure.log"; fail "no message for the file named int"; }
! grep -q -- "--name" <<<"$said" || fail "the message speaks of --name"
echo "embed example: all passed"
