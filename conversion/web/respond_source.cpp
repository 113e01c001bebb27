/*
 * Produces, as text, the C declarations and the definition of NAME_respond for a generated index,
 * with its name filled in. The templates are raw strings in which every NAME becomes that name and
 * every newline becomes array_format::kLineEnd. The definitions first have LONGEST replaced by the
 * longest key's length, which sizes the emitted function's path buffer. ResponseSymbols lists the
 * identifiers the templates introduce under that name.
 */
#include "conversion/web/respond_source.h"

#include "conversion/text/array_format.h"

namespace web {
namespace {

// The code with NAME spelled out and the output's own line ends.
std::string Named(std::string_view code, std::string_view name) {
  // Copies byte by byte; on a match it appends `name` and skips three more bytes, and the loop's
  // increment skips the fourth. NAME inside a longer identifier is replaced too, so with "site"
  // NAME_respond_weights becomes site_respond_weights. Within the last three bytes, compare sees
  // fewer than four and never matches.
  std::string text;
  for (size_t at = 0; at < code.size(); ++at) {
    if (code.compare(at, 4, "NAME") == 0) {
      text += name;
      at += 3;
    } else if (code[at] == '\n') {
      text += array_format::kLineEnd;
    } else {
      text += code[at];
    }
  }
  return text;
}

// Opens with a newline after R"( that ResponseDeclarations drops. Its comments are C block
// comments because the text reaches a C89 header unchanged apart from the names.
constexpr std::string_view kDeclarations = R"(
struct NAME_response {
	int status;                    /* 200, 304 or 404 */
	const unsigned char *body;     /* NULL for 304 and 404 */
	size_t body_size;
	const char *content_type;
	const char *content_encoding;  /* NULL or "gzip" */
	const char *etag;              /* of the representation chosen */
	const char *last_modified;     /* NULL when none */
	const char *vary;              /* "Accept-Encoding" where the answer depends on it, else NULL */
};
/* The answer to a GET or HEAD of `path` (a request target's path: '/' first or not, a query
   ignored, %XX decoded; "" or a path ending in '/' means its index.html), given the request's
   Accept-Encoding and If-None-Match (NULL when absent). Returns out->status. */
int NAME_respond(const char *path, const char *accept_encoding, const char *if_none_match,
                 struct NAME_response *out);
)";

// Accept-Encoding as RFC 9110 12.5.3 reads it, with weights in thousandths. If-None-Match as
// 13.1.2 compares: weakly, so that a W/ tag a cache kept still revalidates.
constexpr std::string_view kDefinitions = R"(
static int NAME_respond_named(const char *name, size_t length, const char *coding)
{
	size_t i;
	for (i = 0; i < length; i++) {
		int c = name[i];
		if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
		if (coding[i] == '\0' || c != coding[i]) return 0;
	}
	return coding[length] == '\0';
}

static void NAME_respond_weights(const char *p, int *gzip, int *identity)
{
	int star = -1, zipped = -1, plain = -1;
	while (*p != '\0') {
		const char *name;
		size_t length = 0;
		int weight = 1000, valid = 1;
		while (*p == ' ' || *p == '\t' || *p == ',') p++;
		if (*p == '\0') break;
		name = p;
		while (*p != '\0' && *p != ',' && *p != ';' && *p != ' ' && *p != '\t') {
			p++;
			length++;
		}
		while (*p == ' ' || *p == '\t') p++;
		while (*p == ';') {
			p++;
			while (*p == ' ' || *p == '\t') p++;
			if (*p == 'q' || *p == 'Q') {
				int digits = 0, scale = 100;
				p++;
				while (*p == ' ' || *p == '\t') p++;
				if (*p == '=') p++; else valid = 0;
				while (*p == ' ' || *p == '\t') p++;
				if (*p == '0' || *p == '1') {
					weight = *p == '1' ? 1000 : 0;
					p++;
					if (*p == '.') {
						p++;
						for (; *p >= '0' && *p <= '9'; p++, scale /= 10) {
							if (++digits > 3 || (weight == 1000 && *p != '0')) valid = 0;
							else weight += (*p - '0') * scale;
						}
					}
				} else {
					valid = 0;
				}
				while (*p == ' ' || *p == '\t') p++;
				if (*p != '\0' && *p != ',' && *p != ';') valid = 0;
			}
			while (*p != '\0' && *p != ',' && *p != ';') p++;
		}
		while (*p != '\0' && *p != ',') {
			valid = 0;
			p++;
		}
		if (!valid) continue;
		if (NAME_respond_named(name, length, "gzip") || NAME_respond_named(name, length, "x-gzip"))
			zipped = weight;
		else if (NAME_respond_named(name, length, "identity"))
			plain = weight;
		else if (NAME_respond_named(name, length, "*"))
			star = weight;
	}
	*gzip = zipped >= 0 ? zipped : star >= 0 ? star : 0;
	*identity = plain >= 0 ? plain : star >= 0 ? star : 1000;
}

static int NAME_respond_matches(const char *p, const char *etag)
{
	const size_t tagLength = strlen(etag);
	while (*p == ' ' || *p == '\t') p++;
	if (*p == '*') {
		do p++; while (*p == ' ' || *p == '\t');
		return *p == '\0';
	}
	for (;;) {
		const char *tag;
		size_t length = 1;
		while (*p == ' ' || *p == '\t' || *p == ',') p++;
		if (*p == '\0') return 0;
		if (p[0] == 'W' && p[1] == '/') p += 2;
		if (*p != '"') return 0;
		/* An opaque tag holds no space, control or DEL; a member ends at a ',' or the end. */
		for (; (p[length] & 0xFF) != '"'; length++)
			if ((p[length] & 0xFF) < 0x21 || p[length] == 0x7F) return 0;
		tag = p;
		p += ++length;
		while (*p == ' ' || *p == '\t') p++;
		if (*p != '\0' && *p != ',') return 0;
		if (length == tagLength && memcmp(tag, etag, length) == 0) return 1;
	}
}

static int NAME_respond_hex(int c)
{
	if (c >= '0' && c <= '9') return c - '0';
	if (c >= 'a' && c <= 'f') return c - 'a' + 10;
	if (c >= 'A' && c <= 'F') return c - 'A' + 10;
	return -1;
}

int NAME_respond(const char *path, const char *accept_encoding, const char *if_none_match,
                 struct NAME_response *out)
{
	/* No key is longer than LONGEST bytes: a longer path cannot be found. */
	char key[LONGEST + 1];
	size_t length = 0;
	const struct NAME_file *file;
	int gzip = 0, identity = 1000;
	out->status = 404;
	out->body = QUORVEL_INDEX_NULL;
	out->body_size = 0;
	out->content_type = QUORVEL_INDEX_NULL;
	out->content_encoding = QUORVEL_INDEX_NULL;
	out->etag = QUORVEL_INDEX_NULL;
	out->last_modified = QUORVEL_INDEX_NULL;
	out->vary = QUORVEL_INDEX_NULL;
	if (path == QUORVEL_INDEX_NULL) return out->status;
	if (*path == '/') path++;
	for (; *path != '\0' && *path != '?' && *path != '#'; path++) {
		int c = *path;
		if (c == '%') {
			const int high = NAME_respond_hex(path[1]);
			const int low = high < 0 ? -1 : NAME_respond_hex(path[2]);
			if (low < 0 || (high == 0 && low == 0)) return out->status;
			c = high * 16 + low;
			path += 2;
		}
		if (length == LONGEST) return out->status;
		key[length++] = QUORVEL_INDEX_CHAR(c);
	}
	/* A folder's page; "docs" without its '/' is not, as its relative links would break. */
	if (length == 0 || key[length - 1] == '/') {
		if (LONGEST - length < 10) return out->status;
		memcpy(key + length, "index.html", 10);
		length += 10;
	}
	key[length] = '\0';
	file = NAME_find(key);
	if (file == QUORVEL_INDEX_NULL) return out->status;
	if (file->gzip != QUORVEL_INDEX_NULL && accept_encoding != QUORVEL_INDEX_NULL)
		NAME_respond_weights(accept_encoding, &gzip, &identity);
	gzip = file->gzip != QUORVEL_INDEX_NULL && gzip > 0 && gzip >= identity;
	out->status = 200;
	out->body = gzip ? file->gzip : file->data;
	out->body_size = gzip ? file->gzip_size : file->size;
	out->content_type = file->mime;
	out->content_encoding = gzip ? "gzip" : QUORVEL_INDEX_NULL;
	out->etag = gzip ? file->gzip_etag : file->etag;
	out->last_modified = file->last_modified;
	out->vary = file->gzip != QUORVEL_INDEX_NULL ? "Accept-Encoding" : QUORVEL_INDEX_NULL;
	if (if_none_match != QUORVEL_INDEX_NULL && NAME_respond_matches(if_none_match, out->etag)) {
		out->status = 304;
		out->body = QUORVEL_INDEX_NULL;
		out->body_size = 0;
	}
	return out->status;
}
)";

}  // namespace

