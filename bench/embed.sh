#!/usr/bin/env bash
# The whole cost of embedding 64 MiB of random bytes (MIB=N for another size) into a small
# program, route by route, side by side in one run: the data's step (the tool, and compiling its
# C source if it writes any) and the program's (compiling it and linking the data in; the
# program writes the bytes back, checked against the input, untimed). Prints CPU time (user +
# system) of the whole route and of the data's step, peak memory (the largest process), and
# each as a ratio to copying the file.
#   bench/embed.sh [QUORVEL_BINARY] [REPEATS]
# REPEATS (default 5) runs of each quick route (a copy, objects, assembly) are timed together, as
# the clock counts in hundredths of a second; the routes through C source run once.
# CLANG (default clang-19 where it is installed, else clang) is the compiler tried for C23's
# #embed; when it cannot, that is told.
# Needs gcc, clang, xxd, binutils and GNU time (Debian: gcc, clang, xxd, binutils, time; clang-19
# for #embed).
set -euo pipefail

repeats=${2:-5}
clang_embed=${CLANG:-$(command -v clang-19 || echo clang)}
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"

mib=${MIB:-64}
head -c $((mib << 20)) /dev/urandom >input.bin

# The program, given how it declares the data and how it reaches the bytes and their length.
program() {
  printf '#include <stdio.h>\n#include <stddef.h>\n%s\n' "$1"
  printf 'int main(void) { return fwrite(%s, 1, %s, stdout) != %s; }\n' "$2" "$3" "$3"
}
program '#include "data.h"' input_bin input_bin_size >quorvel.c
program 'extern const char input_bin[], input_bin_end[];' input_bin \
  '(size_t)(input_bin_end - input_bin)' >incbin.c
program 'extern const char _binary_input_bin_start[], _binary_input_bin_end[];' \
  _binary_input_bin_start '(size_t)(_binary_input_bin_end - _binary_input_bin_start)' >objcopy.c
program 'extern unsigned char input_bin[]; extern unsigned int input_bin_len;' input_bin \
  input_bin_len >xxd.c
program 'extern const unsigned char input_bin[]; extern const size_t input_bin_size;' input_bin \
  input_bin_size >embed.c
printf '\t.section .rodata\n\t.globl input_bin, input_bin_end\ninput_bin:\n\t.incbin "input.bin"\ninput_bin_end:\n' \
  >incbin.s
printf '#include <stddef.h>\nconst unsigned char input_bin[] = {\n#embed "input.bin"\n};\n%s\n' \
  'const size_t input_bin_size = sizeof input_bin;' >embed_data.c

# Each route: label, runs, the data's step (the tool, and the compiler where it writes C), which
# leaves data.o, and the program's (compiling it, linking data.o), through $compiler.
compiler=gcc
route() { routes+=("$1|$2|$3|$compiler -O0 -c $4 -o main.o && $compiler main.o data.o -o prog"); }
routes=("copying the file|$repeats|cp input.bin copy.bin|")
route "quorvel --form object" "$repeats" \
  "'$quorvel' --form object --size -o data.o input.bin" quorvel.c
route "objcopy -I binary" "$repeats" \
  "objcopy -I binary -O elf64-x86-64 -B i386:x86-64 input.bin data.o" objcopy.c
route ".incbin (as)" "$repeats" "as incbin.s -o data.o" incbin.c
route "quorvel --form string, gcc" 1 \
  "'$quorvel' --form string --size --header data.h -o data.c input.bin && gcc -O0 -c data.c" \
  quorvel.c
route "quorvel (array), gcc" 1 \
  "'$quorvel' --size --header data.h -o data.c input.bin && gcc -O0 -c data.c" quorvel.c
route "xxd -i, gcc" 1 "xxd -i input.bin >data.c && gcc -O0 -w -c data.c" xxd.c
compiler=clang
route "quorvel --form string, clang" 1 \
  "'$quorvel' --form string --size --header data.h -o data.c input.bin && clang -O0 -c data.c" \
  quorvel.c
if echo 'const char c[] = {
#embed "input.bin" limit(1)
};' | "$clang_embed" -std=c23 -fsyntax-only -x c - 2>/dev/null; then
  compiler=$clang_embed
  route "#embed, $clang_embed" 1 "$clang_embed -std=c23 -O0 -c embed_data.c -o data.o" embed.c
else
  skipped="#embed: skipped, $clang_embed ($("$clang_embed" --version 2>/dev/null | head -1 ||
    echo 'not installed')) does not take it"
fi

# Runs a step $2 times: "cpu_seconds_per_run peak_kib", or "0 0" for no step.
measure() {
  [[ -n $1 ]] || { echo 0 0; return; }
  /usr/bin/time -f '%U %S %M' -o time.txt sh -c "for i in \$(seq $2); do $1 || exit; done" \
    2>errors.txt || { echo "failed: $1: $(cat errors.txt)" >&2; exit 1; }
  awk -v n="$2" '{ print ($1 + $2) / n, $3 }' time.txt
}

# Two figures for each: the whole route, then the data's step alone.
printf 'input: %s MiB of random bytes; ratios to copying the file\n%-30s %15s %17s %17s %17s\n' \
  "$mib" "" "cpu (s)" "peak (MiB)" "cpu ratio" "memory ratio"
printf '%-30s %7s %7s %8s %8s %8s %8s %8s %8s\n' route whole data whole data whole data whole data
for route in "${routes[@]}"; do
  IFS='|' read -r label runs data link <<<"$route"
  rm -f data.o data.c data.h copy.bin prog
  data_step=$(measure "$data" "$runs")
  link_step=$(measure "$link" "$runs")
  read -r data_cpu data_peak <<<"$data_step"
  read -r link_cpu link_peak <<<"$link_step"
  if [[ -z ${copy_cpu:-} ]]; then
    # Never below the clock's step, so that the ratios stay finite.
    copy_cpu=$(awk -v c="$data_cpu" -v n="$runs" 'BEGIN { print (c > 0.01 / n) ? c : 0.01 / n }')
    copy_peak=$data_peak
  elif ! ./prog | cmp -s - input.bin; then
    echo "$label: the program did not give back the input" >&2
    exit 1
  fi
  awk -v l="$label" -v d="$data_cpu" -v k="$link_cpu" -v cc="$copy_cpu" -v cp="$copy_peak" \
    -v p="$((data_peak > link_peak ? data_peak : link_peak))" -v dp="$data_peak" 'BEGIN {
      printf "%-30s %7.3f %7.3f %8.1f %8.1f %7.1fx %7.1fx %7.1fx %7.1fx\n", l, d + k, d,
        p / 1024, dp / 1024, (d + k) / cc, d / cc, p / cp, dp / cp }'
done
[[ -z ${skipped:-} ]] || echo "$skipped"
