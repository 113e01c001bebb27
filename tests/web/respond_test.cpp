// site_respond() of the folder make_site.py writes, embedded at build time with --web --compress
// gzip under SOURCE_DATE_EPOCH=784111777, and linked here as C89 from gcc or clang, or as C++:
// one program per build, all from this file. Each request of the tables is answered twice, the
// answer checked against RFC 9110 (12.5.3 Accept-Encoding, 13.1.2 If-None-Match, 8.8.3 ETag)
// and, where the RFC leaves the choice to the server, the web index's own: no Accept-Encoding
// means identity, an unlisted identity weighs 1, gzip wins a tie, an element with a malformed
// weight is passed over, If-None-Match is read up to its first malformed member, a folder is
// its index.html.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "site.h"
#include "test_support.h"

namespace {

// RFC 9110's own example date (5.6.7) is 784111777 seconds after 1970, the build's epoch.
constexpr const char* kEpochDate = "Sun, 06 Nov 1994 08:49:37 GMT";
constexpr const char* kHtml = "text/html; charset=utf-8";

const std::set<std::string> kFiles = {"index.html", "sub/index.html", "app.js",
                                      "logo.png",   "a b.txt",        "empty.txt"};
// Those gzip shrinks by far more than the default threshold: the rest have no variant.
const std::set<std::string> kCompressible = {"index.html", "app.js"};

std::string FileBytes(const std::string& path) {
  return test_support::ReadFile(std::string(QUORVEL_WEB_SITE) + "/" + path);
}

std::string Text(const char* text) { return text != nullptr ? text : "(NULL)"; }

bool IsHtml(const std::string& path) {
  return path.size() >= 5 && path.compare(path.size() - 5, 5, ".html") == 0;
}

// The one gzip member in [data, data + size) unpacked, or "(not one gzip member)" when zlib
// does not end exactly at its end.
std::string Gunzip(const unsigned char* data, size_t size) {
  const std::string bad = "(not one gzip member)";
  z_stream stream{};
  if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) return bad;
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  std::string out;
  int status = Z_OK;
  while (status == Z_OK) {
    unsigned char block[16384];
    stream.next_out = block;
    stream.avail_out = sizeof block;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(reinterpret_cast<char*>(block), sizeof block - stream.avail_out);
  }
  const bool whole = status == Z_STREAM_END && stream.avail_in == 0;
  inflateEnd(&stream);
  return whole ? out : bad;
}

// A strong entity-tag as the contract gives it: a quoted 32 hex digits.
bool IsStrongTag(const char* tag) {
  if (tag == nullptr || std::strlen(tag) != 34 || tag[0] != '"' || tag[33] != '"') return false;
  for (int i = 1; i < 33; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(tag[i]))) return false;
  }
  return true;
}

enum class Coding { kIdentity, kGzip };

struct Request {
  const char* path;
  const char* acceptEncoding;  // nullptr: no header
  // nullptr: no header. "{id}" stands for the file's identity ETag, "{gz}" for its gzip ETag,
  // "{ID}" for the identity ETag with its letters' case turned, "{bare}" for the identity ETag
  // without its quotes, "{logo}" for logo.png's.
  const char* ifNoneMatch;
  int status;
  const char* file;  // the entry answered; nullptr for 404
  Coding coding = Coding::kIdentity;
};

std::string Expand(const char* pattern, const site_file* entry) {
  if (pattern == nullptr) return "";
  const std::string id = Text(entry != nullptr ? entry->etag : nullptr);
  std::string turned = id;
  for (char& ch : turned) {
    ch = std::isupper(static_cast<unsigned char>(ch)) ? std::tolower(ch) : std::toupper(ch);
  }
  const std::pair<std::string, std::string> tokens[] = {
      {"{id}", id},
      {"{gz}", Text(entry != nullptr ? entry->gzip_etag : nullptr)},
      {"{ID}", turned},
      {"{bare}", id.size() > 2 ? id.substr(1, id.size() - 2) : id},
      {"{logo}", Text(site_find("logo.png") != nullptr ? site_find("logo.png")->etag : nullptr)},
  };
  std::string text = pattern;
  for (const auto& [token, value] : tokens) {
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at)) {
      text.replace(at, token.size(), value);
      at += value.size();
    }
  }
  return text;
}

