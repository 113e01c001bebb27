#!/usr/bin/env bash
# The Windows zip as CPack makes it from this build: both programs and the two texts.
#   zip_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G ZIP -B "$work" >/dev/null)
archive=$(ls "$work"/quorvel-*.zip)
listing=$(cd "$work" && cmake -E tar tf "$archive" | sed 's|^[^/]*/||' | sort)
echo "$(basename "$archive"):"
echo "$listing"
expected=$(printf '%s\n' LICENSE QUORVEL.exe README.md quorvel.exe | sort)
[[ $listing == "$expected" ]] || { echo "FAIL: expected $expected" >&2; exit 1; }
