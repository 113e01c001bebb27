#!/usr/bin/env bash
# The Debian package as a user gets it: made by CPack from this build, installed with dpkg, used
# (the program, its manual page, the example through the installed CMake package), then removed
# without a trace. Installing needs root; a machine where quorvel is already installed as a
# package is left alone.
#   deb_test.sh BUILD_DIR SOURCE_DIR        exit 77: skipped
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
[[ $(id -u) -eq 0 ]] || { echo "SKIPPED: installing a package needs root"; exit 77; }
if dpkg-query -W -f='${Status}' quorvel 2>/dev/null | grep -q installed; then
  echo "SKIPPED: a quorvel package is installed on this machine already"; exit 77
fi
work=$(mktemp -d)
cleanup() {
  dpkg -P quorvel >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/packages" >/dev/null)
package=$(ls "$work"/packages/quorvel_*.deb)
dpkg-deb --field "$package" Package Version Architecture Depends
dpkg -i "$package" >/dev/null

[[ $(command -v quorvel) == /usr/bin/quorvel ]] || fail "quorvel is not on the PATH"
quorvel --version
man -w quorvel | grep -q '/usr/share/man/man1/quorvel.1' || fail "man -w quorvel"
[[ -f /usr/share/bash-completion/completions/quorvel ]] || fail "no completion"
[[ -f /usr/share/doc/quorvel/copyright ]] || fail "no license"

cp -r "$source/examples/embed" "$work/example"
cmake -S "$work/example" -B "$work/build" -G Ninja >"$work/log" 2>&1 &&
  cmake --build "$work/build" >>"$work/log" 2>&1 || { cat "$work/log"; fail "example build"; }
"$work/build/check_c" && "$work/build/check_cxx"

dpkg -P quorvel >/dev/null
[[ ! -e /usr/bin/quorvel && ! -e /usr/lib/cmake/quorvel && -z $(ls /usr/share/man/man1/quorvel.1* 2>/dev/null) ]] ||
  fail "files left behind after removal"
echo "Debian package: all passed"
