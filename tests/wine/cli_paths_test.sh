#!/bin/bash
# quorvel.exe under Wine given paths as Windows users write them: deep folders, outputs whose
# names differ only in case, drive letters in either case, '/' and '\', \\?\ and \\.\, a trailing
# backslash, names Windows reserves, and the default object target. What it writes is compiled
# and run on this machine (Wine's Z: is its /), so that each file's bytes and each include line
# are proven, not read; --exclude matches names as the file system compares them. Expected texts
# are written from the rules.
#
#   cli_paths_test.sh WINE_RUN QUORVEL_EXE [CASE...]   (cases: deep case spellings trailing
#                                                      reserved target filters; default all)
set -uo pipefail
wine_run=$1 quorvel=$2
shift 2
cases=${*:-deep case spellings trailing reserved target filters}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
q() { "$wine_run" "$quorvel" "$@" </dev/null; }
# The Windows spelling of an absolute path, with the drive letter given ("Z" or "z").
win() { printf '%s:%s' "${2:-Z}" "${1//\//\\}"; }
has() { [[ " $cases " == *" $1 "* ]]; }

# A program that finds every KEY of the index "t" and compares its bytes with FILE's:
# check COUNT KEY FILE...
cat > check.c <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
int main(int argc, char **argv) {
  int bad = t_count != (size_t)atoi(argv[1]);
  if (bad) fprintf(stderr, "%zu files in the index\n", t_count);
  for (int i = 2; i + 1 < argc; i += 2) {
    static unsigned char bytes[1 << 16];
    FILE *in = fopen(argv[i + 1], "rb");
    size_t size = in ? fread(bytes, 1, sizeof bytes, in) : 0;
    const struct t_file *file = t_find(argv[i]);
    if (!in || !file || file->size != size || memcmp(file->data, bytes, size) != 0) {
      fprintf(stderr, "key '%s': not found or not the bytes of %s\n", argv[i], argv[i + 1]);
      bad = 1;
    }
    if (in) fclose(in);
  }
  return bad;
}
C
# Builds OUTPUT (array form, index "t", its header found by its own include line) with check.c,
# given the same HEADER, and runs it: built OUTPUT HEADER COUNT KEY FILE...
built() {
  local output=$1 header=$2
  shift 2
  gcc -std=c99 -Wall -Werror -c "$output" -o t.o &&
    gcc -include "$header" "$work/check.c" t.o -o check && ./check "$@"
}
# Files of the bytes 0..255 after their own path, so that each is told from the others.
fill() {
  local bytes
  bytes=$(printf '\\%03o' {0..255})
  mkdir -p "$(dirname "$1")" && { printf '%s' "$1"; printf '%b' "$bytes"; } >"$1"
}

