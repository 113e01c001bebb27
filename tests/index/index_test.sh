#!/bin/bash
# Embeds a generated folder of a few thousand files with -r --index in each form given, and looks
# every file up from C and C++ built by gcc, clang, g++ and clang++ under -pedantic-errors
# (mingw-w64: linked, not run). The header is the same whatever the form, which is checked, so
# the look-up programs are compiled once and linked with each form's output.
# Usage: index_test.sh QUORVEL FORM...  (array, string, object)
set -euo pipefail
quorvel=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 "$here/make_tree.py" tree manifest
strict=(-Wall -Wextra -pedantic-errors -Werror)
mingw=x86_64-w64-mingw32
if ! command -v $mingw-g++ >/dev/null; then
  echo "index_test: $mingw-g++ missing: mingw-w64 link skipped" >&2
  mingw=
fi

# Writes FORM's output into DIR: tree.c, or the object tree.o and the index's source beside it,
# tree.index.c; its header must be the first form's. Further arguments go to quorvel (--target).
convert() {
  local form=$1 dir=$2 output=$2/tree.c
  shift 2
  [ "$form" = object ] && output=$dir/tree.o
  mkdir "$dir"
  # --nul keeps empty files from giving arrays of zero elements, which ISO C forbids.
  "$quorvel" -r tree --index tree --root tree --form "$form" --nul --type "unsigned char" \
    --no-comments --header "$dir/tree.h" -o "$output" --depfile "$dir/tree.d" "$@"
  [ "$dir" = "$first" ] || cmp "$first/tree.h" "$dir/tree.h" ||
    { echo "$dir: the header differs from $first's" >&2; exit 1; }
}

# Compiles FORM's C source in DIR with the compiler CC and FLAGS; prints the objects a program
# links.
compile_output() {
  local form=$1 dir=$2 cc=$3 source=$2/tree.c
  shift 3
  [ "$form" = object ] && source=$dir/tree.index.c
  "$cc" "$@" "${strict[@]}" -c "$source" -o "$dir/tree-$cc.o"
  [ "$form" = object ] && echo "$dir/tree.o $dir/tree-$cc.o" || echo "$dir/tree-$cc.o"
}

# The look-up programs, from the first form's header.
first=$1
convert "$first" "$first"
for cc in gcc clang ${mingw:+$mingw-gcc}; do
  "$cc" -std=c99 "${strict[@]}" -I "$first" -c "$here/check.c" -o "check-$cc.o"
done
for cxx in g++ clang++ ${mingw:+$mingw-g++}; do
  "$cxx" -std=c++20 "${strict[@]}" -I "$first" -c "$here/check.cpp" -o "check-$cxx.o"
done
# The C++17 views without the span: compiled only.
g++ -std=c++17 "${strict[@]}" -fsyntax-only -I "$first" "$here/check.cpp"

for form in "$@"; do
  [ "$form" = "$first" ] || convert "$form" "$form"
  for pair in gcc:g++ clang:clang++; do
    cc=${pair%:*} cxx=${pair#*:}
    objects=$(compile_output "$form" "$form" "$cc" -std=c11)
    # shellcheck disable=SC2086  # a list of paths without spaces
    "$cc" "check-$cc.o" $objects -o "$form/check-$cc"
    # shellcheck disable=SC2086
    "$cxx" "check-$cxx.o" $objects -o "$form/check-$cxx"
    "$form/check-$cc" manifest tree
    "$form/check-$cxx" manifest tree
  done
  # The C source also compiles as C++ (the string form's thanks to --nul), where the header gives
  # the arrays and the index their external linkage.
  objects=$(compile_output "$form" "$form" g++ -std=c++17 -x c++)
  # shellcheck disable=SC2086
  g++ check-g++.o $objects -o "$form/check-cxx"
  "$form/check-cxx" manifest tree
  if [ -n "$mingw" ]; then
    # For Windows the object form writes COFF, with its index source beside it.
    dir=$form
    if [ "$form" = object ]; then
      dir=object-w64
      convert object "$dir" --target $mingw
    fi
    objects=$(compile_output "$form" "$dir" $mingw-gcc -std=c11)
    # shellcheck disable=SC2086
    $mingw-gcc "check-$mingw-gcc.o" $objects -o "$dir/check.exe"
    # shellcheck disable=SC2086
    $mingw-g++ "check-$mingw-g++.o" $objects -o "$dir/check-cxx.exe"
  fi
  # The depfile names every file and folder.
  sed 's/ /\\ /g; s|^|  tree/|; s/$/ \\/' manifest > expected
  missing=$(grep -vxFf "$form/tree.d" expected || true)
  [ -z "$missing" ] || { echo "$form: depfile lacks: $missing" >&2; exit 1; }
  grep -qxF '  tree/top3/mid\ 2 \' "$form/tree.d" ||
    { echo "$form: depfile lacks a folder" >&2; exit 1; }
done
echo "index_test: passed"
