#!/usr/bin/env bash
# Runs a Windows program under Wine with a display: the emulator of both Windows builds.
#
#   wine-run.sh PROGRAM.exe [ARG...]   run it and exit with its exit code
#   wine-run.sh --start BUILD_DIR      open the build's Wine session (ctest fixture set-up)
#   wine-run.sh --stop BUILD_DIR       close it (ctest fixture clean-up)
#
# Each build folder has one session in BUILD_DIR/wine: a prefix, created on first use, and one
# display shared by every program that runs while the session is open. Programs of one prefix
# share one wineserver and one desktop, so they must share the display too: a second Xvfb per
# test would put windows of one desktop on different screens. Each run (and the fixture) holds
# a lease, a file in wine/users; the last one to leave ends Wine and the Xvfb it started.
#
# The display is $DISPLAY when it answers, otherwise an Xvfb on a number that Xvfb picks itself
# (-displayfd), so parallel runs never race for one. QUORVEL_WINE_TIMEOUT (seconds, default 120,
# 360 emulated; 0 for none, to use the program by hand) bounds a run; a failure of this script
# exits with 125.
# With QUORVEL_SHOT_DIR set, a program may ask for a screenshot of the display by creating
# NAME.request there; NAME.png follows, then NAME.done.
#
# The host's 64-bit Wine runs the programs, unless the build folder's CMakeCache.txt names
# QUORVEL_WINE_RUNTIME: the folder of a Wine that also runs 32-bit programs, emulated
# (scripts/setup-win32-runtime.sh).
set -uo pipefail

WINE=${QUORVEL_WINE:-/usr/lib/wine/wine64}
DEFAULT_TIMEOUT=120
readonly WINESERVER=${QUORVEL_WINESERVER:-/usr/lib/wine/wineserver}
readonly WINE_FONTS=/usr/share/wine/fonts
# Raised whenever create_prefix changes, so that older prefixes are made anew.
readonly PREFIX_VERSION=2

die() {
  echo "wine-run: $*" >&2
  exit 125
}

# The build folder of a program: the nearest folder above it that holds CMakeCache.txt.
build_dir_of() {
  local dir
  dir=$(cd "$(dirname "$1")" && pwd) || return 1
  while [[ $dir != / ]]; do
    [[ -f $dir/CMakeCache.txt ]] && { echo "$dir"; return 0; }
    dir=$(dirname "$dir")
  done
  return 1
}

display_answers() {
  [[ -n ${1:-} ]] && timeout 5 xdpyinfo -display "$1" >/dev/null 2>&1
}

pid_alive() {
  [[ -n ${1:-} ]] && kill -0 "$1" 2>/dev/null
}

