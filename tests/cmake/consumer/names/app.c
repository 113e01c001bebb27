/* Both targets' headers in one file; the text (with its terminator) from one call, the aligned
 * blob from a second call on the same target. */
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "my-app_embedded.h"
#include "my-lib_embedded.h"

const char* LibraryText(void);

int main(void) {
  static const unsigned char blob[] = {0x00, 0x01, 0x80, 0xff, ' ', 'b', 'l', 'o', 'b'};
  const char* text = "A text, used as a C string.";
  int failed = 0;
  if (strcmp((const char*)text_txt, text) != 0 || text_txt_size != strlen(text)) {
    failed = fprintf(stderr, "text_txt differs\n");
  }
  if (strcmp(LibraryText(), text) != 0 || lib_text_size != strlen(text)) {
    failed = fprintf(stderr, "lib_text differs\n");
  }
  if (blob_bin_size != sizeof blob || memcmp(blob_bin, blob, sizeof blob) != 0) {
    failed = fprintf(stderr, "blob_bin differs\n");
  }
  if ((uintptr_t)blob_bin % 64 != 0) failed = fprintf(stderr, "blob_bin is not 64-byte aligned\n");
  return failed != 0;
}
