#!/usr/bin/env bash
# quorvel_embed(... COMPRESS): a project against the installed package, built with Ninja, whose
# programs unpack what they embedded (gzip and zstd, array and object forms) and compare it with
# the files; then the configure stopping with quorvel_embed's own words for a bad LEVEL, a bad
# method and a missing library.
#   compress_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/common.sh"
mkdir -p "$work/project/data"
seq 1 20000 >"$work/project/data/numbers.txt"
head -c 4096 /dev/urandom >"$work/project/data/noise.bin"
cat >"$work/project/check.c" <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "embedded.h"
/* The unpacked bytes against the file's own. */
static int same(const char *path, int method, const unsigned char *data, size_t stored,
                size_t size) {
  unsigned char *buffer = malloc(size + 1), *file = malloc(size + 1);
  FILE *in = fopen(path, "rb");
  size_t got = in ? fread(file, 1, size + 1, in) : 0;
  int ok = got == size && quorvel_unpack(method, data, stored, buffer, size) == 0 &&
           memcmp(buffer, file, size) == 0;
  if (in) fclose(in);
  free(buffer);
  free(file);
  if (!ok) fprintf(stderr, "%s: not the file's bytes\n", path);
  return ok;
}
int main(void) {
  return !(same(DATA "/numbers.txt", numbers_txt_method, numbers_txt, sizeof numbers_txt,
                numbers_txt_size) &&
           numbers_txt_method == EXPECTED &&
           same(DATA "/noise.bin", noise_bin_method, noise_bin, sizeof noise_bin, noise_bin_size) &&
           noise_bin_method == QUORVEL_METHOD_STORED);
}
C
cat >"$work/project/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(compressed C)
find_package(quorvel REQUIRED)
set(data "${CMAKE_CURRENT_SOURCE_DIR}/data")
foreach(form array object)
  foreach(method gzip zstd)
    add_executable(${form}_${method} check.c)
    string(TOUPPER ${method} upper)
    target_compile_definitions(${form}_${method} PRIVATE DATA="${data}"
      EXPECTED=QUORVEL_METHOD_${upper})
    quorvel_embed(${form}_${method} FILES data/numbers.txt data/noise.bin HEADER embedded.h
      FORM ${form} COMPRESS ${method} LEVEL 9)
  endforeach()
endforeach()
CMAKE
cmake -S "$work/project" -B "$work/build" -G Ninja -Dquorvel_DIR="$prefix/lib/cmake/quorvel" \
  >"$work/log" 2>&1 || { cat "$work/log"; fail "configure"; }
cmake --build "$work/build" >>"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
for program in array_gzip array_zstd object_gzip object_zstd; do
  "$work/build/$program" || fail "$program"
done

# Each refusal at configure time, in the function's own terms.
refused() {
  local call=$1 pattern=$2 extra=${3:-}
  mkdir -p "$work/bad"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(bad C)\nfind_package(quorvel REQUIRED)\nadd_executable(app check.c)\n%s\n' \
    "$call" >"$work/bad/CMakeLists.txt"
  cp "$work/project/check.c" "$work/bad/"
  rm -rf "$work/bad-build"
  if cmake -S "$work/bad" -B "$work/bad-build" -G Ninja -Dquorvel_DIR="$prefix/lib/cmake/quorvel" \
    $extra >"$work/log" 2>&1; then
    fail "configured: $call"
  fi
  grep -Eq "$pattern" "$work/log" || { cat "$work/log"; fail "no message /$pattern/ for $call"; }
}
refused "quorvel_embed(app FILES check.c LEVEL 3)" 'quorvel_embed\(app\): LEVEL applies to a method of COMPRESS'
refused "quorvel_embed(app FILES check.c COMPRESS lz4)" 'quorvel_embed\(app\): COMPRESS "lz4": expected gzip, zlib, deflate or zstd'
refused "quorvel_embed(app FILES check.c COMPRESS gzip LEVEL 10)" 'quorvel_embed\(app\): LEVEL "10": expected 1 to 9 for gzip'
refused "quorvel_embed(app FILES check.c COMPRESS gzip)" \
  'quorvel_embed\(app\): COMPRESS gzip needs zlib to unpack the data' -DCMAKE_DISABLE_FIND_PACKAGE_ZLIB=ON
echo "compress_test: passed"
