/* serve_web [--port N] [--requests N] [--idle SECONDS]: serves the embedded site over HTTP/1.1
   on 127.0.0.1 only, one connection at a time, each closed after its answer. What to answer
   comes from site_respond(), which the index's --web output holds; this file only reads the
   request, keeps to GET and HEAD, and writes the answer's fields. It ends by itself after N
   requests or SECONDS without a connection, and no client holds it longer than a few seconds. */
#define _POSIX_C_SOURCE 200809L
#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "site.h"

/* Room for the request line and every header field, as common servers allow about 8 KiB: a
   request that does not fit is refused (414 or 431), never read past the buffer. */
enum { REQUEST_MAX = 8192 };
/* How long one client may take to send its request, and then to take the answer. */
enum { CLIENT_MS = 5000 };
/* After the answer, how long the rest of what the client sent is read and dropped, so that
   closing with unread data does not reset the connection before the client has read it
   (RFC 9112 9.6). */
enum { LINGER_MS = 500 };

static char request[REQUEST_MAX + 1];
/* A field sent on several lines is one list, its values joined by commas (RFC 9110 5.3). */
static char accept_encoding[REQUEST_MAX + 1];
static char if_none_match[REQUEST_MAX + 1];

static const char *program = "serve_web";

/* Milliseconds of the monotonic clock: a long long, as the machine's uptime in milliseconds
   outgrows a 32-bit long within a month. */
