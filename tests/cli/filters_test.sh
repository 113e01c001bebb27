#!/bin/bash
# -r with --exclude and --include: which files of a folder reach the index, proven by compiling
# each output and listing the keys its table holds; what the depfile names; the warning for a
# pattern that matched nothing; the usage errors, after which nothing is written. Expected keys
# are worked out from the rules, not taken from a run. Usage: filters_test.sh QUORVEL
set -uo pipefail
quorvel=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for file in index.html .DS_Store .well-known/security.txt css/main.css js/app.js js/app.js.map \
  js/vendor/lib.js js/vendor/lib.js.map node_modules/pkg/index.js lib/node_modules/x.js \
  lib/util.js drafts/post.html notes/drafts assets/c.png assets/d.jpg assets/img/a.png \
  assets/img/sub/b.png; do
  mkdir -p "web/$(dirname "$file")" && printf '%s' "$file" >"web/$file"
done
# What -r would skip and tell, inside a folder left out: never looked at, so never told.
ln -s missing web/node_modules/dangling
mkfifo web/node_modules/pipe

cat >list.c <<'C'
#include <stdio.h>
#include <string.h>
#include "t.h"
int main(void) {
  for (size_t i = 0; i < t_count; ++i) {
    /* Each file holds its path beneath web/, which ends its key. */
    const size_t length = strlen(t_files[i].path);
    if (t_files[i].size > length ||
        memcmp(t_files[i].path + length - t_files[i].size, t_files[i].data, t_files[i].size) != 0) {
      fprintf(stderr, "%s: not its bytes\n", t_files[i].path);
      return 1;
    }
    printf("%s\n", t_files[i].path);
  }
  return 0;
}
C

# arguments (after -r, the index and -o) | status | the keys, byte-wise sorted, ' '-separated
while IFS='|' read -r arguments status expected; do
  rm -f t.c t.h list
  eval "args=($arguments)"
  "$quorvel" --index t --header t.h -o t.c "${args[@]}" 2>err
  got_status=$?
  [ "$got_status" = "$status" ] || fail "$arguments: status $got_status, expected $status: $(cat err)"
  if [ "$status" = 0 ] && [ -s err ]; then fail "$arguments: said $(cat err)"; fi
  if gcc -std=c99 -Wall -Werror t.c list.c -o list 2>err.gcc; then
    keys=$(./list | tr '\n' ' ') || fail "$arguments: an entry does not hold its file's bytes"
    [ "$keys" = "$expected" ] || fail "$arguments: keys [$keys], expected [$expected]"
  else
    fail "$arguments: does not compile: $(head -3 err.gcc)"
  fi
done <<'CASES'
-r web --root web|1|.DS_Store .well-known/security.txt assets/c.png assets/d.jpg assets/img/a.png assets/img/sub/b.png css/main.css drafts/post.html index.html js/app.js js/app.js.map js/vendor/lib.js js/vendor/lib.js.map lib/node_modules/x.js lib/util.js node_modules/pkg/index.js notes/drafts 
-r web --root web --exclude '*.map' --exclude node_modules|0|.DS_Store .well-known/security.txt assets/c.png assets/d.jpg assets/img/a.png assets/img/sub/b.png css/main.css drafts/post.html index.html js/app.js js/vendor/lib.js lib/util.js notes/drafts 
-r web --root web --exclude node_modules --exclude 'drafts/'|0|.DS_Store .well-known/security.txt assets/c.png assets/d.jpg assets/img/a.png assets/img/sub/b.png css/main.css index.html js/app.js js/app.js.map js/vendor/lib.js js/vendor/lib.js.map lib/util.js notes/drafts 
-r web --root web --exclude node_modules --exclude '.*'|0|assets/c.png assets/d.jpg assets/img/a.png assets/img/sub/b.png css/main.css drafts/post.html index.html js/app.js js/app.js.map js/vendor/lib.js js/vendor/lib.js.map lib/util.js notes/drafts 
-r web --root web --exclude /node_modules --exclude '**/*.map' --exclude 'js/vendor/**'|0|.DS_Store .well-known/security.txt assets/c.png assets/d.jpg assets/img/a.png assets/img/sub/b.png css/main.css drafts/post.html index.html js/app.js lib/node_modules/x.js lib/util.js notes/drafts 
-r web --root web --include '*.html' --include '*.css'|0|css/main.css drafts/post.html index.html 
-r web --root web --include 'assets/**/*.png'|0|assets/c.png assets/img/a.png assets/img/sub/b.png 
-r web --root web --include '*.js' --exclude node_modules --exclude 'vendor/'|0|js/app.js lib/util.js 
-r web --root web --exclude 'vendor/' --exclude node_modules --include '*.js'|0|js/app.js lib/util.js 
-r web --root web --include '*.js' --exclude '[n]ode_module?'|0|js/app.js js/vendor/lib.js lib/util.js 
-r web/js --root web --exclude js/vendor|0|js/app.js js/app.js.map 
-r web/js --root web --exclude js/vendor --exclude '*.map' web/js/app.js.map|0|js/app.js js/app.js.map 
-r web --root . --include 'web/css/*'|0|web/css/main.css 
CASES

