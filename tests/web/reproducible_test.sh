#!/bin/bash
# What --web writes follows from the folder and SOURCE_DATE_EPOCH alone: two runs give the same
# bytes; Last-Modified is that time as an IMF-fixdate (RFC 9110 5.6.7), and none without it; a
# file's ETags follow its bytes, so changing one file changes its entry's and no other's; a
# malformed SOURCE_DATE_EPOCH stops with exit status 2 and writes nothing.
# Usage: reproducible_test.sh QUORVEL MAKE_SITE PRINT_ENTRIES_C
set -euo pipefail
quorvel=$(realpath "$1") make_site=$(realpath "$2") printer=$(realpath "$3")
if ! command -v gcc > /dev/null; then
  echo "reproducible_test: gcc is not installed: skipped"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 "$make_site" site
failed=0
fail() {
  echo "reproducible_test: $*" >&2
  failed=1
}

# Embeds the folder into DIR under the environment the caller gives, and prints its entries
# (print_entries.c) to DIR/entries.
embed() {
  local dir=$1
  mkdir "$dir"
  "$quorvel" --web --compress gzip -r site --root site --index site --header "$dir/site.h" \
    --type "unsigned char" --no-comments -o "$dir/site.c"
  gcc -std=c89 -pedantic-errors -Wall -Wextra -Werror -I "$dir" "$printer" "$dir/site.c" \
    -o "$dir/print"
  "$dir/print" > "$dir/entries"
}

# Every entry's Last-Modified in DIR is DATE.
dated() {
  local dir=$1 date=$2 wrong
  wrong=$(awk -F'\t' -v date="$date" '$4 != date' "$dir/entries")
  [ -z "$wrong" ] || fail "$dir: not Last-Modified '$date': $wrong"
}

SOURCE_DATE_EPOCH=784111777 embed first
SOURCE_DATE_EPOCH=784111777 embed second
cmp -s first/site.c second/site.c || fail "a second run wrote another source"
cmp -s first/site.h second/site.h || fail "a second run wrote another header"
[ "$(wc -l < first/entries)" = 6 ] || fail "not the six files: $(cat first/entries)"
dated first "Sun, 06 Nov 1994 08:49:37 GMT"

# Days counted by hand from 1970-01-01, a Thursday: 2000-02-29 is day 11016, a Tuesday.
SOURCE_DATE_EPOCH=0 embed zero
dated zero "Thu, 01 Jan 1970 00:00:00 GMT"
SOURCE_DATE_EPOCH=951782400 embed leap
dated leap "Tue, 29 Feb 2000 00:00:00 GMT"

# Without SOURCE_DATE_EPOCH no date, and the same ETags: they follow the bytes, not the time.
(
  unset SOURCE_DATE_EPOCH
  embed undated
)
dated undated NULL
cut -f1-3 first/entries > first.tags
cut -f1-3 undated/entries > undated.tags
cmp -s first.tags undated.tags || fail "ETags differ without SOURCE_DATE_EPOCH"

# One byte of app.js changed, its size kept: only its entry's ETags change, both of them.
python3 - <<'PY'
with open("site/app.js", "r+b") as f:
    f.seek(1000)
    byte = f.read(1)
    f.seek(1000)
    f.write(bytes([byte[0] ^ 1]))
PY
SOURCE_DATE_EPOCH=784111777 embed changed
others=$(grep -v '^app\.js	' first/entries)
[ "$others" = "$(grep -v '^app\.js	' changed/entries)" ] || fail "another entry changed with app.js"
IFS=$'\t' read -r _ before_etag before_gzip _ < <(grep '^app\.js	' first/entries)
IFS=$'\t' read -r _ after_etag after_gzip _ < <(grep '^app\.js	' changed/entries)
[ "$before_etag" != "$after_etag" ] || fail "app.js changed, its ETag stayed $after_etag"
[ "$before_gzip" != "$after_gzip" ] || fail "app.js changed, its gzip ETag stayed $after_gzip"

# A malformed epoch (anything but the digits `date +%s` prints): a clear error, exit status 2, the earlier output kept, no header written.
mkdir refused
echo keep > refused/site.c
for epoch in 12abc 1e9 0x10 " 784111777"; do
  status=0
  SOURCE_DATE_EPOCH=$epoch "$quorvel" --web --compress gzip -r site --root site --index site \
    --header refused/site.h -o refused/site.c 2> refused.err || status=$?
  [ "$status" = 2 ] || fail "SOURCE_DATE_EPOCH='$epoch': exit status $status, not 2"
  [ -s refused.err ] || fail "SOURCE_DATE_EPOCH='$epoch': nothing said on standard error"
  [ "$(cat refused/site.c)" = keep ] || fail "SOURCE_DATE_EPOCH='$epoch': the output was replaced"
  [ ! -e refused/site.h ] || fail "SOURCE_DATE_EPOCH='$epoch': a header was written"
  [ "$(ls refused)" = site.c ] || fail "SOURCE_DATE_EPOCH='$epoch': left $(ls refused)"
done

[ "$failed" = 0 ] && echo "reproducible_test: passed"
exit "$failed"
