#!/usr/bin/env bash
# The cost of one site_respond() call (--web --compress gzip) on a folder of 300 files of 10 to
# 200 KiB, against what a project writes by hand over the same embedded bytes: a scan of the
# table for the path, the body hashed on every request for its ETag (FNV-1a, 64 bits), strstr
# for "gzip" in Accept-Encoding. Both answer the same stream of requests (a browser's
# Accept-Encoding, a third revalidating with the ETag they were given, a tenth of paths absent);
# ns per request, the median of RUNS runs, and the ratios; and the hand-written way once more
# with its ETags hashed once at start, to show what the look-up and parsing cost alone.
#   bench/web.sh [QUORVEL_BINARY] [RUNS]
# Needs gcc and python3.
set -euo pipefail
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
runs=${2:-5}

# Pages, scripts and styles of repeated text (gzip gains), images of random bytes (it does not).
python3 - <<'PY'
import os
import random
rng = random.Random(300)
words = ["<div class='card'>", "function", "return", "const", "margin: 0 auto;", "</div>\n",
         "{", "}", "var", "color: #333;", "<p>", "</p>\n", "export", "import", "=>", "\n"]
for i in range(300):
    kind = ("html", "js", "css", "png")[i % 4]
    folder = f"site/{('pages', 'scripts', 'styles', 'images')[i % 4]}/{i % 7}"
    os.makedirs(folder, exist_ok=True)
    size = rng.randrange(10 * 1024, 200 * 1024)
    if kind == "png":
        data = rng.randbytes(size)
    else:
        text = []
        length = 0
        while length < size:
            word = rng.choice(words) + " "
            text.append(word)
            length += len(word)
        data = "".join(text)[:size].encode()
    with open(f"{folder}/file{i}.{kind}", "wb") as out:
        out.write(data)
PY
# The object form: 30 MiB of data need no compiler, only the index's source does.
"$quorvel" --web --compress gzip --form object -r site --root site --index site \
  --header site.h --index-source site.index.c -o site.o

cat > driver.c <<'C'
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include "site.h"

#define REQUESTS 200000
/* Hashing every body is slow enough that fewer requests give as steady a figure. */
#define HASHED_REQUESTS 20000

/* What a hand-written server does with the same table. */
struct answer {
  int status;
  const unsigned char *body;
  size_t body_size;
  const char *content_encoding;
  char etag[20];
};

static const struct site_file *Scan(const char *path) {
  size_t i;
  for (i = 0; i < site_count; ++i) {
    if (strcmp(site_files[i].path, path) == 0) return &site_files[i];
  }
  return NULL;
}

