#!/bin/bash
# Embeds a generated folder of a few thousand files with -r --index in one form, and looks
# every file up from C and C++ built by gcc, clang, g++ and clang++ under -pedantic-errors
# (mingw-w64: compiled only). Usage: index_test.sh QUORVEL array|string
set -euo pipefail
quorvel=$1
form=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
python3 "$here/make_tree.py" tree manifest
strict=(-Wall -Wextra -pedantic-errors -Werror)

mkdir "$form"
# --nul keeps empty files from giving arrays of zero elements, which ISO C forbids.
"$quorvel" -r tree --index tree --root tree --form "$form" --nul --type "unsigned char" \
  --prefix res_ --no-comments --header "$form/tree.h" -o "$form/tree.c" --depfile "$form/tree.d"
for pair in gcc:g++ clang:clang++; do
  cc=${pair%:*} cxx=${pair#*:}
  "$cc" -std=c11 "${strict[@]}" -c "$form/tree.c" -o "$form/tree-$cc.o"
  "$cc" -std=c99 "${strict[@]}" -I "$form" "$here/check.c" "$form/tree-$cc.o" -o "$form/check-$cc"
  "$cxx" -std=c++20 "${strict[@]}" -I "$form" "$here/check.cpp" "$form/tree-$cc.o" \
    -o "$form/check-$cxx"
  "$form/check-$cc" manifest tree
  "$form/check-$cxx" manifest tree
done
# The C++17 views without the span, and the mingw-w64 compilers, compile only.
g++ -std=c++17 "${strict[@]}" -fsyntax-only -I "$form" "$here/check.cpp"
if command -v x86_64-w64-mingw32-g++ >/dev/null; then
  x86_64-w64-mingw32-gcc -std=c11 "${strict[@]}" -c "$form/tree.c" -o "$form/tree-w64.o"
  x86_64-w64-mingw32-g++ -std=c++20 "${strict[@]}" -I "$form" -c "$here/check.cpp" \
    -o "$form/check-w64.o"
else
  echo "index_test: x86_64-w64-mingw32-g++ missing: mingw-w64 compile skipped" >&2
fi
if [ "$form" = array ]; then
  # The array form also compiles as C++, where the header gives the arrays and the index their
  # external linkage.
  g++ -std=c++17 "${strict[@]}" -c -x c++ array/tree.c -o array/tree-cxx.o
  g++ -std=c++20 "${strict[@]}" -I array "$here/check.cpp" array/tree-cxx.o -o array/check-cxx
  array/check-cxx manifest tree
fi
# The depfile names every file and folder.
sed 's/ /\\ /g; s|^|  tree/|; s/$/ \\/' manifest > expected
missing=$(grep -vxFf "$form/tree.d" expected || true)
[ -z "$missing" ] || { echo "depfile lacks: $missing" >&2; exit 1; }
grep -qxF '  tree/top3/mid\ 2 \' $form/tree.d || { echo "depfile lacks a folder" >&2; exit 1; }
echo "index_test: passed"
