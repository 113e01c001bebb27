/* Prints each entry of the web index a line: its path, ETag, gzip ETag and Last-Modified,
   separated by tabs, NULL where there is none. */
#include <stdio.h>

#include "site.h"

static const char* Or(const char* text) { return text != NULL ? text : "NULL"; }

int main(void) {
  size_t i;
  for (i = 0; i < site_count; ++i) {
    printf("%s\t%s\t%s\t%s\n", site_files[i].path, Or(site_files[i].etag),
           Or(site_files[i].gzip_etag), Or(site_files[i].last_modified));
  }
  return 0;
}
