/* The library's own array (LOGO, by default logo_bin), as the library sees it. */
#include LIBRARY_HEADER

#ifndef LOGO
#define LOGO logo_bin
#endif
#define SIZE_NAME(name) name##_size
#define SIZE_OF(name) SIZE_NAME(name)

#ifdef FOLDER_INDEX
/* Through the folder's index: its table's pointer must lead to the library's own array too. */
const unsigned char* LibraryLogo(size_t* size) {
  const struct folder_file* file = folder_find("logo.bin");
  *size = file != NULL ? file->size : 0;
  return file != NULL ? file->data : (const unsigned char*)"";
}
#else
const unsigned char* LibraryLogo(size_t* size) {
  *size = SIZE_OF(LOGO);
  return LOGO;
}
#endif
