#!/usr/bin/env bash
# Speed and memory of quorvel against xxd -i and against plain writing, side by side in one run.
#   bench/run.sh [QUORVEL_BINARY] [RUNS]
# Needs xxd and GNU time (Debian: xxd, time). Prints medians and the median of pairwise ratios.
set -euo pipefail

quorvel=$(realpath "${1:-build/linux/cli/quorvel}")
runs=${2:-5}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

head -c $((64 << 20)) /dev/urandom > input.bin
"$quorvel" -o reference.cpp input.bin
output_bytes=$(stat -c %s reference.cpp)

# One run of a shell command line: prints "user+sys wall peakKiB".
measure() {
  /usr/bin/time -f '%U %S %e %M' -o time.txt sh -c "$1" >/dev/null 2>&1
  awk '{ printf "%.3f %.3f %d\n", $1 + $2, $3, $4 }' time.txt
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# Runs A and B in turn, RUNS times, after one warm-up each; prints both medians and the median
# of the ratios A/B pair by pair (so drifting machine speed cancels out).
# Field: 1 = cpu seconds, 2 = wall seconds.
compare() {
  local label=$1 field=$2 a=$3 b=$4 ratios=() as=() bs=()
  measure "$a" >/dev/null
  measure "$b" >/dev/null
  for ((i = 0; i < runs; i++)); do
    local ta tb
    ta=$(measure "$a" | cut -d' ' -f"$field")
    tb=$(measure "$b" | cut -d' ' -f"$field")
    as+=("$ta")
    bs+=("$tb")
    ratios+=("$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.4f", (y > 0 ? x / y : 0) }')")
  done
  printf '%-44s %8.3f s %8.3f s   ratio %.4f (1/%.0f)\n' "$label" \
    "$(printf '%s\n' "${as[@]}" | median)" "$(printf '%s\n' "${bs[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median)" \
    "$(printf '%s\n' "${ratios[@]}" | median | awk '{ print ($1 > 0 ? 1 / $1 : 0) }')"
}

echo "input: 64 MiB of random bytes; 16 per line, comments on; output $((output_bytes >> 20)) MiB; $runs runs each"
printf '%-44s %10s %10s\n' "" "quorvel" "other"
compare "cpu time, to /dev/null, vs xxd -i" 1 \
  "'$quorvel' -o /dev/null input.bin" "xxd -i input.bin > /dev/null"
compare "wall time, real file, vs writing its bytes" 2 \
  "'$quorvel' -o out.cpp input.bin" "dd if=/dev/zero of=plain.out bs=1M count=$((output_bytes >> 20)) status=none"

peak_small=$(measure "'$quorvel' -o /dev/null input.bin" | cut -d' ' -f3)
peak_huge=$(measure "head -c $((4608 << 20)) /dev/zero | '$quorvel' -o /dev/null /dev/stdin" | cut -d' ' -f3)
printf 'peak memory: %s KiB for 64 MiB, %s KiB for 4.5 GiB through a pipe\n' "$peak_small" "$peak_huge"