# Drops leases of processes that are gone (a run killed by a ctest timeout leaves one behind).
reap_leases() {
  local lease pid
  for lease in "$STATE"/users/pid-*; do
    [[ -e $lease ]] || continue
    pid=${lease##*/pid-}
    pid_alive "$pid" || rm -f "$lease"
  done
}

# The session's display is up: the Xvfb it started still runs, or the display it borrowed answers.
session_display_alive() {
  if [[ -e $STATE/xvfb.pid ]]; then
    pid_alive "$(cat "$STATE/xvfb.pid")"
  else
    display_answers "$DISPLAY"
  fi
}

have_leases() {
  compgen -G "$STATE/users/*" >/dev/null
}

start_xvfb() {
  local fdfile=$STATE/xvfb.display pid
  rm -f "$fdfile"
  # setsid and no inherited pipes: ctest waits for every holder of a test's output to close it.
  setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$fdfile" </dev/null >"$STATE/xvfb.log" 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [[ -s $fdfile ]] && break
    pid_alive "$pid" || break
    sleep 0.1
  done
  [[ -s $fdfile ]] || { kill "$pid" 2>/dev/null; die "Xvfb did not start: $(tail -3 "$STATE/xvfb.log")"; }
  echo ":$(head -1 "$fdfile")" >"$STATE/display"
  echo "$pid" >"$STATE/xvfb.pid"
}

stop_wine_and_xvfb() {
  timeout 20 "$WINESERVER" -k >/dev/null 2>&1
  timeout 20 "$WINESERVER" -w >/dev/null 2>&1
  local pid
  pid=$(cat "$STATE/xvfb.pid" 2>/dev/null)
  if pid_alive "$pid"; then
    kill "$pid" 2>/dev/null
    for _ in $(seq 50); do pid_alive "$pid" || break; sleep 0.1; done
    pid_alive "$pid" && kill -9 "$pid" 2>/dev/null
  fi
  rm -f "$STATE/display" "$STATE/xvfb.pid" "$STATE/xvfb.display"
}

create_prefix() {
  rm -rf "$WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  echo "wine-run: creating the Wine prefix $WINEPREFIX (about 20 s, once per build folder)" >&2
  timeout 180 "$WINE" wineboot -u </dev/null >"$STATE/wineboot.log" 2>&1 ||
    die "wineboot failed, see $STATE/wineboot.log"
  # Xvfb has no window manager. Undecorated, Wine draws captions itself; unmanaged, it does not
  # wait (2 s each time) for a window manager to confirm that a window was hidden.
  local value
  for value in Decorated Managed; do
    timeout 60 "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v "$value" /t REG_SZ /d N /f \
      </dev/null >>"$STATE/wineboot.log" 2>&1 || die "could not set up the X11 driver"
  done
  timeout 60 "$WINESERVER" -w
  # This Wine does not find its own fonts; without Tahoma dialogs measure differently.
  local fonts=$WINEPREFIX/drive_c/windows/Fonts font
  mkdir -p "$fonts"
  for font in "$WINE_FONTS"/*; do
    [[ -e $font ]] && ln -sf "$font" "$fonts/"
  done
  [[ -e $fonts/tahoma.ttf ]] || die "no tahoma.ttf in $WINE_FONTS (package fonts-wine)"
  echo "$PREFIX_VERSION" >"$WINEPREFIX/.quorvel-ready"
}

# Starts the prefix's wineserver and system processes (services, explorer...) from here, with no
# test's output attached: the first program of a session would otherwise start them, they would
# keep its stdout and stderr open, and ctest would wait for them as long as the session lasts.
# The server persists until the session closes, so they are started once.
start_wine() {
  "$WINESERVER" -p </dev/null >/dev/null 2>&1
  timeout 60 "$WINE" cmd /c exit 0 </dev/null >/dev/null 2>&1
}

# Takes a lease on the session, opening it (display, prefix, Wine) when it is not open.
acquire() {
  local lease=$1 opening=
  mkdir -p "$STATE/users"
  exec {LOCK_FD}>"$STATE/lock"
  flock -w 300 "$LOCK_FD" || die "timed out waiting for $STATE/lock"
  reap_leases
  if ! have_leases; then
    # Nobody uses the session: whatever is left of an earlier one goes.
    stop_wine_and_xvfb
    if display_answers "${DISPLAY:-}"; then
      echo "$DISPLAY" >"$STATE/display"
    else
      start_xvfb
    fi
    opening=yes
  fi
  DISPLAY=$(cat "$STATE/display")
  export DISPLAY
  if ! session_display_alive; then
    # The session's display died under it (an Xvfb killed from outside): start over.
    stop_wine_and_xvfb
    start_xvfb
    DISPLAY=$(cat "$STATE/display")
    opening=yes
  fi
  if [[ $(cat "$WINEPREFIX/.quorvel-ready" 2>/dev/null) != "$PREFIX_VERSION" ]]; then
    create_prefix
    opening=yes
  fi
  [[ -n $opening ]] && start_wine
  touch "$STATE/users/$lease"
  flock -u "$LOCK_FD"
}

release() {
  local lease=$1
  flock -w 300 "$LOCK_FD" || die "timed out waiting for $STATE/lock"
  rm -f "$STATE/users/$lease"
  reap_leases
  have_leases || stop_wine_and_xvfb
  flock -u "$LOCK_FD"
}

# Serves screenshot requests (see the header) until the parent run ends.
serve_screenshots() {
  local dir=$1 request name
  while kill -0 "$$" 2>/dev/null; do
    for request in "$dir"/*.request; do
      [[ -e $request ]] || continue
      name=${request%.request}
      if ! import -display "$DISPLAY" -window root "$name.png" 2>"$name.log"; then
        echo "wine-run: screenshot $name.png failed: $(cat "$name.log")" >&2
      fi
      rm -f "$request" "$name.log"
      touch "$name.done"
    done
    sleep 0.1
  done
}

setup_env() {
  STATE=$1/wine
  local runtime
  runtime=$(sed -n 's/^QUORVEL_WINE_RUNTIME:[A-Z]*=//p' "$1/CMakeCache.txt" 2>/dev/null)
  if [[ -n $runtime ]]; then
    [[ -f $runtime/ready ]] ||
      die "no 32-bit Wine in $runtime: run scripts/setup.sh (or scripts/setup-win32-runtime.sh)"
    WINE=$runtime/wine/lib/wine/wine64
    DEFAULT_TIMEOUT=360
    # wineboot puts the 32-bit DLLs into the prefix from here.
    export WINEDLLPATH=$runtime/root/usr/lib/i386-linux-gnu/wine
  fi
  export WINEPREFIX=$STATE/prefix
  export WINEDEBUG=${WINEDEBUG:--all}
  # No Mono or Gecko installer offers, no menu entries written into the host's desktop.
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  mkdir -p "$STATE"
}

case ${1:-} in
  --start)
    [[ -d ${2:-} ]] || die "usage: wine-run.sh --start BUILD_DIR"
    setup_env "$(cd "$2" && pwd)"
    acquire session
    echo "wine-run: session open on DISPLAY=$DISPLAY, prefix $WINEPREFIX"
    exit 0
    ;;
  --stop)
    [[ -d ${2:-} ]] || die "usage: wine-run.sh --stop BUILD_DIR"
    setup_env "$(cd "$2" && pwd)"
    exec {LOCK_FD}>"$STATE/lock"
    mkdir -p "$STATE/users"
    release session
    exit 0
    ;;
  '' | -h | --help)
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac

program=$1
shift
[[ -f $program ]] || die "$program: no such file"
build=$(build_dir_of "$program") || build=$(build_dir_of "$PWD/x") ||
  die "$program: not inside a CMake build folder"
setup_env "$build"
acquire "pid-$$"
server=
trap '[[ -n $server ]] && kill "$server" 2>/dev/null; release "pid-$$"' EXIT

if [[ -n ${QUORVEL_SHOT_DIR:-} ]]; then
  mkdir -p "$QUORVEL_SHOT_DIR"
  serve_screenshots "$QUORVEL_SHOT_DIR" &
  server=$!
fi

limit=${QUORVEL_WINE_TIMEOUT:-$DEFAULT_TIMEOUT}
timeout --kill-after=10 "$limit" "$WINE" "$program" "$@"
rc=$?
[[ $rc == 124 ]] && echo "wine-run: $program timed out after $limit s" >&2
exit $rc
