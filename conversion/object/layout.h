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
  // The size object's value: `bytes`, or the input's own size when it is stored compressed.
  unsigned long long sizeValue = 0;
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

// The data's alignment: --align, else single bytes, as a compiler places a char array.
inline uint32_t DataAlignment(const BuildOptions& options) {
  return options.alignment != 0 ? options.alignment : 1;
}

// The length of an array as declared: the data and, with --nul, its terminator.
inline unsigned long long DeclaredLength(const ObjectArray& array, const BuildOptions& options) {
  return array.bytes + (options.terminator ? 1 : 0);
}

ObjectPlan PlanElf(const ObjectTarget& target, const BuildOptions& options,
                   const std::vector<ObjectArray>& arrays);
ObjectPlan PlanCoff(const ObjectTarget& target, const BuildOptions& options,
                    const std::vector<ObjectArray>& arrays);
ObjectPlan PlanMachO(const ObjectTarget& target, const BuildOptions& options,
                     const std::vector<ObjectArray>& arrays);
