#!/usr/bin/env bash
# examples/web built against quorvel installed in a scratch prefix, its server started on a free
# port of 127.0.0.1 and asked by curl (and, where curl would tidy the request or the answer, by
# bash's own /dev/tcp): each file with its content type, a quoted entity tag that a second
# request sends back for a 304, gzip only to a client that accepts it, the bytes of the files
# themselves, index.html for a path ending in '/', 404 for what is absent or left out, HEAD
# without a body, requests too long or of other methods refused, and a server that ends by itself.
#   web_example_test.sh BUILD_DIR SOURCE_DIR
source "$(dirname "$0")/../cmake/common.sh"
command -v curl >/dev/null ||
  { echo "SKIPPED: no curl (scripts/setup.sh installs it)" >&2; exit 77; }

# Every server this test starts runs under timeout, and is ended with the test whatever happens.
servers=()
stop_servers() {
  local pid
  for pid in "${servers[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap 'stop_servers; rm -rf "$work"' EXIT

site=$source/examples/web/site
# With SOURCE_DATE_EPOCH, every entry's Last-Modified is that instant as an IMF-fixdate.
export SOURCE_DATE_EPOCH=1700000000
last_modified="Tue, 14 Nov 2023 22:13:20 GMT"
cmake -S "$source/examples/web" -B "$work/build" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
  >"$work/log" 2>&1 || { cat "$work/log"; fail "configure"; }
cmake --build "$work/build" >"$work/log" 2>&1 || { cat "$work/log"; fail "build"; }
serve=$work/build/serve_web

# start NAME OPTIONS...: starts the server, bounded in time, and waits for the address it
# prints; sets url, port and pid.
start() {
  local name=$1
  shift
  timeout 300 "$serve" --port 0 "$@" >"$work/$name.out" 2>"$work/$name.err" &
  pid=$!
  servers+=("$pid")
  for _ in $(seq 300); do
    url=$(head -n 1 "$work/$name.out")
    if [[ $url =~ ^http://127\.0\.0\.1:([0-9]+)/$ ]]; then
      port=${BASH_REMATCH[1]}
      return
    fi
    kill -0 "$pid" 2>/dev/null || { cat "$work/$name.err"; fail "$name: the server ended at once"; }
    sleep 0.1
  done
  fail "$name: the server printed no address"
}

# curl as it comes: no ~/.curlrc (-q), and no proxy of the environment between it and the server.
ask() { curl -q --noproxy '*' "$@"; }
# get PATH CURL-OPTIONS...: the answer's fields in $work/head (without CRs), its body in
# $work/body.
get() {
  ask -sS --max-time 20 -D "$work/head.crlf" -o "$work/body" "${@:2}" "$url${1#/}" ||
    fail "curl $1 ${*:2}"
  tr -d '\r' <"$work/head.crlf" >"$work/head"
}
# raw REQUEST: REQUEST (a printf format) sent as it is; the whole answer in $work/raw and its
# fields in $work/head.
raw() {
  timeout 20 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1" && printf "$2" >&3 && cat <&3' _ \
    "$port" "$1" >"$work/raw" || fail "raw request $1"
  sed -n '/^\r\?$/q;p' "$work/raw" | tr -d '\r' >"$work/head"
}
# ends NAME: the server ends by itself, with status 0, within 30 seconds.
ends() {
  local others=() other
  for _ in $(seq 300); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid" || fail "$1: exit status $?"
      for other in "${servers[@]}"; do [ "$other" = "$pid" ] || others+=("$other"); done
      servers=("${others[@]}")
      return
    fi
    sleep 0.1
  done
  fail "$1: still running"
}
status() { head -n 1 "$work/head" | cut -d ' ' -f 2; }
field() { sed -n "s/^$1: //Ip" "$work/head"; }
# The answer holds no body: its last bytes are the empty line that ends the fields.
no_body() { [ "$(tail -c 4 "$work/raw" | od -An -tx1 | tr -d ' \n')" = 0d0a0d0a ]; }
size() { stat -c %s "$1"; }

# Arguments it cannot take: a usage message and status 2, before it listens anywhere.
for arguments in "--port 65536" "--port -1" "--port 8x" "--idle 0" "--requests 0" "--requests" \
  "--verbose"; do
  code=0
  # shellcheck disable=SC2086 # each row is split into its words
  timeout 20 "$serve" $arguments >"$work/usage.out" 2>"$work/usage.err" || code=$?
  [ "$code" = 2 ] && grep -q "^usage: " "$work/usage.err" && [ ! -s "$work/usage.out" ] ||
    fail "serve_web $arguments: status $code"
done

start main --idle 60

# The loopback address only: the same port on another address of the loopback is refused.
! ask -sS --max-time 10 -o /dev/null "http://127.0.0.2:$port/" 2>/dev/null ||
  fail "the server answers on 127.0.0.2"

# Each file, as a path asks for it: the file, its content type, and whether it has a gzip
# variant (the text does, shrinking by far more than the threshold; a PNG is already deflated).
while IFS='|' read -r path file type variant; do
  # Without Accept-Encoding: the file as it is, never gzip.
  get "$path"
  [ "$(status)" = 200 ] || fail "$path: status $(status)"
  cmp -s "$work/body" "$site/$file" || fail "$path: other bytes than $file"
  [ "$(field Content-Type)" = "$type" ] || fail "$path: Content-Type '$(field Content-Type)'"
  [ "$(field Content-Length)" = "$(size "$site/$file")" ] || fail "$path: Content-Length"
  [ -z "$(field Content-Encoding)" ] || fail "$path: Content-Encoding without Accept-Encoding"
  [ "$(field Last-Modified)" = "$last_modified" ] || fail "$path: Last-Modified"
  etag=$(field ETag)
  [[ $etag =~ ^\"[0-9a-fA-F]{32}\"$ ]] || fail "$path: ETag '$etag' is not a quoted tag"
  if [ "$variant" = gzip ]; then
    [ "$(field Vary)" = Accept-Encoding ] || fail "$path: Vary '$(field Vary)'"
  else
    [ -z "$(field Vary)" ] || fail "$path: Vary without a gzip variant"
  fi

  # The same entity tag sent back: 304, no body and no Content-Length of one.
  raw "GET $path HTTP/1.1\r\nHost: t\r\nIf-None-Match: $etag\r\n\r\n"
  [ "$(status)" = 304 ] || fail "$path: If-None-Match $etag gives $(status)"
  no_body || fail "$path: 304 with a body"
  [ -z "$(field Content-Length)" ] || fail "$path: 304 with Content-Length"
  [ "$(field ETag)" = "$etag" ] || fail "$path: 304 with ETag '$(field ETag)'"

  # HEAD: the fields of GET, no body.
  raw "HEAD $path HTTP/1.1\r\nHost: t\r\n\r\n"
  [ "$(status)" = 200 ] || fail "HEAD $path: status $(status)"
  no_body || fail "HEAD $path: a body"
  [ "$(field Content-Length)" = "$(size "$site/$file")" ] || fail "HEAD $path: Content-Length"
  [ "$(field ETag)" = "$etag" ] || fail "HEAD $path: ETag"

  # With Accept-Encoding: gzip, as it is sent (curl decodes nothing here).
  get "$path" -H "Accept-Encoding: gzip"
  [ "$(field Content-Length)" = "$(size "$work/body")" ] || fail "$path gzip: Content-Length"
  if [ "$variant" = gzip ]; then
    [ "$(field Content-Encoding)" = gzip ] || fail "$path: no gzip when accepted"
    gzip -dc "$work/body" | cmp -s - "$site/$file" || fail "$path: gzip -dc gives other bytes"
    gzip_etag=$(field ETag)
    [[ $gzip_etag =~ ^\"[0-9a-fA-F]{32}\"$ ]] || fail "$path: gzip ETag '$gzip_etag'"
    # Two representations, two strong tags; each gives 304 only for its own.
    [ "$gzip_etag" != "$etag" ] || fail "$path: the gzip variant has the file's ETag"
    get "$path" -H "Accept-Encoding: gzip" -H "If-None-Match: $gzip_etag"
    [ "$(status)" = 304 ] || fail "$path: If-None-Match of the gzip variant gives $(status)"
    get "$path" -H "If-None-Match: $gzip_etag"
    [ "$(status)" = 200 ] || fail "$path: the gzip tag gives $(status) for the file itself"
  else
    [ -z "$(field Content-Encoding)" ] || fail "$path: gzip of a file without a variant"
    cmp -s "$work/body" "$site/$file" || fail "$path: other bytes under Accept-Encoding: gzip"
  fi

  # What a browser gets: curl --compressed asks for every coding it reads and decodes it.
  get "$path" --compressed
  cmp -s "$work/body" "$site/$file" || fail "$path --compressed: other bytes than $file"
done <<'EOF'
/|index.html|text/html; charset=utf-8|gzip
/index.html|index.html|text/html; charset=utf-8|gzip
/style.css|style.css|text/css; charset=utf-8|gzip
/app.js|app.js|text/javascript; charset=utf-8|gzip
/logo.png|logo.png|image/png|none
/sub/|sub/index.html|text/html; charset=utf-8|gzip
/sub/index.html|sub/index.html|text/html; charset=utf-8|gzip
EOF

# Absent, left out by EXCLUDE, or a folder without its slash: 404, for GET and HEAD.
for path in /missing.html /app.js.map /sub /sub/missing/ /logo.png/; do
  get "$path"
  [ "$(status)" = 404 ] || fail "$path: status $(status), not 404"
  raw "HEAD $path HTTP/1.1\r\nHost: t\r\n\r\n"
  [ "$(status)" = 404 ] || fail "HEAD $path: status $(status), not 404"
  no_body || fail "HEAD $path: a body"
done

# Field names in any case, and a field sent on two lines read as one list (either line may
# be the one that accepts gzip).
while IFS='|' read -r fields expected; do
  raw "GET /style.css HTTP/1.1\r\n${fields}Host: t\r\n\r\n"
  [ "$(field Content-Encoding)" = "$expected" ] ||
    fail "$fields: Content-Encoding '$(field Content-Encoding)', not '$expected'"
done <<'EOF'
accept-encoding: gzip\r\n|gzip
ACCEPT-ENCODING: GZIP\r\n|gzip
Accept-Encoding: br\r\nAccept-Encoding: gzip\r\n|gzip
Accept-Encoding: gzip\r\nAccept-Encoding: br\r\n|gzip
Accept-Encoding: gzip;q=0\r\n|
EOF
get /style.css
etag=$(field ETag)
raw "GET /style.css HTTP/1.1\r\nHost: t\r\nif-none-match: $etag\r\n\r\n"
[ "$(status)" = 304 ] || fail "if-none-match in lower case gives $(status)"
raw "GET /style.css HTTP/1.1\r\nHost: t\r\nIf-None-Match: \"x\"\r\nIf-None-Match: $etag\r\n\r\n"
[ "$(status)" = 304 ] || fail "If-None-Match on two lines gives $(status)"

# Requests the server refuses, with a short answer of its own: (request, status).
long=$(head -c 9000 /dev/zero | tr '\0' a)
while IFS='|' read -r request expected; do
  raw "${request//LONG/$long}"
  [ "$(status)" = "$expected" ] || fail "'${request:0:60}': status $(status), not $expected"
done <<'EOF'
POST / HTTP/1.1\r\nHost: t\r\nContent-Length: 0\r\n\r\n|405
DELETE /index.html HTTP/1.1\r\nHost: t\r\n\r\n|405
OPTIONS * HTTP/1.1\r\nHost: t\r\n\r\n|405
GET /LONG HTTP/1.1\r\nHost: t\r\n\r\n|414
GET / HTTP/1.1\r\nHost: t\r\nX-Filler: LONG\r\n\r\n|431
GET / HTTP/1.1\r\n\r\n|400
GET / HTTP/1.1\r\nHost: t\r\nHost: u\r\n\r\n|400
GET / HTTP/1.1\r\nHost : t\r\n\r\n|400
GET / HTTP/1.1\r\nHost: t\r\n folded\r\n\r\n|400
GET index.html HTTP/1.1\r\nHost: t\r\n\r\n|400
GET / HTTP/2.0\r\nHost: t\r\n\r\n|505
GET /\r\n\r\n|400
EOF
raw "POST / HTTP/1.1\r\nHost: t\r\n\r\n"
[[ $(field Allow) =~ GET && $(field Allow) =~ HEAD ]] || fail "405 with Allow '$(field Allow)'"
# HTTP/1.0 names no Host, and a proxy's request names the whole address: both are served.
raw "GET / HTTP/1.0\r\n\r\n"
[ "$(status)" = 200 ] || fail "HTTP/1.0 without Host: status $(status)"
raw "GET http://127.0.0.1:$port/sub/ HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
[ "$(status)" = 200 ] && tail -c "$(size "$site/sub/index.html")" "$work/raw" |
  cmp -s - "$site/sub/index.html" || fail "an absolute address: not sub/index.html"

# Still serving after all that.
get /app.js
cmp -s "$work/body" "$site/app.js" || fail "the server no longer serves app.js"

# It ends by itself: after --requests N requests, after --idle seconds without a connection,
# and a client that sends nothing holds it a few seconds at most (408), whatever the time
# bounds of this test.
start requests --requests 2 --idle 60
get /
get /style.css
ends "--requests 2"

start idle --idle 1
ends "--idle 1"

start silent --requests 1 --idle 60
raw ""
[ "$(status)" = 408 ] || fail "a client that sends nothing: status $(status), not 408"
ends "a silent client and --requests 1"

echo "web example: all passed"
