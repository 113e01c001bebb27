#!/bin/bash
# -r, --index, --root and --depfile on the command line: what a folder gives (hidden files,
# links, loops, special files, unreadable folders), and the usage errors, after which nothing is
# written. Expected texts are written from the documented rules. Usage: cli_index_test.sh QUORVEL
set -uo pipefail
quorvel=$1
work=$(mktemp -d)
trap 'chmod -R u+rwx "$work"; rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p web/img web/.hidden "web/a b" web/locked other
printf 'hi' > web/index.html
printf 'x' > web/.hidden/k
printf 'y' > "web/a b/c"
printf 'z' > web/img/p.png
printf 'o' > other/o.txt
ln -s ../index.html web/img/link.html
ln -s .. web/img/up
ln -s missing web/dangling
mkfifo web/pipe
chmod 000 web/locked

# Decisions on what a folder holds: hidden files and links to files are embedded, in byte-wise
# order of their paths; the rest is told on standard error and the status is 1.
"$quorvel" -r web --index site --root web --header site.h -o site.c 2>err; status=$?
[ "$status" = 1 ] || fail "folder with skipped entries: status $status, expected 1"
expected_keys='.hidden/k
a b/c
img/link.html
img/p.png
index.html'
keys=$(grep -o '^	{ "[^"]*"' site.c | sed 's/^	{ "//; s/"$//')
[ "$keys" = "$expected_keys" ] || fail "keys: got [$keys]"
for said in 'web/dangling: a symbolic link to nothing (skipped)' \
            'web/img/up: a symbolic link back to a folder above it (skipped)' \
            'web/pipe: not a regular file or folder (skipped)'; do
  grep -qxF "quorvel: $said" err || fail "not told: $said"
done
# A folder that cannot be listed is skipped and told. Root lists any folder, so where the test
# runs as root (as CI does) this case runs as an ordinary user, nobody.
as_user=()
if [ "$(id -u)" = 0 ]; then
  chmod 755 "$work"
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
mkdir -p shut/web/locked shut/out && printf f > shut/web/f && printf g > shut/web/locked/g
chmod 000 shut/web/locked && chmod 777 shut/out
"${as_user[@]}" "$quorvel" -r shut/web -o shut/out/x.c 2>err; status=$?
[ "$status" = 1 ] || fail "unreadable folder: status $status, expected 1"
grep -qx 'quorvel: shut/web/locked/\?: Permission denied (skipped)' err ||
  fail "unreadable folder not told: $(cat err)"
grep -q '^const char web_f\[\]' shut/out/x.c && ! grep -q web_locked_g shut/out/x.c ||
  fail "unreadable folder: the readable file is not embedded alone"
# The arrays follow the byte-wise order of the whole paths, not a walk's folder by folder:
# ' ' (0x20) < '.' (0x2E) < '/' (0x2F), so "a b/x", "a.txt", "a/x".
mkdir -p order/a "order/a b" && printf 1 > order/a/x && printf 2 > "order/a b/x" && printf 3 > order/a.txt
"$quorvel" -r order -o order.c || fail "order: status $?"
arrays=$(grep -o '^const char [a-z_]*' order.c | sed 's/^const char //' | tr '\n' ' ')
[ "$arrays" = "order_a_b_x order_a_txt order_a_x " ] || fail "order of arrays: got [$arrays]"

# The index is sorted by key whatever the order of the inputs.
"$quorvel" web/index.html "web/a b/c" web/.hidden/k --index site --header site.h -o site.c ||
  fail "files given in any order: status $?"
keys=$(grep -o '^	{ "[^"]*"' site.c | sed 's/^	{ "//; s/"$//' | tr '\n' '|')
[ "$keys" = "web/.hidden/k|web/a b/c|web/index.html|" ] || fail "keys of files: got [$keys]"
"$quorvel" -r web --index site --root web --header site.h -o site.c 2>/dev/null
grep -q 'const char a_b_c\[\]' site.c || fail "array of key 'a b/c' not named a_b_c"
rm -f web/dangling web/pipe web/img/up && chmod 755 web/locked

