#!/usr/bin/env bash
# What one changed file costs a build of quorvel_embed(DIRECTORY) over a folder of 10,000 files
# of 64 bytes in 100 folders (Ninja, gcc, the string form): the first build, then the build after
# one file changed within its length, and after one changed in length (the median of RUNS each,
# wall and user+system CPU time of the whole build). Measured with this tree's
# cmake/QuorvelEmbed.cmake and with that of revision BEFORE (default 2c7a804, where the folder is
# one rule), and printed side by side with their ratio.
#   bench/folder_change.sh [QUORVEL_BINARY] [RUNS]
# Needs cmake, ninja, gcc, python3, git and GNU time (Debian: cmake, ninja-build, gcc, python3,
# git, time).
set -euo pipefail
fail() { echo "FAIL: $*" >&2; exit 1; }

source_dir=$(cd "$(dirname "$0")/.." && pwd)
runs=${2:-3}
before=${BEFORE:-2c7a804}
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

python3 - <<'PY'
import os
for d in range(100):
    folder = f"project/tree/assets/folder_{d:02}"
    os.makedirs(folder)
    for f in range(100):
        with open(f"{folder}/file_{f:02}.bin", "wb") as out:
            out.write(os.urandom(64))
PY
printf '#include "tree.h"\nint main(void) { return tree_find("assets/folder_00/file_00.bin") == 0; }\n' \
  >project/main.c
cat >project/CMakeLists.txt <<'CMAKE'
cmake_minimum_required(VERSION 3.21)
project(folder_change C)
include("${MODULE}")
add_executable(app main.c)
quorvel_embed(app DIRECTORY tree INDEX tree HEADER tree.h)
CMAKE
cp "$source_dir/cmake/QuorvelEmbed.cmake" after.cmake
git -C "$source_dir" show "$before:cmake/QuorvelEmbed.cmake" >before.cmake

# The build's wall and CPU seconds, as "wall cpu".
timed_build() {
  /usr/bin/time -f '%e %U %S' cmake --build "$1" 2>&1 >/dev/null | tail -1 |
    awk '{ printf "%.2f %.2f\n", $1, $2 + $3 }'
}
changed=project/tree/assets/folder_50/file_50.bin
for module in before after; do
  cmake -S project -B "build-$module" -G Ninja -DMODULE="$work/$module.cmake" \
    -DQUORVEL_EXECUTABLE="$quorvel" >/dev/null
  first=$(timed_build "build-$module")
  for _ in $(seq "$runs"); do
    sleep 1 && head -c 64 /dev/urandom >"$changed"
    timed_build "build-$module" >>"$module.same"
    sleep 1 && head -c $((RANDOM % 2 ? 65 : 63)) /dev/urandom >"$changed"
    timed_build "build-$module" >>"$module.length"
    head -c 64 /dev/urandom >"$changed"
    cmake --build "build-$module" >/dev/null
  done
  "build-$module/app" || fail "$module: the program does not find its file"
  echo "$first" >"$module.first"
done

# Medians of the wall and the CPU columns of a file of "wall cpu" lines.
medians() { echo "$(cut -d' ' -f1 "$1" | median) $(cut -d' ' -f2 "$1" | median)"; }
echo "one file of 10,000 (64 bytes each) changed, Ninja, gcc, string form; medians of $runs"
printf '%-28s %18s %18s %14s\n' "build" "before (wall/CPU s)" "after (wall/CPU s)" "CPU ratio"
for what in first same length; do
  read -r bw bc <<<"$(medians "before.$what")"
  read -r aw ac <<<"$(medians "after.$what")"
  case $what in
    first) label="first build" ;;
    same) label="a file changed, same length" ;;
    length) label="a file changed in length" ;;
  esac
  awk -v l="$label" -v bw="$bw" -v bc="$bc" -v aw="$aw" -v ac="$ac" 'BEGIN {
    printf "%-28s %9.2f / %6.2f %9.2f / %6.2f %13.1fx\n", l, bw, bc, aw, ac, bc / ac }'
done
