// Compression through the libraries (zlib, libzstd), a stream at a time: the methods as a table
// of data, one call to compress an input into an output.
#pragma once

#include <string>
#include <string_view>

#include "conversion/conversion.h"
#include "conversion/files/file_io.h"

namespace compression {

// A method as the options and declarations name it, its levels, and whether this build has it.
struct Method {
  Compression id;
  std::string_view name;
  int minLevel;
  int maxLevel;
  int defaultLevel;
  bool available;
  std::string_view missingReason;  // when not available: why, in the user's terms
};

// gzip, zlib, deflate, zstd; nullptr for any other name.
const Method* FindMethod(std::string_view name);
const Method& MethodOf(Compression id);

struct Outcome {
  unsigned long long read = 0;     // input bytes compressed
  unsigned long long written = 0;  // the stored length
  bool readFailed = false;         // the input ended in an error after `read` bytes
  std::string error;               // the output or the library failed: nothing usable was made
};

// Compresses everything `input` delivers into `output`, holding no more than a block of each
// in memory. `length` is the input's size when known (zstd then records it in the frame), else
// ~0ull. The gzip member's time stamp is 0 and its system byte 255 ("unknown"), so that the
// same input gives the same bytes on every system and at every time.
Outcome Compress(const CompressOptions& options, file_io::Handle input, file_io::Handle output,
                 unsigned long long length);

// Whether `stored` bytes of an input of `original` bytes are worth keeping under `threshold`:
// the input shrank by at least that many percent (and by at least a byte).
bool Pays(unsigned long long original, unsigned long long stored, int threshold);

}  // namespace compression
