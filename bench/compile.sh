#!/usr/bin/env bash
# What the generated file costs the compiler: CPU time and peak memory of gcc -c and clang -c at
# -O0 on one 8 MiB random input as quorvel's default form, as its string form, and as xxd -i's
# output, side by side in one run. Prints each median and the ratios to xxd -i's.
#   bench/compile.sh [QUORVEL_BINARY] [RUNS]
# Needs gcc, clang, xxd and GNU time (Debian: gcc, clang, xxd, time).
set -euo pipefail

runs=${2:-3}
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

head -c $((8 << 20)) /dev/urandom > input.bin
"$quorvel" -o array.c input.bin
"$quorvel" -o string.c --form string input.bin
xxd -i input.bin > xxd.c

# One compile: "cpu_seconds peak_kib".
measure() {
  /usr/bin/time -f '%U %S %M' -o time.txt "$1" -O0 -w -c "$2" -o out.o
  awk '{ print $1 + $2, $3 }' time.txt
}

printf 'input: 8 MiB of random bytes; %s rounds; sources: default %s MiB, string %s MiB, xxd -i %s MiB\n' \
  "$runs" "$(($(stat -c %s array.c) >> 20))" "$(($(stat -c %s string.c) >> 20))" \
  "$(($(stat -c %s xxd.c) >> 20))"
printf '%-8s %-16s %10s %12s %12s %12s\n' compiler form "cpu (s)" "peak (MiB)" "cpu ratio" "memory ratio"
for compiler in gcc clang; do
  # The three forms in turn within each round, so that the machine's drift touches all alike.
  for ((round = 0; round < runs; round++)); do
    for form in xxd array string; do
      echo "$form $(measure "$compiler" "$form.c")"
    done
  done >rounds.txt
  for form in xxd array string; do
    cpu=$(awk -v f="$form" '$1 == f { print $2 }' rounds.txt | median)
    peak=$(awk -v f="$form" '$1 == f { print $3 }' rounds.txt | median)
    echo "$form $cpu $peak"
  done >medians.txt
  read -r _ xxd_cpu xxd_peak < <(grep '^xxd ' medians.txt)
  while read -r form cpu peak; do
    label=$form
    [ "$form" = xxd ] && label="xxd -i"
    [ "$form" = array ] && label="quorvel default"
    [ "$form" = string ] && label="--form string"
    awk -v c="$compiler" -v l="$label" -v cpu="$cpu" -v peak="$peak" -v xc="$xxd_cpu" -v xp="$xxd_peak" \
      'BEGIN { printf "%-8s %-16s %10.2f %12.0f %6.3f (1/%.0f) %6.3f (1/%.0f)\n", c, l, cpu, peak / 1024,
               cpu / xc, xc / cpu, peak / xp, xp / peak }'
  done < medians.txt
done
