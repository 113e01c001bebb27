#!/usr/bin/env bash
# --compress against the gzip and zstd command lines on a corpus found on this machine (text of
# /usr/share/doc, manual pages unpacked, a few executables), side by side in one run: the stored
# size of every file against its raw size and against `gzip -9 -n` and `zstd -19` of the same
# file; the time of quorvel against those command lines on the same cores; the peak memory of
# a 2 GiB (sparse) input against a 64 MiB one; and the compile-and-link cost of the compressed
# folder against the uncompressed one in each form.
#   bench/compress.sh [QUORVEL_BINARY] [CORPUS_MIB]
# Needs gzip, zstd, GNU time and cc (Debian: gzip, zstd, time, gcc).
set -euo pipefail
limit_mib=${2:-24}
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
cores=$(nproc)

# The corpus: plain files of the documentation folder (compressed ones left out: the command
# lines would be measured on data neither can shrink), manual pages unpacked, executables.
mkdir -p corpus/doc corpus/man corpus/bin
budget=$((limit_mib << 20))
find /usr/share/doc -type f ! -name '*.gz' ! -name '*.xz' ! -name '*.bz2' -size -4M -print0 2>/dev/null |
  sort -z | while IFS= read -r -d '' file; do
    size=$(stat -c %s "$file")
    ((budget -= size)) || true
    ((budget > (limit_mib << 19))) || break
    cp "$file" "corpus/doc/$(echo "${file#/usr/share/doc/}" | tr '/' '_')"
  done || true  # the walk ends early once the budget is spent
find /usr/share/man/man1 -name '*.gz' -print0 | sort -z | head -z -n 400 |
  while IFS= read -r -d '' page; do zcat "$page" >"corpus/man/$(basename "$page" .gz)"; done ||
  true
for program in /usr/bin/cmake /usr/bin/python3.11 /usr/bin/x86_64-linux-gnu-ld.bfd; do
  [[ -f $program ]] && cp "$program" corpus/bin/
done
files=$(find corpus -type f | wc -l)
raw=$(du -cb --apparent-size $(find corpus -type f) | tail -n 1 | cut -f 1)
echo "corpus: $files files, $((raw >> 20)) MiB ($(du -sb corpus/doc | cut -f 1) doc, $(du -sb corpus/man | cut -f 1) man, $(du -sb corpus/bin | cut -f 1) executables); $cores cores"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
seconds() { /usr/bin/time -f %e -o time.txt "$@" >/dev/null && cat time.txt; }
# The stored lengths quorvel declares, summed from the header.
stored() { grep -o '\[[0-9]*\];' "$1" | tr -d '[];' | awk '{ s += $1 } END { print s }'; }

printf '\n%-8s %6s %12s %12s %12s %8s %10s %10s %7s\n' method level raw quorvel "command" \
  "size" "quorvel s" "command s" "time"
for row in "gzip 9 gzip -9 -n -c" "zstd 19 zstd -19 -q -c"; do
  read -r method level command <<<"$row"
  # Every file compressed (a threshold of 0 still stores as is what would grow, which the
  # command line cannot), into the object form, which copies the stored bytes as they are.
  q_time=$(seconds "$quorvel" --form object --compress "$method" --level "$level" --threshold 0 \
    -r --index corpus --root corpus --header q.h -o q.o corpus)
  q_size=$(stored q.h)
  # The command line on every file, as many at a time as there are cores.
  c_time=$(seconds sh -c "find corpus -type f -print0 | xargs -0 -P $cores -I{} sh -c '$command \"\$1\" | wc -c' _ {} > sizes.txt")
  c_size=$(awk '{ s += $1 } END { print s }' sizes.txt)
  printf '%-8s %6s %12s %12s %12s %7.3fx %10s %10s %6.2fx\n' "$method" "$level" "$raw" "$q_size" \
    "$c_size" "$(ratio "$q_size" "$c_size")" "$q_time" "$c_time" \
    "$(ratio "$q_time" "$c_time")"
done
echo "(size: quorvel's stored bytes / the command line's; time: quorvel / the command line)"

echo
echo "peak memory (maximum resident set), --compress gzip into the object form:"
for size in 64M 2G; do
  truncate -s "$size" "sparse-$size.bin"
  /usr/bin/time -f %M -o rss.txt "$quorvel" --form object --compress gzip -o big.o "sparse-$size.bin"
  printf '  %-5s input: %8s KiB\n' "$size" "$(cat rss.txt)"
  rm -f "sparse-$size.bin" big.o
done

echo
echo "compile and link, the documentation folder (cc -O0), compressed by gzip -6 and not:"
printf '%-8s %14s %14s %8s\n' form "plain s" "gzip s" ratio
for form in array string object; do
  line=""
  for compress in none gzip; do
    rm -rf build && mkdir build
    "$quorvel" --form "$form" --compress "$compress" --type "unsigned char" -r --index docs \
      --root corpus --header build/d.h -o "build/d.$([[ $form == object ]] && echo o || echo c)" \
      corpus/doc
    printf '#include "d.h"\nint main(void) { return docs_count == 0; }\n' >build/main.c
    if [[ $form == object ]]; then
      t=$(seconds cc -O0 build/main.c build/d.o build/d.index.c -o build/app)
    else
      t=$(seconds cc -O0 build/main.c build/d.c -o build/app)
    fi
    line="$line $t"
  done
  read -r plain packed <<<"$line"
  printf '%-8s %14s %14s %7.2fx\n' "$form" "$plain" "$packed" "$(ratio "$packed" "$plain")"
done
