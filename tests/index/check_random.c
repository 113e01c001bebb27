/* Looks up every key of a NUL-separated manifest in the index `t` and compares the entry's bytes
   with the file's; the count must be the manifest's, so the table holds exactly those keys. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "t.h"

int main(int argc, char **argv) {
  static char manifest[1 << 22], full[8192];
  size_t length, at, keys = 0;
  int failures = 0;
  FILE *file;
  if (argc != 3 || (file = fopen(argv[1], "rb")) == NULL) return 2;
  length = fread(manifest, 1, sizeof manifest, file);
  fclose(file);
  for (at = 0; at < length; at += strlen(manifest + at) + 1) {
    const char *key = manifest + at;
    const struct t_file *entry = t_find(key);
    unsigned char bytes[64];
    size_t got;
    ++keys;
    if (entry == NULL || strcmp(entry->path, key) != 0) {
      fprintf(stderr, "check_random: not found: '%s'\n", key);
      ++failures;
      continue;
    }
    snprintf(full, sizeof full, "%s/%s", argv[2], key);
    if ((file = fopen(full, "rb")) == NULL) return 2;
    got = fread(bytes, 1, sizeof bytes, file);
    fclose(file);
    if (got != entry->size || (got != 0 && memcmp(bytes, entry->data, got) != 0)) {
      fprintf(stderr, "check_random: bytes differ: '%s'\n", key);
      ++failures;
    }
  }
  if (keys != t_count) {
    fprintf(stderr, "check_random: %lu keys, %lu entries\n", (unsigned long)keys,
            (unsigned long)t_count);
    ++failures;
  }
  return failures == 0 ? 0 : 1;
}
