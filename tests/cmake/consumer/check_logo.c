/* A program whose logo_bin must hold EXPECTED, and the logo_bin of the library it links
 * LIBRARY_EXPECTED, whatever other targets embed under that name. */
#include <stdio.h>
#include <string.h>

#include EMBEDDED_HEADER

static int Check(const char* who, const unsigned char* data, size_t size, const char* expected) {
  if (size == strlen(expected) && memcmp(data, expected, size) == 0) return 0;
  fprintf(stderr, "%s sees \"%.*s\", expected \"%s\"\n", who, (int)size, (const char*)data,
          expected);
  return 1;
}

#ifdef LIBRARY_EXPECTED
const unsigned char* LibraryLogo(size_t* size);
#endif

int main(void) {
  int failed = Check("program", logo_bin, logo_bin_size, EXPECTED);
#ifdef LIBRARY_EXPECTED
  size_t size;
  const unsigned char* data = LibraryLogo(&size);
  failed |= Check("library", data, size, LIBRARY_EXPECTED);
#endif
  return failed;
}
