/*
 * Builds the C source of quorvel_unpack from fixed lines, each ended by array_format::kLineEnd.
 * ArrayHeader appends it after the closing of `extern "C"` for packed jobs. The text relies on the
 * QUORVEL_METHOD_* macros that MethodConstants puts earlier in the same header.
 */
#include "conversion/text/array_format.h"
#include "conversion/text/declarations.h"

// The read-back function, as the header of a compressed job carries it. Compiled only where a
// program asks for it, so that one serving the stored bytes as they are links no library; static
// inline, so that every source file asking for it has its own without a clash at link time.
// zlib counts in unsigned int: entries larger than that go through in steps.
std::string declarations::UnpackFunction() {
  // For stored data, the stored size may be larger than the wanted size, because sizeof NAME
  // counts a terminator or the extra 0 byte. inflateInit2's window bits choose the wrapper: 31 for
  // gzip, 15 for zlib, -15 for raw deflate. The loop refills input and output in windows of at
  // most UINT_MAX bytes. For example, 5 GiB of output go in as one UINT_MAX window and then the
  // remainder. Success needs Z_STREAM_END with every input and output byte used up. zstd must
  // return exactly `size` bytes.
  static const char* const kLines[] = {
      "",
      "/* quorvel_unpack(NAME_method, NAME, sizeof NAME, buffer, NAME_size) gives an array's bytes",
      "   back in a buffer of NAME_size bytes: 0 when exactly that many came out, -1 otherwise.",
      "   Define QUORVEL_UNPACK_ZLIB (link zlib) or QUORVEL_UNPACK_ZSTD (link libzstd), or both,",
      "   before including this header; it allocates nothing (the library keeps its own state). */",
      "#if defined(QUORVEL_UNPACK_ZLIB) || defined(QUORVEL_UNPACK_ZSTD)",
      "#ifndef QUORVEL_UNPACK_DEFINED",
      "#define QUORVEL_UNPACK_DEFINED",
      "#include <limits.h>",
      "#include <stddef.h>",
      "#include <string.h>",
      "#if defined(QUORVEL_UNPACK_ZLIB)",
      "#include <zlib.h>",
      "#endif",
      "#if defined(QUORVEL_UNPACK_ZSTD)",
      "#include <zstd.h>",
      "#endif",
      "static inline int quorvel_unpack(int method, const void *stored, size_t stored_size,",
      "\t\t\t\t void *out, size_t size)",
      "{",
      "\tif (method == QUORVEL_METHOD_STORED) {",
      "\t\tif (stored_size < size) return -1;",
      "\t\tif (size != 0) memcpy(out, stored, size);",
      "\t\treturn 0;",
      "\t}",
      "#if defined(QUORVEL_UNPACK_ZLIB)",
      "\tif (method == QUORVEL_METHOD_GZIP || method == QUORVEL_METHOD_ZLIB ||",
      "\t    method == QUORVEL_METHOD_DEFLATE) {",
      "\t\tz_stream stream;",
      "\t\tint status = Z_OK;",
      "\t\tconst unsigned char *in = (const unsigned char *)stored;",
      "\t\tunsigned char *to = (unsigned char *)out;",
      "\t\tsize_t in_left = stored_size, out_left = size;",
      "\t\tmemset(&stream, 0, sizeof stream);",
      "\t\tif (inflateInit2(&stream, method == QUORVEL_METHOD_GZIP ? 31",
      "\t\t\t\t : method == QUORVEL_METHOD_ZLIB ? 15 : -15) != Z_OK)",
      "\t\t\treturn -1;",
      "\t\twhile (status == Z_OK) {",
      "\t\t\tif (stream.avail_in == 0 && in_left != 0) {",
      "\t\t\t\tstream.next_in = (Bytef *)in;",
      "\t\t\t\tstream.avail_in = in_left > UINT_MAX ? UINT_MAX : (uInt)in_left;",
      "\t\t\t\tin += stream.avail_in;",
      "\t\t\t\tin_left -= stream.avail_in;",
      "\t\t\t}",
      "\t\t\tif (stream.avail_out == 0 && out_left != 0) {",
      "\t\t\t\tstream.next_out = (Bytef *)to;",
      "\t\t\t\tstream.avail_out = out_left > UINT_MAX ? UINT_MAX : (uInt)out_left;",
      "\t\t\t\tto += stream.avail_out;",
      "\t\t\t\tout_left -= stream.avail_out;",
      "\t\t\t}",
      "\t\t\tstatus = inflate(&stream, Z_NO_FLUSH);",
      "\t\t}",
      "\t\tinflateEnd(&stream);",
      "\t\treturn status == Z_STREAM_END && stream.avail_out == 0 && out_left == 0 &&",
      "\t\t\t       stream.avail_in == 0 && in_left == 0 ? 0 : -1;",
      "\t}",
      "#endif",
      "#if defined(QUORVEL_UNPACK_ZSTD)",
      "\tif (method == QUORVEL_METHOD_ZSTD) {",
      "\t\tconst size_t got = ZSTD_decompress(out, size, stored, stored_size);",
      "\t\treturn !ZSTD_isError(got) && got == size ? 0 : -1;",
      "\t}",
      "#endif",
      "\treturn -1;",
      "}",
      "#endif",
      "#endif",
  };
  // Every line gets CR LF, the last as well; the leading empty line leaves a blank line after what
  // precedes.
  std::string text;
  for (const char* line : kLines) {
    text += line;
    text += array_format::kLineEnd;
  }
  return text;
}
