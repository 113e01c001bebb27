#!/usr/bin/env bash
# Sets up and builds QUORVEL, converts a sample with the quorvel command line and shows the
# result, then opens the Windows program's window under Wine.
#   With a display ($DISPLAY answers): the window opens there; drop files on its list from your
#   file manager, press Convert; closing the window ends this script.
#   Without one: the window opens on a virtual display (Xvfb), a screenshot is saved to
#   build/win64/QUORVEL-window.png, and the program is closed again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)
for preset in linux win64; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" --target "$([[ $preset == linux ]] && echo quorvel || echo quorvel_gui)"
done

sample=build/sample
mkdir -p "$sample"
printf 'QUORVEL\x00\x01\x02\xfe\xff\tbinary -> C\n' > "$sample/greeting.bin"
build/linux/cli/quorvel -n 8 -o "$sample/hex.cpp" "$sample/greeting.bin"
echo "--- quorvel -n 8 -o $sample/hex.cpp $sample/greeting.bin"
cat "$sample/hex.cpp"
echo "---"

exe=build/win64/QUORVEL.exe
if [[ -n ${DISPLAY:-} ]] && xdpyinfo >/dev/null 2>&1; then
  echo "Opening $exe on $DISPLAY (close the window to finish)."
  QUORVEL_WINE_TIMEOUT=0 exec bash tests/wine/wine-run.sh "$exe"
fi

echo "No display here (DISPLAY is unset or does not answer): opening the window on a virtual"
echo "display instead, saving a screenshot and closing it again."
displayfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$displayfile" >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$displayfile"' EXIT
for _ in $(seq 50); do [[ -s $displayfile ]] && break; sleep 0.1; done
export DISPLAY=:$(head -1 "$displayfile")
bash tests/wine/wine-run.sh "$exe" &
program=$!
shot=build/win64/QUORVEL-window.png
for _ in $(seq 120); do
  sleep 1
  xwininfo -root -tree 2>/dev/null | grep -q '"QUORVEL Converter"' && break
done
sleep 1
# The window where the system put it (centred): its own rectangle, caption included.
geometry=$(xwininfo -name "QUORVEL Converter" 2>/dev/null | awk '
  /Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
  /Width:/ {w=$NF} /Height:/ {h=$NF} END {if (w) printf "%dx%d+%d+%d", w, h, x, y}')
import -window root ${geometry:+-crop "$geometry"} "$shot"
echo "Screenshot of the window: $shot"
WINEPREFIX=$PWD/build/win64/wine/prefix /usr/lib/wine/wineserver -k 2>/dev/null || true
wait "$program" 2>/dev/null || true
