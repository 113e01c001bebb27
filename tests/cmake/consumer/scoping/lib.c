/* The library's own logo_bin, as the library sees it. */
#include "logo_lib_embedded.h"

const unsigned char* LibraryLogo(size_t* size) {
  *size = logo_bin_size;
  return logo_bin;
}
