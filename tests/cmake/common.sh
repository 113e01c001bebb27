# Sourced by the consumer tests: BUILD_DIR SOURCE_DIR as $1 $2, a scratch folder removed on
# exit, quorvel installed in a prefix of its own there, and a false quorvel first on the PATH
# that must never run.
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
here=$source/tests/cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
mkdir "$work/false-bin"
printf '#!/bin/sh\necho "quorvel 0.9"\n' >"$work/false-bin/quorvel"
chmod +x "$work/false-bin/quorvel"
export PATH="$work/false-bin:$PATH"

# A toolchain file as most are written: packages only inside the target's root.
toolchain() {
  command -v "$1-w64-mingw32-gcc-posix" >/dev/null ||
    { echo "SKIPPED: no $1-w64-mingw32-gcc-posix (scripts/setup.sh installs it)" >&2; exit 77; }
  printf 'include("%s/cmake/mingw-%s.cmake")\nset(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)\n' \
    "$source" "$1" >"$work/toolchain-$1.cmake"
  echo "$work/toolchain-$1.cmake"
}
