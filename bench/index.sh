#!/usr/bin/env bash
# The index of a folder of 10,000 files: the time of one NAME_find call (binary search) against a
# linear scan of the same table, and what the index adds to the compiler's work against what the
# data itself costs (gcc -c -O2, user+system CPU time, the median of RUNS), and what the object
# form's index source costs, its data needing no compiler. Prints the ratios.
#   bench/index.sh [QUORVEL_BINARY] [RUNS]
# Needs gcc, python3 and GNU time (Debian: gcc, python3, time).
set -euo pipefail

quorvel=$(realpath "${1:-build/linux/cli/quorvel}")
runs=${2:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# 10,000 files of 64 bytes in 100 folders, with paths sharing a long prefix.
python3 - <<'PY'
import os
for d in range(100):
    folder = f"tree/assets/textures/folder_{d:02}"
    os.makedirs(folder)
    for f in range(100):
        with open(f"{folder}/file_{f:02}.bin", "wb") as out:
            out.write(os.urandom(64))
PY
"$quorvel" -r tree --root tree --index tree --header tree.h --type "unsigned char" --form string \
  --no-comments -o tree.c
# The same data without the index, to weigh the index's own cost.
"$quorvel" -r tree --header plain.h --type "unsigned char" --form string --no-comments -o plain.c
# The object form: no compiler reads the data, only the index's source beside the object.
"$quorvel" -r tree --root tree --index tree --type "unsigned char" --form object -o object.o

cat > lookup.c <<'C'
#include <stdio.h>
#include <string.h>
#include <time.h>
#include "tree.h"

static const struct tree_file *Scan(const char *path) {
  size_t i;
  for (i = 0; i < tree_count; ++i) {
    if (strcmp(tree_files[i].path, path) == 0) return &tree_files[i];
  }
  return NULL;
}

static double Seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

int main(void) {
  /* Every key, in a scattered order, as copies: no pointer comparison can short-cut. */
  static char keys[10000][64];
  const struct tree_file *(*const ways[2])(const char *) = {tree_find, Scan};
  double perCall[2];
  size_t i, way, found = 0;
  for (i = 0; i < tree_count; ++i) strcpy(keys[i], tree_files[(i * 7919) % tree_count].path);
  for (way = 0; way < 2; ++way) {
    const int rounds = way == 0 ? 100 : 2;
    int round;
    const double start = Seconds();
    for (round = 0; round < rounds; ++round) {
      for (i = 0; i < tree_count; ++i) found += ways[way](keys[i]) != NULL;
    }
    perCall[way] = (Seconds() - start) / ((double)rounds * (double)tree_count);
  }
  printf("entries: %lu (found %lu)\n", (unsigned long)tree_count, (unsigned long)found);
  printf("look-up per call: binary search %.0f ns, linear scan %.0f ns: %.0fx faster\n",
         perCall[0] * 1e9, perCall[1] * 1e9, perCall[1] / perCall[0]);
  return 0;
}
C
gcc -O2 -c tree.c -o tree.o
gcc -O2 lookup.c tree.o -o lookup
./lookup

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
cpu() {
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%U %S' gcc -O2 -c "$1" -o /dev/null 2>&1 >/dev/null | awk '{ print $1 + $2 }'
  done | median
}
with=$(cpu tree.c)
without=$(cpu plain.c)
awk -v w="$with" -v d="$without" 'BEGIN {
  printf "compile (gcc -O2 -c, CPU s): data %.2f, data and index %.2f: the index adds %.2f s, %.0f%% of the data'"'"'s cost\n", d, w, w - d, 100 * (w - d) / d }'
awk -v i="$(cpu object.index.c)" -v d="$without" 'BEGIN {
  printf "object form: the data is not compiled; its index source costs %.2f s, %.0f%% of the string form'"'"'s data\n", i, 100 * i / d }'