# Folders whose full paths reach 259 characters and go well past 300: every file found and read
# whole, none taken from the current folder instead (deep.bin there is a decoy).
if has deep; then
  mkdir deep && cd deep
  a=$(printf 'a%.0s' {1..120}) b=$(printf 'b%.0s' {1..120}) c=$(printf 'c%.0s' {1..100})
  s=$(printf 's%.0s' {1..90}) t=$(printf 't%.0s' {1..90})
  # Z:, the folder, \lp\S\T\: then the file whose full path is exactly 259 characters (the
  # most a narrow call takes), and one of 261.
  edge=$(printf 'e%.0s' $(seq $((259 - 2 - ${#PWD} - 3 - 91 - 91 - 1))))
  keys=(top.bin "$a/mid.bin" "$a/$b/lp" "$s/$t/$edge" "$s/$t/${edge}xx" "$a/$b/$c/deep.bin")
  for key in "${keys[@]}"; do fill "lp/$key"; done
  printf 'decoy' >deep.bin
  [ ${#edge} -gt 0 ] && [ ${#PWD} -lt 100 ] || fail "deep: the tree is not as long as meant"
  q -r lp --root lp --index t --header t.h -o t.c --depfile t.d 2>err ||
    fail "deep: status $?: $(cat err)"
  [ ! -s err ] || fail "deep: said $(cat err)"
  args=()
  for key in "${keys[@]}"; do
    args+=("$key" "lp/$key")
    grep -qxF "  lp/$key \\" t.d || grep -qxF "  lp/$key" t.d || fail "deep: depfile lacks lp/$key"
  done
  built t.c t.h ${#keys[@]} "${args[@]}" || fail "deep: not every file whole"
  cd "$work"
fi

# Outputs whose names differ only in case are one file on Windows: refused as a usage error
# before anything is written, however the names are spelled.
if has case; then
  mkdir case && cd case
  D=$(win "$PWD") d=$(win "$PWD" z)
  while IFS= read -r row; do
    rm -rf ./* && printf 'a' >a.bin
    read -ra args <<<"$row"
    q "${args[@]}" a.bin 2>err; status=$?
    [ "$status" = 2 ] || fail "case: $row: status $status, expected 2"
    grep -q 'are the same file' err || fail "case: $row: said $(head -1 err)"
    [ "$(ls)" = "a.bin
err" ] || fail "case: $row: wrote $(ls | tr '\n' ' ')"
  done <<CASES
-o data.c --header DATA.C
-o data.c --depfile Data.c
-o x.c --header x.h --depfile X.H
--form object -o site.obj --index site --index-source SITE.OBJ
-o data.c --header $d/DATA.C
-o \\\\?\\${D}\\data.c --header DATA.c
-o ${d//\\//}/sub/../data.c --header \\\\.\\${D}\\Data.C
CASES
  cd "$work"
fi

# Every spelling Windows takes, for the output, the header, the root, the index source and the
# inputs: the keys found inside the root, the include line relative to the output's folder on
# the normalised paths, each proven by compiling.
if has spellings; then
  mkdir spellings && cd spellings
  fill assets/a.bin && fill assets/sub/b.bin
  D=$(win "$PWD") d=$(win "$PWD" z)
  # output | header | root | input | the include line's path
  while IFS='|' read -r output header root input include; do
    rm -rf out inc src && mkdir out inc src
    q -r "$input" --root "$root" --index t --header "$header" -o "$output" 2>err ||
      fail "spellings: -o $output --header $header --root $root: status $?: $(cat err)"
    [ ! -s err ] || fail "spellings: -o $output: said $(cat err)"
    [ "$(tr -d '\r' <out/data.c | grep -cxF "#include \"$include\"")" = 1 ] ||
      fail "spellings: -o $output --header $header: $(grep '#include "' out/data.c)"
    built out/data.c "out/$include" 2 a.bin assets/a.bin sub/b.bin assets/sub/b.bin ||
      fail "spellings: -o $output --header $header: does not build or find"
  done <<CASES
$D/out/data.c|$d\\inc\\data.h|$d\\assets|$D\\assets|../inc/data.h
\\\\?\\$D\\out\\data.c|inc\\data.h|\\\\?\\$D\\assets|assets|../inc/data.h
\\\\.\\$D\\out\\data.c|\\\\?\\$D\\inc\\data.h|${d//\\//}/assets/|\\\\.\\$D\\assets|../inc/data.h
out\\data.c|${D^^}\\OUT\\data.h|ASSETS|$d\\Assets|data.h
out/data.c|inc/data.h|assets|\\\\?\\$d\\assets|../inc/data.h
CASES
  # The object form: the header beside a \\?\ object, and the index source (through \\.\)
  # elsewhere, which includes it by its path from there.
  rm -rf out src && mkdir out src
  q -r assets --root assets --form object --index t -o "\\\\?\\$D\\out\\t.obj" \
    --index-source "\\\\.\\$d\\src/t.index.c" 2>err ||
    fail "spellings: object: status $?: $(cat err)"
  [ "$(ls out src | tr '\n' ' ')" = "out: t.h t.obj  src: t.index.c " ] ||
    fail "spellings: object: wrote $(ls out src | tr '\n' ' ')"
  [ "$(tr -d '\r' <src/t.index.c | grep -cxF '#include "../out/t.h"')" = 1 ] ||
    fail "spellings: object: $(grep include src/t.index.c)"
  gcc -std=c99 -Wall -Werror -fsyntax-only src/t.index.c || fail "spellings: object: index source"
  cd "$work"
fi

# A trailing backslash is no part of the folder: assets\, assets/ and assets give the same
# names and the same depfile, which ninja reads.
if has trailing; then
  mkdir trailing && cd trailing
  fill assets/a.bin && fill "assets/s p/b.bin"
  n=0
  for folder in 'assets\' assets/ assets; do
    n=$((n + 1))
    q -r "$folder" --size -o data.c --depfile data.d 2>err || fail "trailing: $folder: status $?"
    cp data.c data.c.$n && cp data.d data.d.$n
  done
  cmp -s data.c.1 data.c.3 && cmp -s data.c.2 data.c.3 || fail "trailing: the names differ"
  cmp -s data.d.1 data.d.3 && cmp -s data.d.2 data.d.3 || fail "trailing: the depfiles differ"
  grep -q '^const char assets_s_p_b_bin\[' data.c.1 || fail "trailing: not named after assets"
  cp data.d.1 kept.d
  printf 'rule q\n  command = cp kept.d data.d\n  depfile = data.d\n  deps = gcc\n%s\n' \
    'build data.c: q' >build.ninja
  ninja >/dev/null || fail "trailing: ninja"
  [ "$(ninja -t deps data.c | sed -n 's/^    //p' | LC_ALL=C sort | tr '\n' '|')" = \
    "assets|assets/a.bin|assets/s p|assets/s p/b.bin|" ] ||
    fail "trailing: ninja read $(ninja -t deps data.c | tr '\n' '|')"
  cd "$work"
fi

# Names Windows reserves or shortens, made on another system: each read through \\?\ and
# embedded under its own key; "trail." beside "trail" stays apart.
if has reserved; then
  mkdir reserved && cd reserved
  keys=(aux.json com1.bin con.txt nul trail trail. 'trsp ')
  for key in "${keys[@]}"; do fill "res/$key"; done
  args=()
  for key in "${keys[@]}"; do args+=("$key" "res/$key"); done
  q -r res --root res --index t --header t.h -o t.c 2>err || fail "reserved: status $?: $(cat err)"
  [ ! -s err ] || fail "reserved: said $(cat err)"
  built t.c t.h ${#keys[@]} "${args[@]}" || fail "reserved: not every file whole"
  cd "$work"
fi

# The object form's default target is the machine, whatever the program's width: x86-64 here,
# also for the 32-bit program under WOW64.
if has target; then
  mkdir target && cd target
  printf 'x' >a.bin
  q --form object -o a.obj a.bin 2>err || fail "target: status $?: $(cat err)"
  [ "$(od -An -tx1 -N2 a.obj | tr -d ' ')" = 6486 ] ||
    fail "target: the object's machine is $(od -An -tx1 -N2 a.obj), not x86-64 (64 86)"
  cd "$work"
fi

# Patterns match as Windows compares names, ASCII letters in either case: *.MAP leaves out x.map
# and the folder NODE_MODULES node_modules; '\' separates names in a pattern as in a path.
if has filters; then
  mkdir filters && cd filters
  fill web/x.map && fill web/x.js && fill web/node_modules/m.js && fill web/js/vendor/v.js &&
    fill web/js/a.js
  q -r web --root web --index t --header t.h -o t.c --exclude '*.MAP' --exclude NODE_MODULES \
    --exclude 'JS\Vendor' 2>err || fail "filters: status $?: $(cat err)"
  [ ! -s err ] || fail "filters: said $(cat err)"
  built t.c t.h 2 x.js web/x.js js/a.js web/js/a.js || fail "filters: not x.js and js/a.js alone"
  cd "$work"
fi

[ "$failures" = 0 ] && echo "cli_paths_test: passed ($cases)"
exit $((failures != 0))