# Without an index the patterns match the path beneath the folder given to -r; the depfile
# names the files kept and every folder walked, never one left out.
"$quorvel" -r web/js --exclude /app.js.map --exclude 'vendor/*.map' -o js.c --depfile js.d 2>err ||
  fail "beneath the folder: status $?: $(cat err)"
[ ! -s err ] || fail "beneath the folder: said $(cat err)"
[ "$(sed -n 's/^\(.*\):$/\1/p' js.d | tr '\n' ' ')" = \
  "web/js/app.js web/js/vendor/lib.js web/js web/js/vendor " ] ||
  fail "beneath the folder: the depfile names $(sed -n 's/^\(.*\):$/\1/p' js.d | tr '\n' ' ')"
"$quorvel" -r web --exclude node_modules --exclude 'notes' --include '*.html' -o w.c --depfile w.d \
  2>err || fail "depfile: status $?: $(cat err)"
[ "$(sed -n 's/^\(.*\):$/\1/p' w.d | tr '\n' ' ')" = \
  "web/drafts/post.html web/index.html web web/.well-known web/assets web/assets/img web/assets/img/sub web/css web/drafts web/js web/js/vendor web/lib " ] ||
  fail "depfile: names $(sed -n 's/^\(.*\):$/\1/p' w.d | tr '\n' ' ')"

# A pattern that matched nothing at all is told by name, and the run goes on with the rest.
"$quorvel" -r web --exclude node_modules --exclude '*.mpa' --include '*.hmtl' --include '*.html' \
  -o typo.c 2>err
status=$?
[ "$status" = 0 ] || fail "typos: status $status, expected 0"
[ "$(cat err)" = "quorvel: warning: --exclude '*.mpa' matches nothing in the folders walked
quorvel: warning: --include '*.hmtl' matches nothing in the folders walked" ] ||
  fail "typos: said $(cat err)"
grep -q '^const char web_index_html\[' typo.c && ! grep -q web_css typo.c ||
  fail "typos: the run did not go on with the other patterns"

# Usage errors: exit status 2, the message, and nothing written or replaced.
printf 'previous' >out.c
before=$(ls -A | tr '\n' ' ')
while IFS='|' read -r arguments message; do
  eval "args=($arguments)"
  "$quorvel" -o out.c --depfile out.d "${args[@]}" 2>err
  status=$?
  [ "$status" = 2 ] || fail "$arguments: status $status, expected 2"
  [ "$(head -1 err)" = "quorvel: $message" ] || fail "$arguments: said $(head -1 err)"
  [ "$(ls -A | tr '\n' ' ')" = "$before" ] && [ "$(cat out.c)" = previous ] ||
    fail "$arguments: wrote $(ls -A | tr '\n' ' ')"
done <<'CASES'
--exclude '*.map' web/index.html|--exclude and --include choose among the files that -r finds in folders: give -r
web/index.html --include '*.html'|--exclude and --include choose among the files that -r finds in folders: give -r
-r web --exclude ''|--exclude '': the pattern is empty
-r web --include '[a'|--include '[a': a '[' without its ']'
-r web --exclude '[z-a]'|--exclude '[z-a]': the range of a class runs backwards
-r web --exclude '*'|no files in the folders given that --exclude and --include keep
CASES

[ "$failures" = 0 ] && echo "filters_test: passed"
exit $((failures != 0))