void CheckAnswer(const Request& r, const site_response& out, int returned) {
  EXPECT_EQ(returned, r.status);
  EXPECT_EQ(out.status, r.status);
  if (r.file == nullptr) {
    EXPECT_EQ(out.body, nullptr);
    EXPECT_EQ(out.body_size, 0u);
    EXPECT_EQ(out.content_type, nullptr);
    EXPECT_EQ(out.content_encoding, nullptr);
    EXPECT_EQ(out.etag, nullptr);
    EXPECT_EQ(out.last_modified, nullptr);
    EXPECT_EQ(out.vary, nullptr);
    return;
  }
  const site_file* entry = site_find(r.file);
  ASSERT_NE(entry, nullptr) << r.file << " is not in the index";
  const bool gzip = r.coding == Coding::kGzip;
  EXPECT_EQ(Text(out.content_encoding), gzip ? "gzip" : "(NULL)");
  // 8.8.3: the ETag of the representation chosen, and a 304 keeps every field of the 200.
  EXPECT_EQ(Text(out.etag), Text(gzip ? entry->gzip_etag : entry->etag));
  EXPECT_TRUE(IsStrongTag(out.etag)) << Text(out.etag);
  EXPECT_EQ(Text(out.vary), kCompressible.count(r.file) ? "Accept-Encoding" : "(NULL)");
  EXPECT_EQ(Text(out.content_type), Text(entry->mime));
  if (IsHtml(r.file)) {
    EXPECT_EQ(Text(out.content_type), kHtml);
  }
  EXPECT_EQ(Text(out.last_modified), kEpochDate);
  if (r.status == 304) {
    EXPECT_EQ(out.body, nullptr);
    EXPECT_EQ(out.body_size, 0u);
    return;
  }
  const std::string file = FileBytes(r.file);
  if (gzip) {
    ASSERT_NE(out.body, nullptr);
    EXPECT_EQ(out.body_size, entry->gzip_size);
    EXPECT_TRUE(Gunzip(out.body, out.body_size) == file)
        << "the gzip body does not unpack to " << r.file;
  } else {
    ASSERT_EQ(out.body_size, file.size());
    EXPECT_TRUE(file.empty() ||
                (out.body != nullptr && std::memcmp(out.body, file.data(), file.size()) == 0))
        << "the body is not " << r.file;
  }
}

// Answers the request twice: into a response holding the answer of a request that wants gzip
// (a field the function leaves unset shows), then into a cleared one after a request that
// refuses gzip and matches its ETag; both must be the expected answer, as the function keeps no
// state.
void Check(const Request& r) {
  const std::string inm = Expand(r.ifNoneMatch, site_find(r.file ? r.file : "app.js"));
  SCOPED_TRACE("path '" + Text(r.path) + "', Accept-Encoding '" + Text(r.acceptEncoding) +
               "', If-None-Match '" + (r.ifNoneMatch ? inm : "(NULL)") + "'");
  const char* condition = r.ifNoneMatch != nullptr ? inm.c_str() : nullptr;
  site_response out;
  site_respond("/index.html", "identity;q=0, gzip", nullptr, &out);
  int returned = site_respond(r.path, r.acceptEncoding, condition, &out);
  CheckAnswer(r, out, returned);
  site_respond("/app.js", "gzip;q=0", "*", &out);
  std::memset(&out, 0, sizeof out);
  returned = site_respond(r.path, r.acceptEncoding, condition, &out);
  CheckAnswer(r, out, returned);
}

constexpr Coding I = Coding::kIdentity;
constexpr Coding G = Coding::kGzip;

