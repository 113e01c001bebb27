#!/usr/bin/env bash
# The private apt sources of the emulated 32-bit Wine come from the machine's own: both formats
# read, what apt ignores ignored, and only the release's suites (plus its backports) kept.
set -euo pipefail
script=$(dirname "$0")/../../scripts/win32-runtime/debian-sources.sh
apt=$(mktemp -d)
trap 'rm -rf "$apt"' EXIT
mkdir -p "$apt/sources.list.d"

cat >"$apt/sources.list" <<'END'
# a comment
deb http://a.example/debian bookworm main contrib
deb-src http://a.example/debian bookworm main
deb [ arch=amd64 signed-by=/k/a.gpg ] http://b.example/debian bookworm-updates main # trailing
deb [signed-by=/k/b.gpg arch=amd64] https://c.example/debian-security bookworm-security main
deb http://k.example/debian trixie main
END
cat >"$apt/sources.list.d/two.sources" <<'END'
Types: deb deb-src
URIs: http://d.example/debian http://e.example/debian
Suites: bookworm bookworm-backports
Components: main
Signed-By: /k/d.gpg

# switched off
Enabled: no
Types: deb
URIs: http://f.example/debian
Suites: bookworm
Components: main

Types: deb-src
URIs: http://g.example/debian
Suites: bookworm
Components: main
END
cat >"$apt/sources.list.d/inline-key.sources" <<'END'
types: deb
uris: http://h.example/debian
suites: bookworm
components: main
signed-by:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 -----END PGP PUBLIC KEY BLOCK-----
END
echo "deb http://i.example/debian bookworm main" >"$apt/sources.list.d/off.list.disabled"

failed=0
expect() {
  local name=$1 actual=$2 expected=$3
  if [[ $actual != "$expected" ]]; then
    echo "FAILED: $name"
    diff <(echo "$expected") <(echo "$actual") || true
    failed=1
  fi
}

expect "entries" "$(APT_SOURCES_DIR=$apt bash "$script" | sort)" "$(sort <<'END'
http://a.example/debian bookworm - main contrib
http://b.example/debian bookworm-updates /k/a.gpg main
https://c.example/debian-security bookworm-security /k/b.gpg main
http://k.example/debian trixie - main
http://d.example/debian bookworm /k/d.gpg main
http://d.example/debian bookworm-backports /k/d.gpg main
http://e.example/debian bookworm /k/d.gpg main
http://e.example/debian bookworm-backports /k/d.gpg main
http://h.example/debian bookworm - main
END
)"

expect "private sources of bookworm" "$(APT_SOURCES_DIR=$apt bash "$script" bookworm)" "$(cat <<'END'
deb [arch=amd64,i386 signed-by=/k/a.gpg] http://b.example/debian bookworm-updates main
deb [arch=amd64,i386 signed-by=/k/b.gpg] https://c.example/debian-security bookworm-security main
deb [arch=amd64,i386 signed-by=/k/d.gpg] http://d.example/debian bookworm main
deb [arch=amd64,i386 signed-by=/k/d.gpg] http://d.example/debian bookworm-backports main
deb [arch=amd64,i386 signed-by=/k/d.gpg] http://e.example/debian bookworm main
deb [arch=amd64,i386 signed-by=/k/d.gpg] http://e.example/debian bookworm-backports main
deb [arch=amd64,i386] http://a.example/debian bookworm main
deb [arch=amd64,i386] http://a.example/debian bookworm-backports main
deb [arch=amd64,i386] http://h.example/debian bookworm main
deb [arch=amd64,i386] http://h.example/debian bookworm-backports main
END
)"

expect "a release the machine has no source of" "$(APT_SOURCES_DIR=$apt bash "$script" bullseye)" ""
exit $failed
