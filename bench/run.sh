#!/usr/bin/env bash
# Speed and memory of quorvel against xxd -i and against plain writing, of its string form
# against its default form, and of its object form against xxd -i, objcopy -I binary and a copy,
# side by side in one run.
#   bench/run.sh [QUORVEL_BINARY] [RUNS]
# Needs hyperfine, xxd, GNU time and objcopy (Debian: hyperfine, xxd, time, binutils).
set -euo pipefail

runs=${2:-10}  # rounds of three runs each
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

head -c $((64 << 20)) /dev/urandom > input.bin
"$quorvel" -o reference.cpp input.bin
output_mib=$(($(stat -c %s reference.cpp) >> 20))
rm reference.cpp

# Runs the two commands side by side in short rounds (hyperfine, no shell between: -N) and prints
# the median of each one's figure and the median of the per-round ratios, so that the machine's
# drifting speed cancels out. Earlier outputs are removed before every run, untimed: both sides
# write a new file.
compare() {
  local label=$1 figure=$2 a=$3 b=$4 round
  for ((round = 0; round < runs; round++)); do
    hyperfine --style none -N --warmup 1 --runs 3 --prepare 'rm -f out.cpp plain.out' \
      --export-csv times.csv "$a" "$b" >/dev/null 2>&1
    # CSV columns: command,mean,stddev,median,user,system,min,max
    awk -F, -v figure="$figure" 'NR > 1 { v[NR - 1] = (figure == "cpu") ? $5 + $6 : $4 }
      END { print v[1], v[2], v[1] / v[2] }' times.csv
  done >rounds.txt
  # A ratio under 1 reads best as a fraction (1/78), one above as a factor (x2.0).
  printf '%-46s %8.1f ms %9.1f ms   ratio %.3f (%s)\n' "$label" \
    "$(cut -d' ' -f1 rounds.txt | median | awk '{ print $1 * 1000 }')" \
    "$(cut -d' ' -f2 rounds.txt | median | awk '{ print $1 * 1000 }')" \
    "$(cut -d' ' -f3 rounds.txt | median)" \
    "$(cut -d' ' -f3 rounds.txt | median |
      awk '{ if ($1 < 1) printf "1/%.0f", 1 / $1; else printf "x%.1f", $1 }')"
}

echo "input: 64 MiB of random bytes; 16 per line, comments on: ${output_mib} MiB of output; $runs rounds of 3 runs each"
printf '%-46s %11s %12s\n' "" "quorvel" "other"
compare "cpu time (mean), to /dev/null, vs xxd -i" cpu \
  "$quorvel -o /dev/null input.bin" "xxd -i input.bin"
compare "cpu time (mean), --form string, vs the default" cpu \
  "$quorvel --form string -o /dev/null input.bin" "$quorvel -o /dev/null input.bin"
compare "wall time (median), new file, vs writing as much" wall \
  "$quorvel -o out.cpp input.bin" "dd if=/dev/zero of=plain.out bs=1M count=$output_mib status=none"
# The object form for this machine (its header beside it, out.h), against the other ways of
# getting 64 MiB into something a linker reads.
object="$quorvel --form object -o out.o input.bin"
compare "cpu time (mean), --form object, vs xxd -i" cpu "$object" "xxd -i input.bin"
compare "cpu time (mean), --form object, vs objcopy" cpu "$object" \
  "objcopy -I binary -O elf64-x86-64 -B i386:x86-64 input.bin plain.out"
compare "wall time (median), --form object, vs cp" wall "$object" "cp input.bin plain.out"

peak() { /usr/bin/time -f '%M' -o peak.txt sh -c "$1" >/dev/null 2>&1; cat peak.txt; }
printf 'peak memory: %s KiB for 64 MiB (%s KiB --form object); %s KiB for 4.5 GiB through a pipe\n' \
  "$(peak "'$quorvel' -o /dev/null input.bin")" "$(peak "$object")" \
  "$(peak "head -c $((4608 << 20)) /dev/zero | '$quorvel' -o /dev/null /dev/stdin")"