static long long now_ms(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/* 1 when fd is ready for `events` before `deadline`, 0 when the time is up, -1 on error. */
static int wait_for(int fd, short events, long long deadline) {
  for (;;) {
    struct pollfd entry;
    long long left = deadline - now_ms();
    int ready;
    if (left <= 0) return 0;
    entry.fd = fd;
    entry.events = events;
    entry.revents = 0;
    ready = poll(&entry, 1, (int)left);
    if (ready > 0) return 1;
    if (ready < 0 && errno != EINTR) return -1;
  }
}

/* The end of the header block in request[0, length): the offset just past its empty line, or 0.
   A bare LF ends a line as well as CR LF (RFC 9112 2.2). */
static size_t head_end(size_t length) {
  size_t i;
  for (i = 0; i + 1 < length; ++i) {
    if (request[i] != '\n') continue;
    if (request[i + 1] == '\n') return i + 2;
    if (request[i + 1] == '\r' && i + 2 < length && request[i + 2] == '\n') return i + 3;
  }
  return 0;
}

/* Reads the request line and header fields into `request`, NUL-terminated. Returns 0, or the
   status that refuses the request: 408 when the client is too slow, 414 when the request line
   alone fills the buffer, 431 when the header fields do, 400 when it closes first. */
static int read_request(int fd, long long deadline) {
  size_t length = 0;
  for (;;) {
    ssize_t got;
    int ready = wait_for(fd, POLLIN, deadline);
    if (ready == 0) return 408;
    if (ready < 0) return 400;
    got = recv(fd, request + length, REQUEST_MAX - length, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (got <= 0) return 400;
    length += (size_t)got;
    if (memchr(request, '\0', length) != NULL) return 400;
    if (head_end(length) != 0) {
      request[head_end(length)] = '\0';
      return 0;
    }
    if (length == REQUEST_MAX) return memchr(request, '\n', length) == NULL ? 414 : 431;
  }
}

static int lower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

/* Field names compare case-insensitively (RFC 9110 5.1), in ASCII whatever the locale. */
static int same_name(const char *name, size_t length, const char *known) {
  size_t i;
  for (i = 0; i < length; ++i) {
    if (known[i] == '\0' || lower((unsigned char)name[i]) != known[i]) return 0;
  }
  return known[length] == '\0';
}

/* Adds a field's value to the list in `into` (a buffer of REQUEST_MAX + 1): as long as every
   value comes from the request, with a ", " for each line break it replaces, it fits. */
static void add_value(char *into, int *present, const char *value) {
  if (*present) strcat(into, ", ");
  strcat(into, value);
  *present = 1;
}

struct parsed {
  const char *method;
  const char *target;
  int has_accept_encoding;
  int has_if_none_match;
};

/* The request line and the fields this server reads, from `request`, which it cuts in place.
   Returns 0, or the status that refuses the request. */
static int parse_request(struct parsed *out) {
  char *line = request;
  char *next;
  char *target;
  char *version;
  int hosts = 0;
  int http11 = 0;
  memset(out, 0, sizeof *out);
  accept_encoding[0] = '\0';
  if_none_match[0] = '\0';

  /* Empty lines before the request line are to be ignored (RFC 9112 2.2). */
  while (*line == '\r' || *line == '\n') ++line;
  for (;;) {
    char *colon;
    char *value;
    char *end;
    next = strchr(line, '\n');
    if (next == NULL) return 400;
    end = next;
    *next++ = '\0';
    if (end > line && end[-1] == '\r') *--end = '\0';
    if (strchr(line, '\r') != NULL) return 400; /* a bare CR (RFC 9112 2.2) */
    if (out->method == NULL) {
      /* method SP request-target SP HTTP-version */
      target = strchr(line, ' ');
      version = strrchr(line, ' ');
      if (target == NULL || target == version || target == line) return 400;
      *target++ = '\0';
      *version++ = '\0';
      if (*target == '\0' || strchr(target, ' ') != NULL) return 400;
      if (strncmp(version, "HTTP/", 5) != 0 || version[5] < '0' || version[5] > '9' ||
          version[6] != '.' || version[7] < '0' || version[7] > '9' || version[8] != '\0') {
        return 400;
      }
      if (version[5] != '1') return 505;
      http11 = version[7] != '0';
      out->method = line;
      out->target = target;
      line = next;
      continue;
    }
    if (*line == '\0') break;
    /* A line folded onto the one before is refused (RFC 9112 5.2), and so is whitespace
       between a field's name and its colon (5.1). */
    if (*line == ' ' || *line == '\t') return 400;
    colon = strchr(line, ':');
    if (colon == NULL || colon == line || colon[-1] == ' ' || colon[-1] == '\t') return 400;
    value = colon + 1;
    while (*value == ' ' || *value == '\t') ++value;
    end = value + strlen(value);
    while (end > value && (end[-1] == ' ' || end[-1] == '\t')) --end;
    *end = '\0';
    if (same_name(line, (size_t)(colon - line), "host")) {
      ++hosts;
    } else if (same_name(line, (size_t)(colon - line), "accept-encoding")) {
      add_value(accept_encoding, &out->has_accept_encoding, value);
    } else if (same_name(line, (size_t)(colon - line), "if-none-match")) {
      add_value(if_none_match, &out->has_if_none_match, value);
    }
    line = next;
  }
  /* HTTP/1.1 asks for exactly one Host (RFC 9112 3.2). */
  if (hosts > 1 || (http11 && hosts == 0)) return 400;
  return 0;
}

/* The path of a request target, or NULL when it is of no form a GET names a file by: the
   absolute form (as to a proxy) names it after the scheme and authority. */
static const char *target_path(const char *target) {
  if (strncmp(target, "http://", 7) == 0 || strncmp(target, "HTTP://", 7) == 0) {
    target += 7;
    target += strcspn(target, "/?#");
    return *target == '/' ? target : "/";
  }
  return target[0] == '/' ? target : NULL;
}

/* The answer's status line and fields, built before anything is sent. */
struct head {
  char text[2048];
  size_t length;
  int overflow;
};

static void add(struct head *head, const char *format, ...) {
  va_list arguments;
  int n;
  size_t room = sizeof head->text - head->length;
  va_start(arguments, format);
  n = vsnprintf(head->text + head->length, room, format, arguments);
  va_end(arguments);
  if (n < 0 || (size_t)n >= room) {
    head->overflow = 1;
    return;
  }
  head->length += (size_t)n;
}

static const struct {
  int status;
  const char *reason;
} reasons[] = {
    {200, "OK"},
    {304, "Not Modified"},
    {400, "Bad Request"},
    {404, "Not Found"},
    {405, "Method Not Allowed"},
    {408, "Request Timeout"},
    {414, "URI Too Long"},
    {431, "Request Header Fields Too Large"},
    {500, "Internal Server Error"},
    {505, "HTTP Version Not Supported"},
};

static const char *reason(int status) {
  size_t i;
  for (i = 0; i < sizeof reasons / sizeof reasons[0]; ++i) {
    if (reasons[i].status == status) return reasons[i].reason;
  }
  return "Internal Server Error";
}

static int send_all(int fd, const void *data, size_t size, long long deadline) {
  const char *bytes = (const char *)data;
  while (size > 0) {
    ssize_t sent;
    if (wait_for(fd, POLLOUT, deadline) != 1) return -1;
    sent = send(fd, bytes, size, 0);
    if (sent < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (sent <= 0) return -1;
    bytes += sent;
    size -= (size_t)sent;
  }
  return 0;
}

static void start_head(struct head *head, int status) {
  char date[64];
  time_t now = time(NULL);
  struct tm utc;
  head->length = 0;
  head->overflow = 0;
  add(head, "HTTP/1.1 %d %s\r\n", status, reason(status));
  /* An origin server with a clock sends Date (RFC 9110 6.6.1), as an IMF-fixdate; the names of
     days and months are the C locale's, which this program never changes. */
  if (gmtime_r(&now, &utc) != NULL &&
      strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S GMT", &utc)) {
    add(head, "Date: %s\r\n", date);
  }
  add(head, "Connection: close\r\n");
}

/* An answer of the server's own: a line of text saying what went wrong. */
static void refuse(int fd, int status, int head_only, long long deadline) {
  struct head head;
  char body[64];
  int length = snprintf(body, sizeof body, "%d %s\n", status, reason(status));
  start_head(&head, status);
  if (status == 405) add(&head, "Allow: GET, HEAD\r\n");
  add(&head, "Content-Type: text/plain; charset=utf-8\r\nContent-Length: %d\r\n\r\n", length);
  if (send_all(fd, head.text, head.length, deadline) == 0 && !head_only) {
    send_all(fd, body, (size_t)length, deadline);
  }
}

/* Reads one request from `fd` and answers it. */
static void serve(int fd) {
  long long deadline = now_ms() + CLIENT_MS;
  struct parsed parsed;
  struct site_response response;
  struct head head;
  const char *path;
  int head_only;
  int status = read_request(fd, deadline);
  if (status == 0) status = parse_request(&parsed);
  deadline = now_ms() + CLIENT_MS;
  if (status != 0) {
    refuse(fd, status, 0, deadline);
    return;
  }
  head_only = strcmp(parsed.method, "HEAD") == 0;
  if (!head_only && strcmp(parsed.method, "GET") != 0) {
    refuse(fd, 405, 0, deadline);
    return;
  }
  path = target_path(parsed.target);
  if (path == NULL) {
    refuse(fd, 400, head_only, deadline);
    return;
  }
  status = site_respond(path, parsed.has_accept_encoding ? accept_encoding : NULL,
                        parsed.has_if_none_match ? if_none_match : NULL, &response);
  if (status != 200 && status != 304) {
    refuse(fd, status, head_only, deadline);
    return;
  }
  start_head(&head, status);
  add(&head, "ETag: %s\r\n", response.etag);
  if (response.vary != NULL) add(&head, "Vary: %s\r\n", response.vary);
  /* A 304 carries the fields a cache updates its copy by, and nothing that describes a body
     (RFC 9110 15.4.5): with an ETag, Last-Modified is not needed either. */
  if (status == 200) {
    add(&head, "Content-Type: %s\r\n", response.content_type);
    add(&head, "Content-Length: %lu\r\n", (unsigned long)response.body_size);
    if (response.last_modified != NULL) add(&head, "Last-Modified: %s\r\n", response.last_modified);
    if (response.content_encoding != NULL) {
      add(&head, "Content-Encoding: %s\r\n", response.content_encoding);
    }
  }
  add(&head, "\r\n");
  if (head.overflow) {
    refuse(fd, 500, head_only, deadline);
    return;
  }
  if (send_all(fd, head.text, head.length, deadline) != 0) return;
  if (status == 200 && !head_only) send_all(fd, response.body, response.body_size, deadline);
}

/* Closes a client's connection once it has what it was sent: no more is written, and what it
   still sends is read and dropped for a moment, so that its unread bytes do not turn the close
   into a reset that would lose the answer. */
static void finish(int fd) {
  long long deadline = now_ms() + LINGER_MS;
  char scrap[4096];
  shutdown(fd, SHUT_WR);
  while (wait_for(fd, POLLIN, deadline) == 1) {
    ssize_t got = recv(fd, scrap, sizeof scrap, 0);
    if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)) break;
  }
  close(fd);
}

/* A whole number from `lowest` to `highest`, or -1. */
static long number(const char *text, long lowest, long highest) {
  char *end;
  long value;
  errno = 0;
  value = strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < lowest || value > highest) return -1;
  return value;
}