// 12.5.3 on a file with a gzip variant and on one without.
TEST(Respond, AcceptEncoding) {
  const Request requests[] = {
      {"/app.js", nullptr, nullptr, 200, "app.js", I},
      {"/app.js", "", nullptr, 200, "app.js", I},
      {"/app.js", "gzip", nullptr, 200, "app.js", G},
      {"/app.js", "GZIP", nullptr, 200, "app.js", G},
      {"/app.js", "x-gzip", nullptr, 200, "app.js", G},
      {"/app.js", "X-Gzip", nullptr, 200, "app.js", G},
      // An unlisted identity weighs 1, more than gzip's 0.5.
      {"/app.js", " gzip ; q=0.5 ", nullptr, 200, "app.js", I},
      {"/app.js", "identity;q=0.4, gzip ; q=0.5 ", nullptr, 200, "app.js", G},
      {"/app.js", "gzip;q=0", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;q=0.000", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;q=0.", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;Q=1", nullptr, 200, "app.js", G},
      {"/app.js", "gzip;Q=0", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;q=1.000", nullptr, 200, "app.js", G},
      {"/app.js", "gzip;q=1.0", nullptr, 200, "app.js", G},
      {"/app.js", "identity;q=0, gzip", nullptr, 200, "app.js", G},
      {"/app.js", "gzip;q=0.5, identity;q=0", nullptr, 200, "app.js", G},
      // "*" gives both codings its weight; gzip wins the tie.
      {"/app.js", "*", nullptr, 200, "app.js", G},
      {"/app.js", "*;q=0.5", nullptr, 200, "app.js", G},
      // Both refused: still the identity bytes, as 406 is not among the answers.
      {"/app.js", "*;q=0", nullptr, 200, "app.js", I},
      {"/app.js", "*;q=0, identity", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;q=0, *", nullptr, 200, "app.js", I},
      {"/app.js", "identity;q=0, *;q=0.3", nullptr, 200, "app.js", G},
      {"/app.js", "identity;q=1, gzip;q=0.5", nullptr, 200, "app.js", I},
      {"/app.js", "identity;q=0.5, gzip;q=0.5", nullptr, 200, "app.js", G},
      // Weights compare to the third decimal.
      {"/app.js", "identity;q=0.010, gzip;q=0.009", nullptr, 200, "app.js", I},
      {"/app.js", "identity;q=0.001, gzip;q=0.002", nullptr, 200, "app.js", G},
      {"/app.js", "br, deflate", nullptr, 200, "app.js", I},
      {"/app.js", "br;q=1, deflate, identity;q=0", nullptr, 200, "app.js", I},
      {"/app.js", "gzipx, xgzip, gz", nullptr, 200, "app.js", I},
      // A malformed weight puts its element out: gzip is then not listed.
      {"/app.js", "gzip;q=2", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;q=0.1234", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;q=x", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;q=", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;q=1.001", nullptr, 200, "app.js", I},
      {"/app.js", "identity;q=0.5, gzip;q=-1", nullptr, 200, "app.js", I},
      {"/app.js", "gzip;q=2, identity;q=0.5, x-gzip;q=0.6", nullptr, 200, "app.js", G},
      // Empty elements, and whitespace: OWS (spaces and tabs) around ',' and ';', and around
      // '=' as the web index allows beyond the RFC's grammar.
      {"/app.js", "gzip,,br", nullptr, 200, "app.js", G},
      {"/app.js", ",gzip", nullptr, 200, "app.js", G},
      {"/app.js", "identity;q=0.5,\tgzip\t", nullptr, 200, "app.js", G},
      {"/app.js", "identity;q=0.5, gzip ; q = 0.6", nullptr, 200, "app.js", G},
      // No variant: identity whatever is asked, and no Vary.
      {"/logo.png", "gzip", nullptr, 200, "logo.png", I},
      {"/logo.png", "*", nullptr, 200, "logo.png", I},
      {"/logo.png", "*;q=0", nullptr, 200, "logo.png", I},
      {"/logo.png", "identity;q=0, gzip", nullptr, 200, "logo.png", I},
      {"/logo.png", nullptr, nullptr, 200, "logo.png", I},
      {"/empty.txt", "gzip", nullptr, 200, "empty.txt", I},
      {"/sub/", "gzip", nullptr, 200, "sub/index.html", I},
      {"/", "gzip", nullptr, 200, "index.html", G},
      {"/", "br", nullptr, 200, "index.html", I},
  };
  for (const Request& r : requests) Check(r);
}

// 13.1.2: weak comparison against the ETag of the representation chosen.
TEST(Respond, IfNoneMatch) {
  const Request requests[] = {
      {"/app.js", nullptr, "{id}", 304, "app.js", I},
      {"/app.js", "gzip", "{gz}", 304, "app.js", G},
      // Each ETag matches its own representation only.
      {"/app.js", nullptr, "{gz}", 200, "app.js", I},
      {"/app.js", "gzip", "{id}", 200, "app.js", G},
      {"/app.js", "gzip;q=0", "{gz}", 200, "app.js", I},
      {"/app.js", "gzip;q=0", "{id}", 304, "app.js", I},
      {"/app.js", nullptr, "W/{id}", 304, "app.js", I},
      {"/app.js", "gzip", "W/{gz}", 304, "app.js", G},
      {"/app.js", nullptr, "\"x\", W/\"y\", {id}", 304, "app.js", I},
      {"/app.js", "gzip", "\"x\", W/\"y\", {gz}", 304, "app.js", G},
      {"/app.js", nullptr, "\"x\",W/\"y\",{id}", 304, "app.js", I},
      {"/app.js", nullptr, " \"x\" ,\t{id} ", 304, "app.js", I},
      {"/app.js", nullptr, "{id}, \"x\"", 304, "app.js", I},
      // Empty list elements are passed over (5.6.1); obs-text is part of an opaque tag.
      {"/app.js", nullptr, ", ,{id}", 304, "app.js", I},
      {"/app.js", nullptr, "\"caf\xc3\xa9\", {id}", 304, "app.js", I},
      {"/app.js", nullptr, "\"x\", W/\"y\"", 200, "app.js", I},
      {"/app.js", nullptr, "{logo}", 200, "app.js", I},
      {"/app.js", nullptr, "", 200, "app.js", I},
      {"/app.js", nullptr, "*", 304, "app.js", I},
      {"/app.js", "gzip", "*", 304, "app.js", G},
      {"/logo.png", "gzip", "*", 304, "logo.png", I},
      {"/logo.png", "gzip", "{id}", 304, "logo.png", I},
      {"/empty.txt", nullptr, "{id}", 304, "empty.txt", I},
      {"/", nullptr, "{id}", 304, "index.html", I},
      {"/sub/", nullptr, "W/{id}", 304, "sub/index.html", I},
      // Parsing stops at a malformed member; what matched before it counts.
      {"/app.js", nullptr, "x, {id}", 200, "app.js", I},
      {"/app.js", nullptr, "{id}, x", 304, "app.js", I},
      {"/app.js", nullptr, "{bare}", 200, "app.js", I},
      {"/app.js", nullptr, "\"x\", {bare}, {id}", 200, "app.js", I},
      // A member is malformed as a whole: the tag followed by more is no match (8.8.3's
      // entity-tag ends at its closing quote); an opaque tag holds no space (etagc is VCHAR
      // but '"', and obs-text).
      {"/app.js", nullptr, "{id}x", 200, "app.js", I},
      {"/app.js", nullptr, "{id} \"x\"", 200, "app.js", I},
      {"/app.js", nullptr, "\"x y\", {id}", 200, "app.js", I},
      // "W/" is case-sensitive, as are the tags themselves.
      {"/app.js", nullptr, "w/{id}", 200, "app.js", I},
      {"/app.js", nullptr, "{ID}", 200, "app.js", I},
      {"/nowhere", nullptr, "*", 404, nullptr},
      {"/nowhere", "gzip", "{id}", 404, nullptr},
  };
  for (const Request& r : requests) Check(r);
}

// The request target's path: one leading '/' optional, the query and fragment dropped, %XX
// decoded, a folder answered by its index.html.
TEST(Respond, Paths) {
  const std::string longPath = "/" + std::string(300, 'a');
  const std::string longFolder = "/" + std::string(40, 'a') + "/";
  const Request requests[] = {
      {"/", nullptr, nullptr, 200, "index.html"},
      {"", nullptr, nullptr, 200, "index.html"},
      {"index.html", nullptr, nullptr, 200, "index.html"},
      {"/index.html", nullptr, nullptr, 200, "index.html"},
      {"/sub/", nullptr, nullptr, 200, "sub/index.html"},
      {"sub/", nullptr, nullptr, 200, "sub/index.html"},
      {"/sub/index.html", nullptr, nullptr, 200, "sub/index.html"},
      // Relative links in sub/index.html would resolve against the top.
      {"/sub", nullptr, nullptr, 404, nullptr},
      {"sub", nullptr, nullptr, 404, nullptr},
      {"/a%20b.txt", nullptr, nullptr, 200, "a b.txt"},
      {"/a b.txt", nullptr, nullptr, 200, "a b.txt"},
      {"/a%20b%2etxt", nullptr, nullptr, 200, "a b.txt"},
      {"/%61pp.js", nullptr, nullptr, 200, "app.js"},
      // Longer than any key until decoded.
      {"/%61%70%70%2E%6A%73", nullptr, nullptr, 200, "app.js"},
      // Longer than any key: nothing to find, and nothing written past a buffer.
      {longPath.c_str(), nullptr, nullptr, 404, nullptr},
      {longFolder.c_str(), nullptr, nullptr, 404, nullptr},
      {"/sub/index.htmlx", nullptr, nullptr, 404, nullptr},
      {"/empty.txt", nullptr, nullptr, 200, "empty.txt"},
      {"/logo.png", nullptr, nullptr, 200, "logo.png"},
      {"%zz", nullptr, nullptr, 404, nullptr},
      {"/%zz", nullptr, nullptr, 404, nullptr},
      {"/%zz?x", nullptr, nullptr, 404, nullptr},
      {"%00", nullptr, nullptr, 404, nullptr},
      {"/app.js%00", nullptr, nullptr, 404, nullptr},
      {"/app.js%", nullptr, nullptr, 404, nullptr},
      {"/app.js%2", nullptr, nullptr, 404, nullptr},
      {"/app.js?v=3#x", nullptr, nullptr, 200, "app.js"},
      {"/app.js#x", nullptr, nullptr, 200, "app.js"},
      {"/app.js#x?y=1", nullptr, nullptr, 200, "app.js"},
      {"/app.js?%zz", nullptr, nullptr, 200, "app.js"},
      {"/?lang=en", nullptr, nullptr, 200, "index.html"},
      {"?x", nullptr, nullptr, 200, "index.html"},
      {"/sub/#top", nullptr, nullptr, 200, "sub/index.html"},
      // A '?' that was escaped belongs to the name.
      {"/app.js%3Fv=3", nullptr, nullptr, 404, nullptr},
      // Only one leading '/' goes.
      {"//app.js", nullptr, nullptr, 404, nullptr},
      {"/nowhere", nullptr, nullptr, 404, nullptr},
      {"/app.j", nullptr, nullptr, 404, nullptr},
      {"/nowhere", "gzip", nullptr, 404, nullptr},
  };
  for (const Request& r : requests) Check(r);
}

// The entries themselves: the identity bytes, the gzip variant where gzip gains, ETags (8.8.3)
// and the build's Last-Modified.
TEST(Respond, Entries) {
  EXPECT_EQ(site_count, kFiles.size());
  std::set<std::string> tags;
  for (const std::string& path : kFiles) {
    SCOPED_TRACE(path);
    const site_file* entry = site_find(path.c_str());
    ASSERT_NE(entry, nullptr);
    const std::string file = FileBytes(path);
    ASSERT_EQ(entry->size, file.size());
    EXPECT_TRUE(file.empty() || std::memcmp(entry->data, file.data(), file.size()) == 0);
    EXPECT_TRUE(IsStrongTag(entry->etag)) << Text(entry->etag);
    tags.insert(Text(entry->etag));
    EXPECT_EQ(Text(entry->last_modified), kEpochDate);
    if (IsHtml(path)) {
      EXPECT_EQ(Text(entry->mime), kHtml);
    }
    if (!kCompressible.count(path)) {
      EXPECT_EQ(entry->gzip, nullptr);
      EXPECT_EQ(entry->gzip_size, 0u);
      EXPECT_EQ(entry->gzip_etag, nullptr);
      continue;
    }
    ASSERT_NE(entry->gzip, nullptr);
    EXPECT_LT(entry->gzip_size, file.size() * 9 / 10);
    EXPECT_TRUE(Gunzip(entry->gzip, entry->gzip_size) == file) << "the variant is not the file";
    // A strong validator tells every representation apart, the gzip one from the identity's.
    EXPECT_TRUE(IsStrongTag(entry->gzip_etag)) << Text(entry->gzip_etag);
    tags.insert(Text(entry->gzip_etag));
  }
  // Six different files and two variants: eight different tags.
  EXPECT_EQ(tags.size(), kFiles.size() + kCompressible.size());
}

}  // namespace