// Six names, one for each identifier the templates define: the struct tag, NAME_respond and its
// four static helpers.
std::vector<std::string> ResponseSymbols(std::string_view name) {
  const std::string base(name);
  return {base + "_response",        base + "_respond",         base + "_respond_named",
          base + "_respond_weights", base + "_respond_matches", base + "_respond_hex"};
}

std::string ResponseDeclarations(std::string_view name) {
  // substr(1) drops the raw literal's opening newline, so the header text starts at "struct".
  return Named(kDeclarations.substr(1), name);
}

// With longestKey 20 the function gets char key[21]. "/docs/" decodes to "docs/" and gains
// "index.html" since 20 - 5 >= 10, while any path decoding to more than 20 bytes gets 404 before
// lookup. "gzip;q=0.5, identity" weighs 500 against 1000, so the plain body goes out; "*" alone
// gives 1000 to both, and ties choose gzip. If-None-Match is compared with the tag of the body
// chosen.
std::string ResponseDefinitions(std::string_view name, size_t longestKey) {
  // The bound first: an index may itself be named LONGEST.
  std::string code(kDefinitions);
  // Replaces every LONGEST, in the array size and the two bound checks; resuming past the inserted
  // digits avoids rescanning them. With 255, "LONGEST - length < 10" becomes "255 - length < 10".
  const std::string longest = std::to_string(longestKey);
  for (size_t at = 0; (at = code.find("LONGEST", at)) != std::string::npos;) {
    code.replace(at, 7, longest);
    at += longest.size();
  }
  return Named(code, name);
}

}  // namespace web
