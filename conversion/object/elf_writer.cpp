// Relocatable ELF (System V ABI, "Object Files"): the header, one section per array and size
// object, the GNU property note where the processor has one, .note.GNU-stack, then the symbol and
// string tables and, last, the section headers.
#include <string_view>

#include "conversion/object/layout.h"

namespace {

// Field values from the ELF specification: ET_REL for a relocatable object, section types, the GNU
// property note type, symbol visibility, binding and type, and SHF_ALLOC for sections loaded into
// memory.
constexpr uint16_t kEtRel = 1;
constexpr uint32_t kShtProgbits = 1, kShtSymtab = 2, kShtStrtab = 3, kShtNote = 7;
constexpr uint32_t kNtGnuPropertyType0 = 5;
constexpr uint8_t kStvDefault = 0, kStvHidden = 2;
constexpr uint64_t kShfAlloc = 2;
constexpr uint8_t kStbLocal = 0, kStbGlobal = 1, kSttObject = 1;
// Section indices from here on are reserved (SHN_LORESERVE).
constexpr size_t kMaxSections = 0xff00;

// Offset 0 must name nothing, so the table starts with one 0 byte; Add returns where each name
// begins, so the first Add returns 1. Equal names are stored again, not shared.
struct StringTable {
  std::string text = std::string(1, '\0');  // offset 0 is the empty name
  uint32_t Add(std::string_view name) {
    const auto at = static_cast<uint32_t>(text.size());
    text += name;
    text += '\0';
    return at;
  }
};

// Writes out as an Elf32_Shdr or Elf64_Shdr: the address, always 0 in an object, is written in the
// loop below, and every 64-bit field is cut to the word width on a 32-bit target.
struct SectionHeader {
  uint32_t name;
  uint32_t type;
  uint64_t flags;
  uint64_t offset;
  uint64_t size;
  uint32_t link;
  uint32_t info;
  uint64_t alignment;
  uint64_t entrySize;
};

}  // namespace

