/* The library's own array (LOGO, by default logo_bin), as the library sees it. */
#include LIBRARY_HEADER

#ifndef LOGO
#define LOGO logo_bin
#endif
#define SIZE_NAME(name) name##_size
#define SIZE_OF(name) SIZE_NAME(name)

const unsigned char* LibraryLogo(size_t* size) {
  *size = SIZE_OF(LOGO);
  return LOGO;
}