static int usage(void) {
  fprintf(stderr,
          "usage: %s [--port N] [--requests N] [--idle SECONDS]\n"
          "  --port N          port on 127.0.0.1 (default 8080; 0: any free one)\n"
          "  --requests N      end after N requests (default: no limit)\n"
          "  --idle SECONDS    end after SECONDS without a connection (1 to 86400, default 10)\n",
          program);
  return 2;
}

int main(int argc, char **argv) {
  long port = 8080;
  long requests = 0;
  long idle = 10;
  long served = 0;
  int listener;
  int one = 1;
  int i;
  struct sockaddr_in address;
  socklen_t address_size = sizeof address;

  for (i = 1; i < argc; ++i) {
    long *into = NULL;
    long lowest = 0;
    long highest = 0;
    if (strcmp(argv[i], "--port") == 0) {
      into = &port, highest = 65535;
    } else if (strcmp(argv[i], "--requests") == 0) {
      into = &requests, lowest = 1, highest = 1000000000L;
    } else if (strcmp(argv[i], "--idle") == 0) {
      into = &idle, lowest = 1, highest = 86400;
    }
    if (into == NULL || i + 1 == argc || (*into = number(argv[++i], lowest, highest)) < 0) {
      return usage();
    }
  }

  /* A client that leaves mid-answer is an error of that send, not the end of the server. */
  signal(SIGPIPE, SIG_IGN);
  listener = socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) {
    perror(program);
    return 1;
  }
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  memset(&address, 0, sizeof address);
  address.sin_family = AF_INET;
  address.sin_port = htons((unsigned short)port);
  /* The loopback address only: an example is no server for the network. */
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (bind(listener, (struct sockaddr *)&address, sizeof address) != 0 ||
      listen(listener, 16) != 0 ||
      getsockname(listener, (struct sockaddr *)&address, &address_size) != 0) {
    fprintf(stderr, "%s: 127.0.0.1 port %ld: %s\n", program, port, strerror(errno));
    close(listener);
    return 1;
  }
  /* Non-blocking, so that a client gone between poll() and accept() cannot stop the loop. */
  fcntl(listener, F_SETFL, fcntl(listener, F_GETFL) | O_NONBLOCK);
  printf("http://127.0.0.1:%u/\n", (unsigned)ntohs(address.sin_port));
  fflush(stdout);

  while (requests == 0 || served < requests) {
    int client;
    int ready = wait_for(listener, POLLIN, now_ms() + idle * 1000);
    if (ready == 0) break;
    if (ready < 0) {
      perror(program);
      close(listener);
      return 1;
    }
    client = accept(listener, NULL, NULL);
    if (client < 0) {
      /* Gone before it was taken: wait for the next. Anything else would recur at once. */
      if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNABORTED) {
        continue;
      }
      perror(program);
      close(listener);
      return 1;
    }
    fcntl(client, F_SETFL, fcntl(client, F_GETFL) | O_NONBLOCK);
    serve(client);
    finish(client);
    ++served;
  }
  close(listener);
  return 0;
}