static void Fnv1a(const unsigned char *data, size_t size, char *etag) {
  unsigned long long hash = 14695981039346656037ULL;
  size_t i;
  for (i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ULL;
  sprintf(etag, "\"%016llx\"", hash);
}

/* The ETags hashed once at start, for the variant that keeps them. */
static char (*kept)[2][20];

static int ByHand(const char *path, const char *accept, const char *if_none_match,
                  struct answer *out, int keep) {
  const struct site_file *file;
  int gzip;
  memset(out, 0, sizeof *out);
  if (*path == '/') ++path;
  file = Scan(path);
  if (file == NULL) return out->status = 404;
  gzip = accept != NULL && strstr(accept, "gzip") != NULL && file->gzip != NULL;
  out->body = gzip ? file->gzip : file->data;
  out->body_size = gzip ? file->gzip_size : file->size;
  out->content_encoding = gzip ? "gzip" : NULL;
  if (keep) {
    strcpy(out->etag, kept[file - site_files][gzip]);
  } else {
    Fnv1a(out->body, out->body_size, out->etag);
  }
  if (if_none_match != NULL && strcmp(if_none_match, out->etag) == 0) {
    out->body = NULL;
    out->body_size = 0;
    return out->status = 304;
  }
  return out->status = 200;
}

static double Seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

static char paths[REQUESTS][128];
static const char *tags[REQUESTS], *hand_tags[REQUESTS];
static char hand_tag_text[REQUESTS][20];

int main(void) {
  const char *const accept = "gzip, deflate, br, zstd";
  unsigned long long seed = 1, sum = 0;
  double start, per_request[3];
  size_t i;
  kept = malloc(site_count * sizeof *kept);
  for (i = 0; i < site_count; ++i) {
    Fnv1a(site_files[i].data, site_files[i].size, kept[i][0]);
    if (site_files[i].gzip != NULL) Fnv1a(site_files[i].gzip, site_files[i].gzip_size, kept[i][1]);
  }
  for (i = 0; i < REQUESTS; ++i) {
    const struct site_file *file;
    struct site_response response;
    struct answer answer;
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    file = &site_files[(seed >> 33) % site_count];
    sprintf(paths[i], (seed >> 20) % 10 == 0 ? "/%s.old" : "/%s", file->path);
    /* A third revalidate, each with the tag its own server gave. */
    if ((seed >> 24) % 3 == 0) {
      tags[i] = file->gzip_etag != NULL ? file->gzip_etag : file->etag;
      ByHand(paths[i], accept, NULL, &answer, 0);
      strcpy(hand_tag_text[i], answer.etag);
      hand_tags[i] = hand_tag_text[i];
    }
    /* Both ways give the same answers, or the comparison means nothing. */
    site_respond(paths[i], accept, tags[i], &response);
    ByHand(paths[i], accept, hand_tags[i], &answer, 1);
    if (response.status != answer.status || response.body != answer.body ||
        response.body_size != answer.body_size) {
      fprintf(stderr, "driver: %s answered %d and by hand %d\n", paths[i], response.status,
              answer.status);
      return 1;
    }
  }
  start = Seconds();
  for (i = 0; i < REQUESTS; ++i) {
    struct site_response out;
    sum += (unsigned long long)site_respond(paths[i], accept, tags[i], &out) + out.body_size;
  }
  per_request[0] = (Seconds() - start) / REQUESTS;
  start = Seconds();
  for (i = 0; i < HASHED_REQUESTS; ++i) {
    struct answer out;
    sum += (unsigned long long)ByHand(paths[i], accept, hand_tags[i], &out, 0) + out.body_size;
  }
  per_request[1] = (Seconds() - start) / HASHED_REQUESTS;
  start = Seconds();
  for (i = 0; i < REQUESTS; ++i) {
    struct answer out;
    sum += (unsigned long long)ByHand(paths[i], accept, hand_tags[i], &out, 1) + out.body_size;
  }
  per_request[2] = (Seconds() - start) / REQUESTS;
  /* The sum keeps the calls from being optimised away. */
  printf("%.1f %.1f %.1f %llu\n", per_request[0] * 1e9, per_request[1] * 1e9,
         per_request[2] * 1e9, sum % 10);
  return 0;
}
C
gcc -O2 -c site.index.c -o site.index.o
gcc -O2 driver.c site.index.o site.o -o driver

for _ in $(seq "$runs"); do ./driver; done > times.txt
respond=$(cut -d" " -f1 times.txt | median)
hashed=$(cut -d" " -f2 times.txt | median)
kept=$(cut -d" " -f3 times.txt | median)
du -sk site | awk -v runs="$runs" '{
  printf "folder: 300 files, %.1f MiB; the median of %d runs\n", $1 / 1024, runs }'
awk -v r="$respond" -v h="$hashed" -v k="$kept" 'BEGIN {
  printf "per request                                       ns      ratio to site_respond\n"
  printf "site_respond                               %9.0f      1.0x\n", r
  printf "by hand: scan, FNV-1a of the body, strstr  %9.0f  %8.1fx\n", h, h / r
  printf "by hand, its ETags hashed once at start    %9.0f  %8.1fx\n", k, k / r }'
