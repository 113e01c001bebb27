/* semi;colon.bin embedded twice, named after the file and by NAMES: both hold what it holds. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "semicolon_app_embedded.h"

int main(void) {
  const char* expected = getenv("SEMICOLON_EXPECTED");
  int failed = 0;
  if (semi_colon_bin_size != strlen(expected) ||
      memcmp(semi_colon_bin, expected, semi_colon_bin_size) != 0) {
    failed = fprintf(stderr, "semi_colon_bin differs\n");
  }
  if (again_size != strlen(expected) || memcmp(again, expected, again_size) != 0) {
    failed = fprintf(stderr, "again differs\n");
  }
  return failed != 0;
}
