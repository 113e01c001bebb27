/* The index's types, from MIME_TYPES (WEB_TYPE, default application/x-record) and the built-in
   table, and site_respond() answering "/" with the page. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "site.h"

int main(void) {
  const char *expected = getenv("WEB_TYPE");
  const struct site_file *record = site_find("sub/data.rec");
  const struct site_file *page = site_find("index.html");
  struct site_response answer;
  if (expected == NULL) expected = "application/x-record";
  if (record == NULL || page == NULL) return 1;
  if (strcmp(record->mime, expected) != 0) {
    fprintf(stderr, "data.rec: %s, expected %s\n", record->mime, expected);
    return 1;
  }
  if (strcmp(page->mime, "text/html; charset=utf-8") != 0) return 1;
  if (site_respond("/", NULL, NULL, &answer) != 200 || answer.body != page->data) return 1;
  return 0;
}
