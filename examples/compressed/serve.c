/* serve_gzip [--gzip] PATH: the response body for PATH, on standard output, and its headers on
   standard error. With --gzip (the client sent Accept-Encoding: gzip), a gzip entry goes out as
   it is stored; otherwise it is unpacked first. A network server would call respond() alike. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "site.h"

/* Writes the body of `path` to `body` and its headers to `headers`; 404 when absent. */
static int respond(const char *path, int accepts_gzip, FILE *headers, FILE *body) {
  const struct site_file *file = site_find(path);
  void *unpacked;
  if (file == NULL) {
    fprintf(headers, "Status: 404\n");
    return 404;
  }
  if (file->method == QUORVEL_METHOD_STORED ||
      (file->method == QUORVEL_METHOD_GZIP && accepts_gzip)) {
    if (file->method == QUORVEL_METHOD_GZIP) fprintf(headers, "Content-Encoding: gzip\n");
    fprintf(headers, "Content-Length: %lu\n", (unsigned long)file->stored);
    fwrite(file->data, 1, file->stored, body);
    return 200;
  }
  /* NAME_size, the file's own size, is known before anything is unpacked. */
  unpacked = malloc(file->size);
  if (unpacked == NULL ||
      quorvel_unpack(file->method, file->data, file->stored, unpacked, file->size) != 0) {
    free(unpacked);
    fprintf(headers, "Status: 500\n");
    return 500;
  }
  fprintf(headers, "Content-Length: %lu\n", (unsigned long)file->size);
  fwrite(unpacked, 1, file->size, body);
  free(unpacked);
  return 200;
}

int main(int argc, char **argv) {
  const int gzip = argc > 1 && strcmp(argv[1], "--gzip") == 0;
  if (argc != 2 + gzip) {
    fprintf(stderr, "usage: serve_gzip [--gzip] PATH\n");
    return 2;
  }
  return respond(argv[1 + gzip], gzip, stderr, stdout) == 200 ? 0 : 1;
}
