/* Compares each embedded array with the file it came from, as the file is now. */
#include <stdio.h>
#include <string.h>

#include "check_c_embedded.h"

/* Reads at most one 4096-byte buffer. Returns 1 when the file cannot be opened or its length or
   bytes differ from the array, else 0. */
static int Check(const char* name, const unsigned char* data, size_t size) {
  unsigned char file[4096];
  FILE* in = fopen(name, "rb");
  size_t length;
  if (in == NULL) return fprintf(stderr, "cannot open %s\n", name), 1;
  length = fread(file, 1, sizeof file, in);
  fclose(in);
  if (length != size || memcmp(file, data, size) != 0) {
    fprintf(stderr, "%s: %zu bytes embedded differ from its %zu bytes\n", name, size, length);
    return 1;
  }
  printf("%s: %zu bytes, as embedded\n", name, size);
  return 0;
}

/* | rather than || runs both checks even after the first fails; either failing exits with 1. */
int main(void) {
  return Check(DATA_DIR "/greeting.txt", res_greeting_txt, res_greeting_txt_size) |
         Check(DATA_DIR "/pixels.bin", res_pixels_bin, res_pixels_bin_size);
}
