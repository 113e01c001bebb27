// An object file planned whole before a byte is written: the bytes the writer computes (headers,
// symbol and string tables, size objects, padding) and, between them, the inputs' data, streamed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "conversion/conversion.h"
#include "conversion/object/targets.h"

// Writes numbers in the target's byte order.
class ByteWriter {
 public:
  explicit ByteWriter(bool bigEndian) : m_big(bigEndian) {}
  void U8(uint64_t value) { Put(value, 1); }
  void U16(uint64_t value) { Put(value, 2); }
  void U32(uint64_t value) { Put(value, 4); }
  void U64(uint64_t value) { Put(value, 8); }
  void Put(uint64_t value, unsigned width) {
    for (unsigned i = 0; i < width; ++i) {
      const unsigned shift = 8 * (m_big ? width - 1 - i : i);
      m_text += static_cast<char>((value >> shift) & 0xff);
    }
  }
  void Text(std::string_view text) { m_text += text; }
  void Zeros(size_t count) { m_text.append(count, '\0'); }
  std::string& Bytes() { return m_text; }

 private:
  bool m_big;
  std::string m_text;
};

// What a writer lays out for each input: its array and, with --size, its size object.
struct ObjectArray {
  std::string name;          // without the target's symbol prefix
  unsigned long long bytes;  // the input's, streamed
};

struct ObjectPlan {
  struct Chunk {
    static constexpr size_t kNoInput = static_cast<size_t>(-1);
    std::string bytes;        // written as they are, unless `input` is set
    size_t input = kNoInput;  // the position of the ObjectArray whose data goes here
    unsigned long long length = 0;
  };
  std::vector<Chunk> chunks;
  unsigned long long size = 0;  // the file's length so far
  std::string error;            // set when these inputs cannot fit this format

  void Add(std::string bytes) {
    size += bytes.size();
    chunks.push_back({std::move(bytes)});
  }
  void AddInput(size_t array, unsigned long long length) {
    size += length;
    chunks.push_back({{}, array, length});
  }
  // Pads to a multiple of `alignment`; returns the offset reached.
  unsigned long long Align(unsigned long long alignment) {
    const unsigned long long padding = (alignment - size % alignment) % alignment;
    if (padding != 0) Add(std::string(static_cast<size_t>(padding), '\0'));
    return size;
  }
};

inline unsigned long long AlignUp(unsigned long long value, unsigned long long alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// The length of an array as declared: the data and, with --nul, its terminator; an empty input
// is one 0 byte, as in every form with options for builds, so that it has an address of its own.
inline unsigned long long DeclaredLength(const ObjectArray& array, const BuildOptions& options) {
  const unsigned long long length = array.bytes + (options.terminator ? 1 : 0);
  return length != 0 ? length : 1;
}

// What follows an array's data: its terminator, or the 0 byte of an empty input.
inline std::string DataTail(const ObjectArray& array, const BuildOptions& options) {
  return std::string(static_cast<size_t>(DeclaredLength(array, options) - array.bytes), '\0');
}

// An array's alignment: what the target's compilers give an array of its length, and never
// less than --align.
inline uint32_t DataAlignment(const ObjectTarget& target, const BuildOptions& options,
                              const ObjectArray& array) {
  const uint32_t natural = target.ArrayAlignment(DeclaredLength(array, options));
  return options.alignment > natural ? options.alignment : natural;
}

// Formats whose offsets are 32 bits wide (ELF32, COFF, Mach-O's file offsets) hold files below
// 4 GiB: checked on the whole plan, so that no offset or size can wrap.
constexpr unsigned long long kLargest32BitFile = 0xffffffffULL;

inline std::string TooLarge(std::string_view format, unsigned long long size) {
  return "the inputs make a " + std::string(format) + " object of " + std::to_string(size) +
         " bytes, more than its 32-bit offsets reach (4 GiB - 1): split them over several " +
         "objects";
}

ObjectPlan PlanElf(const ObjectTarget& target, const BuildOptions& options,
                   const std::vector<ObjectArray>& arrays);
ObjectPlan PlanCoff(const ObjectTarget& target, const BuildOptions& options,
                    const std::vector<ObjectArray>& arrays);
ObjectPlan PlanMachO(const ObjectTarget& target, const BuildOptions& options,
                     const std::vector<ObjectArray>& arrays);
