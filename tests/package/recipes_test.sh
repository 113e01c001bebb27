#!/usr/bin/env bash
# The Makefile and Meson recipes of docs/builds.md, taken from it as they stand, built against
# the quorvel of this build; the program writes its arrays back, compared byte for byte with
# the files.
#   recipes_test.sh BUILD_DIR SOURCE_DIR        exit 77: meson is missing (the Makefile passed)
set -euo pipefail
quorvel=$(cd "$1" && pwd)/cli/quorvel
source=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The first block of docs/builds.md fenced as $1.
recipe() { awk -v fence="\`\`\`$1" '$0 == fence { on = 1; next } /^```/ { if (on) exit } on' "$source/docs/builds.md"; }

# A project in $1 with data/logo.png and data/font.ttf, and a main.c including headers $2...
project() {
  local dir=$1
  shift
  mkdir -p "$dir/data"
  head -c 3000 /dev/urandom >"$dir/data/logo.png"
  printf 'font\0\200\377?\\"' >"$dir/data/font.ttf"
  {
    printf '#include <stdio.h>\n'
    printf '#include "%s"\n' "$@"
    printf 'int main(void) {\n  fwrite(logo_png, 1, logo_png_size, stdout);\n'
    printf '  fwrite(font_ttf, 1, font_ttf_size, stdout);\n  return 0;\n}\n'
  } >"$dir/main.c"
}
check() { "$1" >"$work/out" && cat "$2/data/logo.png" "$2/data/font.ttf" | cmp - "$work/out" ||
  fail "$3: the program's arrays differ from the files"; }

recipe make >"$work/make.mk"
[[ -s $work/make.mk ]] || fail "no make block in docs/builds.md"
project "$work/make" logo.png.h font.ttf.h
cp "$work/make.mk" "$work/make/Makefile"
make -C "$work/make" QUORVEL="$quorvel" >"$work/log" 2>&1 || { cat "$work/log"; fail "make"; }
check "$work/make/app" "$work/make" Makefile
echo "Makefile recipe: passed"

command -v meson >/dev/null || { echo "SKIPPED: meson is missing (scripts/setup.sh installs it)"; exit 77; }
project "$work/meson" assets.h
recipe meson >"$work/meson/meson.build"
[[ -s $work/meson/meson.build ]] || fail "no meson block in docs/builds.md"
mkdir "$work/bin" && ln -s "$quorvel" "$work/bin/quorvel"
PATH="$work/bin:$PATH" meson setup "$work/meson/build" "$work/meson" >"$work/log" 2>&1 &&
  meson compile -C "$work/meson/build" >>"$work/log" 2>&1 || { cat "$work/log"; fail "meson"; }
check "$work/meson/build/app" "$work/meson" Meson
echo "Meson recipe: passed"
