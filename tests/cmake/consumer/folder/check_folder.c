/* Finds files of the embedded folder by path; with --list, prints every entry as
 * "path size bytes" for the test that changes the folder. */
#include <stdio.h>
#include <string.h>

#include "site.h"

static int Is(const char* path, const char* expected) {
  const struct site_file* file = site_find(path);
  if (expected == NULL) return file == NULL;
  return file != NULL && file->size == strlen(expected) &&
         memcmp(file->data, expected, file->size) == 0;
}

int main(int argc, char** argv) {
  size_t i;
  if (argc > 1 && strcmp(argv[1], "--list") == 0) {
    for (i = 0; i < site_count; ++i) {
      printf("%s %u %.*s\n", site_files[i].path, (unsigned)site_files[i].size,
             (int)site_files[i].size, (const char*)site_files[i].data);
    }
    return 0;
  }
#ifdef GLOBBED
  if (!Is("img/a b.txt", NULL)) return 1;
#else
  if (!Is("img/a b.txt", "ab")) return 1;
#endif
#ifdef FILTERED
  return Is("index.html", "<p>home</p>") && Is("css/main.css", NULL) ? 0 : 1;
#endif
  return Is("index.html", "<p>home</p>") && Is("css/main.css", "body{}") && Is("./index.html", NULL)
             ? 0
             : 1;
}
