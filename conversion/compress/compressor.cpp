#include "conversion/compress/compressor.h"

#include <memory>

#if defined(QUORVEL_HAVE_ZLIB)
#include <zlib.h>
#endif
#if defined(QUORVEL_HAVE_ZSTD)
#include <zstd.h>
#endif

namespace compression {
namespace {

#if defined(QUORVEL_HAVE_ZLIB)
constexpr bool kZlib = true;
#else
constexpr bool kZlib = false;
#endif
#if defined(QUORVEL_HAVE_ZSTD)
constexpr bool kZstd = true;
#else
constexpr bool kZstd = false;
#endif
constexpr std::string_view kNoZlib = "this build of quorvel has no zlib";
// Debian packages libzstd for Linux only: the Windows builds are made with mingw-w64.
constexpr std::string_view kNoZstd =
    "this build of quorvel has no libzstd (the Windows builds have gzip, zlib and deflate only)";

// zlib's levels 1..9 (0 would store, which the threshold does better), default 6 as gzip's;
// zstd's 1..22, default 3 as the zstd command line's.
constexpr Method kMethods[] = {
    {Compression::Gzip, "gzip", 1, 9, 6, kZlib, kNoZlib},
    {Compression::Zlib, "zlib", 1, 9, 6, kZlib, kNoZlib},
    {Compression::Deflate, "deflate", 1, 9, 6, kZlib, kNoZlib},
    {Compression::Zstd, "zstd", 1, 22, 3, kZstd, kNoZstd},
};
constexpr Method kStored = {Compression::Stored, "none", 0, 0, 0, true, {}};

// Large blocks: few calls into the library and the system, and still a fixed, small memory.
constexpr size_t kBlock = 256 * 1024;

struct Buffers {
  std::unique_ptr<unsigned char[]> in{new unsigned char[kBlock]};
  std::unique_ptr<unsigned char[]> out{new unsigned char[kBlock]};

  // The next block of the input into `in`, counted in `outcome`; `end` once it is the last.
  size_t Read(file_io::Handle input, Outcome& outcome, bool& end) {
    bool failed = false;
    const size_t got = file_io::ReadFull(input, in.get(), kBlock, failed);
    outcome.read += got;
    outcome.readFailed = failed;
    end = got < kBlock;
    return got;
  }
};

bool WriteOut(file_io::Handle output, const unsigned char* data, size_t size, Outcome& outcome) {
  if (size == 0) return true;
  if (!file_io::WriteFull(output, reinterpret_cast<const char*>(data), size)) {
    outcome.error = file_io::LastError();
    return false;
  }
  outcome.written += size;
  return true;
}

#if defined(QUORVEL_HAVE_ZLIB)
Outcome CompressZlib(const CompressOptions& options, int level, file_io::Handle input,
                     file_io::Handle output) {
  Outcome outcome;
  // The window bits choose the wrapping: +16 a gzip member, 15 a zlib stream, -15 raw deflate.
  const int windowBits = options.method == Compression::Gzip   ? 15 + 16
                         : options.method == Compression::Zlib ? 15
                                                               : -15;
  z_stream stream{};
  if (deflateInit2(&stream, level, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    outcome.error = "zlib could not start";
    return outcome;
  }
  gz_header header{};
  header.os = 255;
  if (options.method == Compression::Gzip) deflateSetHeader(&stream, &header);
  Buffers buffers;
  bool end = false;
  while (!end && outcome.error.empty()) {
    const size_t got = buffers.Read(input, outcome, end);
    stream.next_in = buffers.in.get();
    stream.avail_in = static_cast<uInt>(got);
    int status = Z_OK;
    do {
      stream.next_out = buffers.out.get();
      stream.avail_out = static_cast<uInt>(kBlock);
      status = deflate(&stream, end ? Z_FINISH : Z_NO_FLUSH);
      if (!WriteOut(output, buffers.out.get(), kBlock - stream.avail_out, outcome)) break;
    } while (stream.avail_out == 0 || (end && status == Z_OK));
    if (status == Z_STREAM_ERROR) outcome.error = "zlib failed";
  }
  deflateEnd(&stream);
  return outcome;
}
#endif

#if defined(QUORVEL_HAVE_ZSTD)
Outcome CompressZstd(int level, file_io::Handle input, file_io::Handle output,
                     unsigned long long length) {
  Outcome outcome;
  std::unique_ptr<ZSTD_CCtx, size_t (*)(ZSTD_CCtx*)> context(ZSTD_createCCtx(), ZSTD_freeCCtx);
  if (!context) {
    outcome.error = "libzstd could not start";
    return outcome;
  }
  // The checksum, as the zstd command line writes it, lets `zstd -dc` and the read-back check
  // the bytes; the length, when known, lets a reader size its buffer from the frame alone.
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_compressionLevel, level);
  ZSTD_CCtx_setParameter(context.get(), ZSTD_c_checksumFlag, 1);
  if (length != ~0ull) ZSTD_CCtx_setPledgedSrcSize(context.get(), length);
  Buffers buffers;
  bool end = false;
  while (!end && outcome.error.empty()) {
    const size_t got = buffers.Read(input, outcome, end);
    if (end && length != ~0ull && outcome.read != length) {
      // The file changed size since it was measured: the frame may not promise a wrong length.
      outcome.error = "the file changed size while it was compressed";
      break;
    }
    ZSTD_inBuffer in{buffers.in.get(), got, 0};
    size_t left = 0;
    do {
      ZSTD_outBuffer out{buffers.out.get(), kBlock, 0};
      left = ZSTD_compressStream2(context.get(), &out, &in, end ? ZSTD_e_end : ZSTD_e_continue);
      if (ZSTD_isError(left)) {
        outcome.error = ZSTD_getErrorName(left);
        break;
      }
      if (!WriteOut(output, buffers.out.get(), out.pos, outcome)) break;
    } while (outcome.error.empty() && (end ? left != 0 : in.pos < in.size));
  }
  return outcome;
}
#endif

}  // namespace

const Method* FindMethod(std::string_view name) {
  for (const Method& method : kMethods) {
    if (method.name == name) return &method;
  }
  return nullptr;
}

const Method& MethodOf(Compression id) {
  for (const Method& method : kMethods) {
    if (method.id == id) return method;
  }
  return kStored;
}

Outcome Compress(const CompressOptions& options, file_io::Handle input, file_io::Handle output,
                 unsigned long long length) {
  const Method& method = MethodOf(options.method);
  const int level = options.level != 0 ? options.level : method.defaultLevel;
#if defined(QUORVEL_HAVE_ZSTD)
  if (options.method == Compression::Zstd) return CompressZstd(level, input, output, length);
#endif
#if defined(QUORVEL_HAVE_ZLIB)
  if (method.available && options.method != Compression::Zstd) {
    return CompressZlib(options, level, input, output);
  }
#endif
  (void)level;
  (void)input;
  (void)output;
  (void)length;
  Outcome outcome;
  outcome.error = std::string(method.missingReason);
  return outcome;
}

bool Pays(unsigned long long original, unsigned long long stored, int threshold) {
  if (stored >= original) return false;
  // saved >= original * threshold / 100, rounded up, without overflow for any size.
  const auto percent = static_cast<unsigned long long>(threshold);
  const unsigned long long needed =
      original / 100 * percent + (original % 100 * percent + 99) / 100;
  return original - stored >= needed;
}

}  // namespace compression
