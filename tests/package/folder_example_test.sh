#!/usr/bin/env bash
# examples/folder built against quorvel installed in a scratch prefix: both programs serve the
# folder's files by path, byte for byte, and the GLOB leaves out what it does not match.
#   folder_example_test.sh BUILD_DIR SOURCE_DIR
# The scratch prefix and the false quorvel on the PATH of the consumer tests.
source "$(dirname "$0")/../cmake/common.sh"
site=$source/examples/folder/site
cmake -S "$source/examples/folder" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  >"$work/log" 2>&1 || { cat "$work/log"; fail "configure"; }
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
listed=$("$work/build/serve_c")
[ "$listed" = "$(printf 'about us.txt\t49 bytes\ncss/style.css\t34 bytes\nindex.html\t123 bytes')" ] ||
  fail "serve_c lists: $listed"
"$work/build/serve_c" "about us.txt" css/style.css >"$work/c.out"
cat "$site/about us.txt" "$site/css/style.css" | cmp - "$work/c.out" || fail "serve_c bytes"
"$work/build/serve_cxx" index.html | cmp - "$site/index.html" || fail "serve_cxx bytes"
! "$work/build/serve_cxx" "about us.txt" 2>/dev/null || fail "serve_cxx has a file its GLOB leaves out"
! "$work/build/serve_c" ./index.html 2>/dev/null || fail "serve_c found ./index.html"
echo "folder example: all passed"