# The object form's index: a C source beside the object (site.o gives site.index.c), or where
# --index-source names it, including the header by its path from there; with -o - it must be
# named. Each is compiled and linked with the object, and finds a file by its path.
cat > find.c <<'C'
#include <stdio.h>
#include <string.h>
#include "site.h"
int main(void) {
  const struct site_file *entry = site_find("a b/c");
  return !(entry && entry->size == 1 && memcmp(entry->data, "y", 1) == 0 && site_count == 5 &&
           site_find("a b") == NULL);
}
C
mkdir -p obj/inc obj/src
"$quorvel" -r web --form object --index site --root web -o obj/site.o || fail "object index: status $?"
[ "$(ls obj)" = "inc
site.h
site.index.c
site.o
src" ] || fail "object index: wrote $(ls obj | tr '\n' ' ')"
"$quorvel" -r web --form object --index site --root web -o obj/named.o --header obj/inc/site.h \
  --index-source obj/src/index.c || fail "named index source: status $?"
"$quorvel" -r web --form object --index site --root web -o - --header obj/inc/site.h \
  --index-source obj/src/piped.c > obj/piped.o || fail "index source with -o -: status $?"
for built in site.o:site.index.c named.o:src/index.c piped.o:src/piped.c; do
  object=obj/${built%:*} source=obj/${built#*:}
  include=obj/inc
  [ "$object" = obj/site.o ] && include=obj
  # The source finds the header from its own folder: no -I for it.
  gcc -std=c99 -Wall -Wextra -pedantic-errors -Werror -c "$source" -o index.o &&
    gcc -I "$include" find.c index.o "$object" -o find && ./find ||
    fail "object index $object: does not build or find"
done
# Nothing is written when the index source cannot be: the previous files stay, nothing stray.
printf 'previous' > obj/site.o
for bad in /dev/full nowhere/x.c; do
  "$quorvel" -r web --form object --index site --root web -o obj/site.o --index-source "$bad" \
    2>err; status=$?
  [ "$status" = 1 ] || fail "index source $bad: status $status, expected 1"
  reason='No space left on device'
  [ "$bad" = /dev/full ] || reason='No such file or directory'
  grep -qxF "quorvel: $bad: $reason" err || fail "index source $bad: said $(cat err)"
  [ "$(cat obj/site.o)" = previous ] && grep -q site_find obj/site.h &&
    [ "$(ls obj | tr '\n' ' ')" = "inc named.o piped.o site.h site.index.c site.o src " ] ||
    fail "index source $bad: touched the object's files"
done
for output in - /dev/null; do
  "$quorvel" -r web --form object --index site --root web -o "$output" --header x.h \
    >/dev/null 2>err && fail "object index to $output without --index-source accepted"
  grep -qF 'quorvel: --index with --form object writes a C source beside the object: name it with --index-source, as the output is not a file' err ||
    fail "object index to $output: said $(head -1 err)"
done

# A run's own outputs inside the folder it walks are never its inputs, by identity (a link to the
# header too), in any form: every later run is as the first, and says what it left out.
mkdir -p own/t && printf 1 > own/t/a
for form in string object; do
  for run in 1 2 3; do
    if [ "$form" = object ]; then
      outputs=(-o own/t/site.o)
    else
      outputs=(-o own/t/site.c --header own/t/site.h)
    fi
    "$quorvel" -r own/t --index site --root own/t --form "$form" "${outputs[@]}" \
      --depfile own/t/site.d 2>err || fail "$form outputs in the folder, run $run: status $?"
    [ "$run" = 1 ] && ln -sf site.h own/t/alias.h
  done
  grep -qxF 'quorvel: warning: own/t/alias.h: written by this run, so not read (left out)' err &&
    grep -qxF 'quorvel: warning: own/t/site.d: written by this run, so not read (left out)' err ||
    fail "$form outputs in the folder: not told: $(cat err)"
  keys=$(grep -ho '^	{ "[^"]*"' own/t/site.c own/t/site.index.c 2>/dev/null | tr -d '\t{ "')
  [ "$keys" = a ] || fail "$form outputs in the folder: keys [$keys], expected [a]"
  rm -f own/t/site.* own/t/alias.h
done

# An empty folder gives an index of no entries, in every form, which compiles as C and as C++
# under -pedantic-errors and finds nothing; the run says the index is empty and succeeds.
mkdir -p none/empty
cat > none/find.c <<'C'
#include "site.h"
int main(void) {
  return !(site_count == 0 && site_find("a") == 0 && site_find("") == 0 &&
           site_files[0].path == 0);
}
C
for form in array string object; do
  dir=none/$form output=none/$form/site.c source=none/$form/site.c
  [ "$form" = object ] && output=$dir/site.o source=$dir/site.index.c
  mkdir -p "$dir"
  # --nul lets the string form compile as C++, as for any folder.
  "$quorvel" -r none/empty --index site --root none/empty --form "$form" --nul --header "$dir/site.h" \
    -o "$output" --depfile "$dir/site.d" 2>err || fail "empty folder, $form: status $?"
  grep -qxF 'quorvel: warning: no files in the folders given: the index is empty' err ||
    fail "empty folder, $form: said $(cat err)"
  objects=()
  [ "$form" = object ] && objects=("$output")
  for cc in "gcc -std=c99" "clang -std=c11" "g++ -std=c++17 -x c++" "clang++ -std=c++20 -x c++"; do
    # shellcheck disable=SC2086  # the compiler and its language, split on purpose
    $cc -Wall -Wextra -pedantic-errors -Werror -I "$dir" none/find.c "$source" -x none \
      "${objects[@]}" -o "$dir/find" && "$dir/find" || fail "empty folder, $form: $cc"
  done
done
"$quorvel" -r none/empty -o none/plain.c 2>err && fail "empty folder without an index accepted"
grep -qxF 'quorvel: no files in the folders given' err || fail "empty folder: said $(cat err)"

# The output, header and depfile are one result: a path no depfile can hold (a line break) stops
# the run before anything is written, and a depfile that cannot be written leaves the output and
# header as they were. Nothing stray is left beside them.
mkdir -p one/data fine && printf 1 > one/data/a && printf 2 > 'one/data/line
break' && printf 1 > fine/a
for depfile in one/out.d /dev/full; do
  printf old > one/out.c && printf old > one/out.h && printf old > one/out.d
  folder=one/data
  [ "$depfile" = /dev/full ] && folder=fine
  "$quorvel" -r "$folder" --index site --root "$folder" -o one/out.c --header one/out.h \
    --depfile "$depfile" 2>err; status=$?
  expected=2 said="quorvel: a dependency file cannot name 'one/data/line"
  [ "$depfile" = /dev/full ] && expected=1 said='quorvel: /dev/full: No space left on device'
  [ "$status" = "$expected" ] || fail "depfile $depfile: status $status, expected $expected"
  grep -qF "$said" err || fail "depfile $depfile: said $(cat err)"
  [ "$(cat one/out.c one/out.h one/out.d)" = oldoldold ] || fail "depfile $depfile: wrote part"
  [ "$(ls one)" = "data
out.c
out.d
out.h" ] || fail "depfile $depfile: left $(ls one | tr '\n' ' ')"
done

# Names from paths: unique per folder; two paths that give one name are an error.
"$quorvel" -r web other -o two.c 2>/dev/null || fail "two folders: status $?"
grep -q 'other_o_txt' two.c && grep -q 'web_img_p_png' two.c || fail "names from two folders"
mkdir clash && printf 1 > "clash/a b" && printf 2 > clash/a_b
"$quorvel" -r clash -o clash.c 2>err && fail "names clash accepted"
grep -q "both give the name 'clash_a_b'" err || fail "clash not told: $(cat err)"

# Usage errors: status 2, the message, nothing written.
printf 'old' > kept.c
while IFS='|' read -r args message; do
  eval "set -- $args"
  printf 'old' > kept.c
  rm -f x.h x.d x.c kept.h kept.index.c
  "$quorvel" "$@" -o kept.c 2>err; status=$?
  [ "$status" = 2 ] || fail "$args: status $status, expected 2"
  grep -qF "quorvel: $message" err || fail "$args: said $(head -1 err), expected $message"
  [ "$(cat kept.c)" = old ] || fail "$args: the output was touched"
  [ ! -e x.h ] && [ ! -e x.d ] && [ ! -e x.c ] && [ ! -e kept.h ] && [ ! -e kept.index.c ] ||
    fail "$args: wrote a header, index source or depfile"
done <<'CASES'
-r web --index site|--index needs --header: the index is declared there
-r web --root web|--root sets where the keys of --index start
-r web --index site --header x.h --root web/img|'web/.hidden/k' is not inside the root 'web/img' (choose it with --root)
web/index.html --index site --header x.h --root other|'web/index.html' is not inside the root 'other' (choose it with --root)
web/index.html --index site --header x.h --root other --prefix p_|'web/index.html' is not inside the root 'other' (choose it with --root)
-r web --index site --header x.h --root web/img --prefix p_ --size|'web/.hidden/k' is not inside the root 'web/img' (choose it with --root)
- --index site --header x.h|standard input has no path to find it by in an index
web/index.html web/../web/index.html --index site --header x.h|'web/index.html' and 'web/../web/index.html' both give the key 'web/index.html'
-r web --index 9x --header x.h|invalid index name '9x'
-r web --index _X --header x.h|--index _X gives the name '_X_file', a reserved identifier
web/index.html --name site_files --index site --header x.h|'web/index.html' gives the name 'site_files', which the index also uses
-r web --index site --header x.h --index-source x.c|--index-source names where --form object writes its --index
-r web --form object --index-source x.c|--index-source names where --form object writes its --index
-r web --form object --index site --root web --header x.h --index-source ./x.h|the index source './x.h' and the header 'x.h' are the same file
-r web --index site --root web --header x.h --depfile x.h|the depfile 'x.h' and the header 'x.h' are the same file
-r web --depfile ./kept.c|the depfile './kept.c' and the output 'kept.c' are the same file
web/index.html web/img/p.png --depfile web/img/p.png|the depfile 'web/img/p.png' and the input 'web/img/p.png' are the same file: the depfile would overwrite it
-r web --depfile -|the depfile cannot be standard output ('--depfile -'): name a file
web/img/p.png --form object --index site --root web --index-source web/./img/p.png|the index source 'web/./img/p.png' and the input 'web/img/p.png' are the same file: the index source would overwrite it
-r web --form object --index site --root web --index-source ./kept.c|the index source './kept.c' and the output 'kept.c' are the same file
-r web --form object --index site --root web --index-source -|the index source cannot be standard output ('--index-source -'): name a file
CASES
"$quorvel" web/index.html -o - --depfile x.d >/dev/null 2>err
grep -qF -- '--depfile names the output' err || fail "depfile with -o -: $(cat err)"

# Without -r a folder is skipped as before.
"$quorvel" web -o plain.c 2>err && fail "a folder without -r converted"

# The depfile, for make: a file added to the folder rebuilds; a removed file or folder does not
# stop make.
mkdir -p mk/data/sub && printf a > mk/data/a && printf b > "mk/data/b c" && printf s > mk/data/sub/s
cat > mk/Makefile <<'MAKE'
out.c: ; $(QUORVEL) -r data -o out.c --depfile out.d
-include out.d
MAKE
( cd mk && make -s QUORVEL="$quorvel" ) || fail "make: first build"
sleep 1.1  # make compares modification times in seconds on some file systems
rm mk/data/a
( cd mk && make -s QUORVEL="$quorvel" ) || fail "make after a removal"
grep -q 'data_a\[' mk/out.c && fail "removed file still embedded"
rm -r mk/data/sub
( cd mk && make -s QUORVEL="$quorvel" ) || fail "make after a folder's removal"
grep -q 'data_sub_s\[' mk/out.c && fail "removed folder still embedded"
sleep 1.1
printf n > mk/data/new
( cd mk && make -s QUORVEL="$quorvel" ) || fail "make after an addition"
grep -q 'data_new\[' mk/out.c || fail "added file not embedded"

# The same through ninja, which reads the depfile (deps = gcc) into its own log.
mkdir -p nj/data/sub && printf a > nj/data/a && printf b > "nj/data/sub/b c"
printf 'rule q\n  command = %s -r data -o out.c --depfile out.d\n  depfile = out.d\n  deps = gcc\nbuild out.c: q\n' \
  "$quorvel" > nj/build.ninja
( cd nj && ninja >/dev/null ) || fail "ninja: first build"
sleep 1.1
printf n > nj/data/sub/new
( cd nj && ninja >/dev/null ) || fail "ninja after an addition"
grep -q 'data_sub_new\[' nj/out.c || fail "ninja: added file not embedded"
sleep 1.1
rm nj/data/a
( cd nj && ninja >/dev/null ) || fail "ninja after a removal"
grep -q 'data_a\[' nj/out.c && fail "ninja: removed file still embedded"

# Names that make and ninja read only when escaped (':' a rule, '%' a pattern, '#' a comment,
# '$' a variable, ' ' a separator), in files and folders: after a build both are clean, a change
# rebuilds, a removal does not stop them.
for tool in make ninja; do
  dir=esc-$tool
  mkdir -p "$dir/data/sub:dir" "$dir/data/50% off"
  for name in 'a:b' 'a%b' '%x' 'a#b' 'a$b' 'a b' 'a[1]' 'x]' 'sub:dir/y' '50% off/z' 'é'; do
    printf '%s' "$name" > "$dir/data/$name"
  done
  command="$quorvel -r data --index site --root data --header out.h -o out.c --depfile out.d"
  if [ "$tool" = make ]; then
    printf 'out.c: ; %s\n-include out.d\n' "$command" > "$dir/Makefile"
    build() { make -s -C "$dir"; }
    clean() { make -q -C "$dir"; }
  else
    printf 'rule q\n  command = %s\n  depfile = out.d\n  deps = gcc\nbuild out.c: q\n' \
      "$command" > "$dir/build.ninja"
    build() { ninja -C "$dir" >/dev/null; }
    clean() { ninja -C "$dir" -n | grep -q 'no work to do'; }
  fi
  build || fail "$tool, escaped names: first build"
  clean || fail "$tool, escaped names: not clean after a build"
  sleep 1.1
  printf changed > "$dir/data/sub:dir/y"
  clean && fail "$tool, escaped names: a change is not seen"
  build && clean || fail "$tool, escaped names: not clean after a change"
  grep -q '"sub:dir/y", QUORVEL_INDEX_BYTES(sub_dir_y), 7 }' "$dir/out.c" ||
    fail "$tool, escaped names: the change was not embedded"
  rm -r "$dir/data/50% off" "$dir/data/a%b"
  build || fail "$tool, escaped names: a removal stops the build"
  clean || fail "$tool, escaped names: not clean after a removal"
done

# Names that make and ninja cannot both read back: refused by name before anything is written.
for name in 'a"b' 'a*b' "a'b" 'a;b' 'a=b' 'a|b' "$(printf 'a\tb')" 'ends\' 'ends:' 'a\ b'; do
  rm -rf bad && mkdir bad && printf x > "bad/$name"
  "$quorvel" -r bad -o bad.c --depfile bad.d 2>err; status=$?
  [ "$status" = 2 ] || fail "depfile naming [$name]: status $status, expected 2"
  # A control character in a name is shown escaped, in the shell's quoting.
  shown=${name//$'\t'/\'\$\'\\t\'\'}
  grep -qF "quorvel: a dependency file cannot name 'bad/$shown', which" err ||
    fail "depfile naming [$name]: said $(cat err)"
  [ ! -e bad.c ] && [ ! -e bad.d ] || fail "depfile naming [$name]: wrote a file"
done

[ "$failures" = 0 ] && echo "cli_index_test: passed"
exit $((failures != 0))
