#!/usr/bin/env bash
# examples/compressed built against quorvel installed in a scratch prefix: a client accepting
# gzip gets the stored gzip member, which gzip -dc turns into the file; any other client gets the
# file itself; a file that does not shrink goes out as it is, without Content-Encoding.
#   compressed_example_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/../cmake/common.sh"
site=$source/examples/compressed/site
cmake -S "$source/examples/compressed" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  >"$work/log" 2>&1 || { cat "$work/log"; fail "configure"; }
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
serve=$work/build/serve_gzip
for page in index.html css/site.css; do
  "$serve" --gzip "$page" >"$work/body" 2>"$work/headers" || fail "$page with gzip"
  grep -qx "Content-Encoding: gzip" "$work/headers" || fail "$page: no Content-Encoding: gzip"
  [ "$(stat -c %s "$work/body")" -lt "$(stat -c %s "$site/$page")" ] || fail "$page: not smaller"
  gzip -dc "$work/body" | cmp - "$site/$page" || fail "$page: gzip -dc gives other bytes"
  "$serve" "$page" 2>"$work/headers" | cmp - "$site/$page" || fail "$page unpacked"
  ! grep -q "Content-Encoding" "$work/headers" || fail "$page: Content-Encoding without gzip"
done
"$serve" --gzip img/noise.bin 2>"$work/headers" | cmp - "$site/img/noise.bin" || fail "noise.bin"
! grep -q "Content-Encoding" "$work/headers" || fail "noise.bin is stored, yet sent as gzip"
! "$serve" missing.html 2>/dev/null || fail "a missing page was served"
echo "compressed example: all passed"
