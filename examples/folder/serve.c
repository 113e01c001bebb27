/* serve_c PATH...: writes each embedded file to standard output; with no PATH, lists them. */
#include <stdio.h>

#include "site.h"

int main(int argc, char **argv) {
  int status = 0;
  int i;
  size_t n;
  if (argc == 1) {
    for (n = 0; n < site_count; ++n) {
      printf("%s\t%lu bytes\n", site_files[n].path, (unsigned long)site_files[n].size);
    }
    return 0;
  }
  for (i = 1; i < argc; ++i) {
    const struct site_file *file = site_find(argv[i]);
    if (file == NULL) {
      fprintf(stderr, "serve_c: %s: not found\n", argv[i]);
      status = 1;
      continue;
    }
    fwrite(file->data, 1, file->size, stdout);
  }
  return status;
}