ObjectPlan PlanElf(const ObjectTarget& target, const BuildOptions& options,
                   const std::vector<ObjectArray>& arrays) {
  ObjectPlan plan;
  const unsigned word = target.wide ? 8 : 4;
  // The null section, one per array and size object, then five more: the property note,
  // .note.GNU-stack, .symtab, .strtab and .shstrtab. Three arrays with --size give 1 + 6 + 5 = 12,
  // counted even when there is no property note.
  const size_t sectionCount = 1 + arrays.size() * (options.sizeSymbols ? 2 : 1) + 5;
  if (sectionCount > kMaxSections) {
    plan.error = "too many inputs for one ELF object";
    return plan;
  }

  StringTable sectionNames;
  StringTable symbolNames;
  std::vector<SectionHeader> sections(1);  // index 0 is the null section
  ByteWriter symbols(target.bigEndian);
  // An Elf64_Sym is 24 bytes and an Elf32_Sym 16; symbolCount below counts this one.
  symbols.Zeros(target.wide ? 24 : 16);  // the null symbol
  const uint8_t binding = options.internalLinkage ? kStbLocal : kStbGlobal;
  const uint8_t visibility = options.hiddenVisibility ? kStvHidden : kStvDefault;
  size_t symbolCount = 1;
  // Each array or size object: a section of its own, so that --gc-sections can drop it.
  const auto define = [&](const std::string& name, uint64_t offset, uint64_t size,
                          uint64_t alignment) {
    sections.push_back({sectionNames.Add(".rodata." + name), kShtProgbits, kShfAlloc, offset, size,
                        0, 0, alignment, 0});
    const uint32_t symbolName = symbolNames.Add(std::string(target.symbolPrefix) + name);
    const auto section = static_cast<uint16_t>(sections.size() - 1);
    // Binding in the high four bits, type in the low four: a global object is 1 << 4 | 1 = 0x11.
    const uint8_t info = static_cast<uint8_t>(binding << 4 | kSttObject);
    // The two layouts order fields differently: Elf64_Sym puts info, other and the section index
    // before value and size, while Elf32_Sym puts value and size straight after the name.
    if (target.wide) {
      symbols.U32(symbolName), symbols.U8(info), symbols.U8(visibility), symbols.U16(section);
      symbols.U64(0), symbols.U64(size);
    } else {
      symbols.U32(symbolName), symbols.U32(0), symbols.U32(size);
      symbols.U8(info), symbols.U8(visibility), symbols.U16(section);
    }
    ++symbolCount;
  };

  const unsigned headerSize = target.wide ? 64 : 52;
  plan.Add(std::string(headerSize, '\0'));  // filled in last, once the section table is placed
  for (size_t i = 0; i < arrays.size(); ++i) {
    const ObjectArray& array = arrays[i];
    const uint32_t alignment = DataAlignment(target, options, array);
    const unsigned long long offset = plan.Align(alignment);
    plan.AddInput(i, array.bytes);
    if (std::string tail = DataTail(array, options); !tail.empty()) plan.Add(std::move(tail));
    // The declared length includes the tail just added, so the symbol covers the terminator or the
    // single byte of an empty input.
    define(array.name, offset, DeclaredLength(array, options), alignment);
    if (options.sizeSymbols) {
      ByteWriter value(target.bigEndian);
      // The size object holds the input's own length, without the terminator.
      value.Put(array.bytes, word);
      const unsigned long long sizeOffset = plan.Align(word);
      plan.Add(std::move(value.Bytes()));
      define(array.name + "_size", sizeOffset, word, word);
    }
  }
  if (target.property.type != 0) {
    ByteWriter note(target.bigEndian);
    const auto descriptor =
        static_cast<unsigned>(AlignUp(12, word));  // one property: type, size, bits, padding
    note.U32(4), note.U32(descriptor), note.U32(kNtGnuPropertyType0),
        note.Text(std::string("GNU\0", 4));
    note.U32(target.property.type), note.U32(4), note.U32(target.property.bits);
    note.Zeros(descriptor - 12);
    const unsigned long long noteOffset = plan.Align(word);
    sections.push_back({sectionNames.Add(".note.gnu.property"), kShtNote, kShfAlloc, noteOffset,
                        note.Bytes().size(), 0, 0, word, 0});
    plan.Add(std::move(note.Bytes()));
  }
  // No code here needs an executable stack: without this note, linkers assume one is wanted.
  sections.push_back(
      {sectionNames.Add(".note.GNU-stack"), kShtProgbits, 0, plan.size, 0, 0, 0, 1, 0});

  // The index .symtab is about to receive; its link, one more, is .strtab, which is pushed right
  // after it, so these two pushes must stay in this order.
  const auto symbolTableIndex = static_cast<uint32_t>(sections.size());
  // sh_info is the index of the first non-local symbol: with local binding every symbol is local,
  // so it is one past the last; otherwise only the null symbol is local.
  const uint32_t firstGlobal = options.internalLinkage ? static_cast<uint32_t>(symbolCount) : 1;
  const unsigned long long symbolOffset = plan.Align(word);
  const uint64_t symbolSize = symbols.Bytes().size();
  plan.Add(std::move(symbols.Bytes()));
  sections.push_back({sectionNames.Add(".symtab"), kShtSymtab, 0, symbolOffset, symbolSize,
                      symbolTableIndex + 1, firstGlobal, word, target.wide ? 24u : 16u});
  sections.push_back(
      {sectionNames.Add(".strtab"), kShtStrtab, 0, plan.size, symbolNames.text.size(), 0, 0, 1, 0});
  plan.Add(std::move(symbolNames.text));
  // .shstrtab's own name is added before its text is moved, so the size below includes it.
  const uint32_t ownName = sectionNames.Add(".shstrtab");
  sections.push_back({ownName, kShtStrtab, 0, plan.size, sectionNames.text.size(), 0, 0, 1, 0});
  plan.Add(std::move(sectionNames.text));

  const unsigned long long tableOffset = plan.Align(word);
  ByteWriter table(target.bigEndian);
  for (const SectionHeader& s : sections) {
    table.U32(s.name), table.U32(s.type), table.Put(s.flags, word), table.Put(0, word);
    table.Put(s.offset, word), table.Put(s.size, word), table.U32(s.link), table.U32(s.info);
    table.Put(s.alignment, word), table.Put(s.entrySize, word);
  }
  plan.Add(std::move(table.Bytes()));
  // ELF64 offsets are 64 bits wide, so only ELF32 needs this check.
  if (!target.wide && plan.size > kLargest32BitFile) {
    plan.error = TooLarge("32-bit ELF", plan.size);
    return plan;
  }

  ByteWriter header(target.bigEndian);
  header.Text(
      "\x7f"
      "ELF");
  // e_ident: class (1 for 32-bit, 2 for 64-bit), byte order (1 little, 2 big), then version 1.
  header.U8(target.wide ? 2 : 1), header.U8(target.bigEndian ? 2 : 1), header.U8(1);
  header.Zeros(9);  // System V ABI, padding
  header.U16(kEtRel), header.U16(target.machine), header.U32(1);
  header.Put(0, word), header.Put(0, word), header.Put(tableOffset, word);  // entry, programs
  header.U32(target.flags), header.U16(headerSize), header.U16(0), header.U16(0);
  // e_shstrndx is the last section, .shstrtab, because it was pushed last.
  header.U16(target.wide ? 64 : 40), header.U16(sections.size()), header.U16(sections.size() - 1);
  // The header is 52 or 64 bytes, as long as the placeholder, so no offset computed above moves.
  plan.chunks.front().bytes = std::move(header.Bytes());
  return plan;
}
