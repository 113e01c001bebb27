#!/usr/bin/env bash
# The Debian package as CPack makes it from this build, checked as Debian checks packages
# (lintian, pedantic, every tag reported fails: errors, warnings, and the hardening and section
# notes), its control fields, then unpacked into a throwaway root, never installed on this
# machine: the program, its compressed manual page with the version in its footer, and the
# example built against the CMake package from that root.
#   deb_test.sh BUILD_DIR SOURCE_DIR VERSION        exit 77: lintian is missing (all else passed)
set -euo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
version=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/packages" >/dev/null)
package=$(ls "$work"/packages/quorvel_*.deb)
dpkg-deb --field "$package"
[[ $(dpkg-deb --field "$package" Multi-Arch) == foreign ]] || fail "Multi-Arch is not foreign"
[[ $(dpkg-deb --field "$package" Maintainer) =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] ||
  fail "Maintainer is not a name and <address>"

root=$work/root
dpkg-deb -x "$package" "$root"
[[ $("$root/usr/bin/quorvel" --version) == "quorvel $version" ]] || fail "quorvel --version"
page=$root/usr/share/man/man1/quorvel.1.gz
[[ -f $page && ! -e ${page%.gz} ]] || fail "the manual page is not shipped compressed"
zcat "$page" | grep -q "^\.TH QUORVEL 1 \"[^\"]*\" \"quorvel $version\"" ||
  fail "the manual page's footer lacks the version: $(zcat "$page" | grep '^\.TH')"
[[ -f $root/usr/share/bash-completion/completions/quorvel ]] || fail "no completion"
[[ -f $root/usr/share/doc/quorvel/copyright ]] || fail "no license"
# The README links to its topics by relative paths, which must hold where it is installed.
for page in $(grep -o '](docs/[^)#]*' "$source/README.md" | cut -c3-); do
  [[ -f $root/usr/share/doc/quorvel/$page ]] || fail "the README links to $page, not installed"
done

cp -r "$source/examples/embed" "$work/example"
cmake -S "$work/example" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$root/usr" \
  >"$work/log" 2>&1 && cmake --build "$work/build" >>"$work/log" 2>&1 ||
  { cat "$work/log"; fail "example build"; }
grep -q "Embedding" "$work/log" || fail "nothing embedded"
"$work/build/check_c" && "$work/build/check_cxx"

command -v lintian >/dev/null || { echo "SKIPPED: lintian is missing (scripts/setup.sh installs it)"; exit 77; }
tags=$(lintian --pedantic --display-info --display-experimental "$package" 2>&1 | grep -v '^running with root' || true)
[[ -z $tags ]] || { echo "$tags" >&2; fail "lintian reports the tags above"; }
echo "Debian package: all passed, lintian reports nothing"
