/* The library's own embedded files, through the index and by name. */
#include "site.h"

size_t FolderPchSize(void) {
  const struct site_file* file = site_find("css/main.css");
  return file != NULL && file->size == style_size ? file->size : 0;
}
