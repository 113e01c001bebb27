// COFF objects (Microsoft's PE Format documentation, "COFF File Header" on) as the mingw-w64
// and the MSVC linkers read them: the file header, the section headers, each array's data in a
// section of its own, then the symbol table and the string table. No time stamp: the same inputs
// give the same bytes. Each section is a COMDAT of its symbol, as a compiler's with -fdata-sections
// or /Gw: the MSVC linkers' /OPT:REF drops only COMDATs, and "no duplicates" keeps a second
// definition of a name an error.
#include <string_view>

#include "conversion/object/layout.h"

namespace {

constexpr uint32_t kScnInitializedData = 0x00000040, kScnRead = 0x40000000, kScnComdat = 0x1000;
constexpr uint8_t kComdatNoDuplicates = 1;
constexpr uint8_t kClassExternal = 2, kClassStatic = 3;
constexpr uint16_t kAbsolute = 0xffff;  // IMAGE_SYM_ABSOLUTE: a value, in no section
// Numbers from here on are reserved; larger counts need the "bigobj" variant.
constexpr size_t kMaxSections = 0xff00;
constexpr unsigned kFileHeaderSize = 20, kSectionHeaderSize = 40;

struct Section {
  std::string name;
  unsigned long long size;
  uint32_t alignment;
  size_t array;          // the ObjectArray whose data it holds, or kNoInput
  std::string contents;  // otherwise, its bytes
  unsigned long long offset = 0;
};

// Names longer than 8 bytes go to the string table, which starts with its own length.
struct StringTable {
  std::string text = std::string(4, '\0');
  uint32_t Add(std::string_view name) {
    const auto at = static_cast<uint32_t>(text.size());
    text += name;
    text += '\0';
    return at;
  }
};

// IMAGE_SCN_ALIGN_*: log2 of the alignment plus one, in bits 20 to 23.
uint32_t AlignmentFlag(uint32_t alignment) {
  uint32_t log = 0;
  while ((1u << log) < alignment) ++log;
  return (log + 1) << 20;
}

}  // namespace

ObjectPlan PlanCoff(const ObjectTarget& target, const BuildOptions& options,
                    const std::vector<ObjectArray>& arrays) {
  ObjectPlan plan;
  const unsigned word = target.SizeWidth();
  std::vector<Section> sections;
  for (size_t i = 0; i < arrays.size(); ++i) {
    const ObjectArray& array = arrays[i];
    // The linkers gather ".rdata$anything" into .rdata, in the order of the part after '$'.
    sections.push_back({".rdata$" + array.name,
                        DeclaredLength(array, options),
                        DataAlignment(target, options, array),
                        i,
                        {}});
    if (options.sizeSymbols) {
      ByteWriter value(target.bigEndian);
      value.Put(array.bytes, word);
      sections.push_back({".rdata$" + array.name + "_size", word, word, ObjectPlan::Chunk::kNoInput,
                          std::move(value.Bytes())});
    }
  }
  if (sections.size() > kMaxSections) {
    plan.error = "too many inputs for one COFF object";
    return plan;
  }

  // Where each section's data goes, then what follows them.
  unsigned long long offset = kFileHeaderSize + kSectionHeaderSize * sections.size();
  for (Section& section : sections) {
    section.offset = AlignUp(offset, section.alignment < 4 ? 4 : section.alignment);
    offset = section.offset + section.size;
  }
  const unsigned long long symbolTable = offset;
  // A local name cannot be a COMDAT's: --static sections are plain ones.
  const bool comdat = !options.internalLinkage;
  const size_t symbolsPerSection = comdat ? 3 : 1;  // the section's own symbol and its record

  StringTable strings;
  const auto putName = [&strings](ByteWriter& out, const std::string& name, bool section) {
    if (name.size() <= 8) {
      out.Text(name);
      out.Zeros(8 - name.size());
    } else if (section) {
      const std::string reference = "/" + std::to_string(strings.Add(name));
      out.Text(reference);
      out.Zeros(8 - reference.size());
    } else {
      out.U32(0), out.U32(strings.Add(name));
    }
  };

  ByteWriter head(target.bigEndian);
  head.U16(target.machine), head.U16(sections.size()), head.U32(0);  // no time stamp
  const bool features = target.flags != 0;
  head.U32(symbolTable), head.U32(sections.size() * symbolsPerSection + (features ? 1 : 0));
  head.U16(0), head.U16(0);
  for (const Section& section : sections) {
    putName(head, section.name, true);
    head.U32(0), head.U32(0);  // virtual size and address: none in an object
    head.U32(section.size), head.U32(section.offset);
    head.U32(0), head.U32(0), head.U16(0), head.U16(0);  // no relocations, no line numbers
    head.U32(kScnInitializedData | kScnRead | (comdat ? kScnComdat : 0) |
             AlignmentFlag(section.alignment));
  }
  if (strings.text.size() > 9999999) {  // "/nnnnnnn" holds seven digits
    plan.error = "too many inputs for one COFF object";
    return plan;
  }
  plan.Add(std::move(head.Bytes()));

  ByteWriter symbols(target.bigEndian);
  if (features) {  // what the object is safe for, as the compilers say it
    symbols.Text("@feat.00"), symbols.U32(target.flags), symbols.U16(kAbsolute), symbols.U16(0);
    symbols.U8(kClassStatic), symbols.U8(0);
  }
  for (size_t i = 0; i < sections.size(); ++i) {
    Section& section = sections[i];
    if (plan.size < section.offset) plan.Add(std::string(section.offset - plan.size, '\0'));
    if (section.array != ObjectPlan::Chunk::kNoInput) {
      const ObjectArray& array = arrays[section.array];
      plan.AddInput(section.array, array.bytes);
      if (std::string tail = DataTail(array, options); !tail.empty()) plan.Add(std::move(tail));
    } else {
      plan.Add(std::move(section.contents));
    }
    const auto number = static_cast<uint16_t>(i + 1);
    if (comdat) {
      putName(symbols, section.name, false);
      symbols.U32(0), symbols.U16(number), symbols.U16(0), symbols.U8(kClassStatic), symbols.U8(1);
      // The section definition: its length, no relocations or line numbers, no checksum (only
      // "exact match" COMDATs compare one), its number, the selection, 3 unused bytes.
      symbols.U32(section.size), symbols.U16(0), symbols.U16(0), symbols.U32(0);
      symbols.U16(number), symbols.U8(kComdatNoDuplicates), symbols.Zeros(3);
    }
    putName(symbols, std::string(target.symbolPrefix) + section.name.substr(7), false);
    symbols.U32(0), symbols.U16(number), symbols.U16(0);  // value, section number, type
    symbols.U8(options.internalLinkage ? kClassStatic : kClassExternal), symbols.U8(0);
  }
  plan.Add(std::move(symbols.Bytes()));
  ByteWriter length(target.bigEndian);
  length.U32(strings.text.size());
  strings.text.replace(0, 4, length.Bytes());
  plan.Add(std::move(strings.text));
  if (plan.size > kLargest32BitFile) plan.error = TooLarge("COFF", plan.size);
  return plan;
}
