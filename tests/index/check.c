/* Looks every file of the manifest up in the index and compares its bytes and size with the
   file; checks that the table is sorted and that near misses are not found. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tree.h"

static int failures = 0;

static void fail(const char *what, const char *path) {
  if (++failures <= 20) fprintf(stderr, "check.c: %s: '%s'\n", what, path);
}

static void absent(const char *path) {
  if (tree_find(path) != NULL) fail("found, though absent", path);
}

int main(int argc, char **argv) {
  char line[4096], full[8192], probe[8192];
  size_t listed = 0, i;
  FILE *manifest;
  if (argc != 3 || (manifest = fopen(argv[1], "rb")) == NULL) return 2;
  while (fgets(line, sizeof line, manifest) != NULL) {
    const struct tree_file *entry;
    FILE *file;
    unsigned char *bytes;
    size_t length;
    line[strcspn(line, "\n")] = '\0';
    ++listed;
    entry = tree_find(line);
    if (entry == NULL || strcmp(entry->path, line) != 0) {
      fail("not found", line);
      continue;
    }
    sprintf(full, "%s/%s", argv[2], line);
    file = fopen(full, "rb");
    if (file == NULL) return 2;
    bytes = (unsigned char *)malloc(entry->size + 1);
    length = fread(bytes, 1, entry->size + 1, file);
    fclose(file);
    if (length != entry->size || memcmp(bytes, entry->data, length) != 0) fail("bytes differ", line);
    free(bytes);
    /* A prefix, a longer path, and spellings that name the same file but are not the key. */
    memcpy(probe, line, strlen(line) - 1);
    probe[strlen(line) - 1] = '\0';
    absent(probe);
    sprintf(probe, "%sx", line);
    absent(probe);
    sprintf(probe, "./%s", line);
    absent(probe);
    sprintf(probe, "/%s", line);
    absent(probe);
    if (strchr(line, '/') != NULL) {
      size_t slash = (size_t)(strchr(line, '/') - line);
      memcpy(probe, line, slash);
      sprintf(probe + slash, "/%s", line + slash);
      absent(probe);
    }
  }
  fclose(manifest);
  if (listed != tree_count) fail("count differs from the manifest", "");
  for (i = 1; i < tree_count; ++i) {
    if (strcmp(tree_files[i - 1].path, tree_files[i].path) >= 0) fail("out of order", tree_files[i].path);
  }
  if (tree_files[tree_count].path != NULL) fail("no null entry after the last", "");
  absent("");
  absent("top0");
  absent("top0/");
  absent("nowhere");
  if (tree_find(NULL) != NULL) fail("found NULL", "");
  printf("check.c: %lu entries, %d failures\n", (unsigned long)listed, failures);
  return failures == 0 ? 0 : 1;
}
