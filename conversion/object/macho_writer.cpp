// Mach-O relocatable objects (<mach-o/loader.h>, <mach-o/nlist.h>): the header, a segment of one
// section, __TEXT,__const, that holds every array and size object, the symbol table commands and
// the platform, then the data, the symbols and their names. Mach-O gives no section per array:
// MH_SUBSECTIONS_VIA_SYMBOLS lets the linker's -dead_strip drop each unused array instead.
#include <string_view>

#include "conversion/object/layout.h"

namespace {

constexpr uint32_t kMagic64 = 0xfeedfacf, kObject = 1, kSubsectionsViaSymbols = 0x2000;
constexpr uint32_t kLcSegment64 = 0x19, kLcSymtab = 0x2, kLcDysymtab = 0xb, kLcBuildVersion = 0x32;
constexpr uint32_t kSegmentSize = 72, kSectionSize = 80, kSymtabSize = 24, kDysymtabSize = 80,
                   kBuildVersionSize = 24, kHeaderSize = 32, kSymbolSize = 16;
constexpr uint8_t kNSect = 0xe, kNExt = 0x1, kNPrivateExt = 0x10;
constexpr uint32_t kPlatformMacos = 1;

void FixedName(ByteWriter& out, std::string_view name) {
  out.Text(name);
  out.Zeros(16 - name.size());
}

uint32_t Log2(uint32_t value) {
  uint32_t log = 0;
  while ((1u << log) < value) ++log;
  return log;
}

}  // namespace

ObjectPlan PlanMachO(const ObjectTarget& target, const BuildOptions& options,
                     const std::vector<ObjectArray>& arrays) {
  ObjectPlan plan;
  const unsigned word = target.SizeWidth();
  const uint32_t commandsSize =
      kSegmentSize + kSectionSize + kSymtabSize + kDysymtabSize + kBuildVersionSize;

  // Addresses within the section, in order; the symbols follow the same order. The linker keeps
  // each symbol's offset modulo the section's alignment, which is the largest of them.
  std::vector<unsigned long long> addresses;
  unsigned long long end = 0;
  uint32_t alignment = 1;
  const auto place = [&](uint32_t symbolAlignment, unsigned long long length) {
    addresses.push_back(end = AlignUp(end, symbolAlignment));
    end += length;
    if (symbolAlignment > alignment) alignment = symbolAlignment;
  };
  for (const ObjectArray& array : arrays) {
    place(DataAlignment(target, options, array), DeclaredLength(array, options));
    if (options.sizeSymbols) place(word, word);
  }
  const unsigned long long sectionOffset = AlignUp(kHeaderSize + commandsSize, alignment);
  const unsigned long long symbolOffset = AlignUp(sectionOffset + end, 8);
  const auto symbolCount = static_cast<uint32_t>(addresses.size());

  std::string names(1, '\0');
  ByteWriter symbols(target.bigEndian);
  const uint8_t type = options.internalLinkage    ? kNSect
                       : options.hiddenVisibility ? kNSect | kNExt | kNPrivateExt
                                                  : kNSect | kNExt;
  const auto symbol = [&](const std::string& name, unsigned long long address) {
    symbols.U32(names.size()), symbols.U8(type), symbols.U8(1), symbols.U16(0);
    symbols.U64(address);
    names += std::string(target.symbolPrefix) + name + '\0';
  };
  for (size_t i = 0, at = 0; i < arrays.size(); ++i) {
    symbol(arrays[i].name, addresses[at++]);
    if (options.sizeSymbols) symbol(arrays[i].name + "_size", addresses[at++]);
  }
  names.resize(AlignUp(names.size(), 8), '\0');
  const unsigned long long namesOffset = symbolOffset + symbolCount * kSymbolSize;
  if (namesOffset + names.size() > kLargest32BitFile) {
    plan.error = TooLarge("Mach-O", namesOffset + names.size());
    return plan;
  }

  ByteWriter head(target.bigEndian);
  head.U32(kMagic64), head.U32(target.machine | 0x01000000u), head.U32(target.flags);
  head.U32(kObject), head.U32(4), head.U32(commandsSize), head.U32(kSubsectionsViaSymbols);
  head.U32(0);
  head.U32(kLcSegment64), head.U32(kSegmentSize + kSectionSize);
  FixedName(head, "");  // an object's one segment has no name
  head.U64(0), head.U64(end), head.U64(sectionOffset), head.U64(end);
  head.U32(7), head.U32(7), head.U32(1), head.U32(0);  // protections, one section, flags
  FixedName(head, "__const");
  FixedName(head, "__TEXT");
  head.U64(0), head.U64(end), head.U32(sectionOffset), head.U32(Log2(alignment));
  head.U32(0), head.U32(0), head.U32(0), head.U32(0), head.U32(0), head.U32(0);
  head.U32(kLcSymtab), head.U32(kSymtabSize), head.U32(symbolOffset), head.U32(symbolCount);
  head.U32(namesOffset), head.U32(names.size());
  head.U32(kLcDysymtab), head.U32(kDysymtabSize);
  const uint32_t locals = options.internalLinkage ? symbolCount : 0;
  head.U32(0), head.U32(locals), head.U32(locals), head.U32(symbolCount - locals);
  head.U32(symbolCount), head.U32(0);
  head.Zeros(kDysymtabSize - 32);  // no table of contents, modules, references or relocations
  // Which system the object is for: linkers warn about objects that do not say.
  head.U32(kLcBuildVersion), head.U32(kBuildVersionSize), head.U32(kPlatformMacos);
  head.U32(target.minimumSystem), head.U32(0), head.U32(0);
  plan.Add(std::move(head.Bytes()));

  const auto padTo = [&plan](unsigned long long offset) {
    if (plan.size < offset) plan.Add(std::string(offset - plan.size, '\0'));
  };
  for (size_t i = 0, at = 0; i < arrays.size(); ++i) {
    padTo(sectionOffset + addresses[at++]);
    plan.AddInput(i, arrays[i].bytes);
    if (std::string tail = DataTail(arrays[i], options); !tail.empty()) plan.Add(std::move(tail));
    if (options.sizeSymbols) {
      padTo(sectionOffset + addresses[at++]);
      ByteWriter value(target.bigEndian);
      value.Put(arrays[i].bytes, word);
      plan.Add(std::move(value.Bytes()));
    }
  }
  padTo(symbolOffset);
  plan.Add(std::move(symbols.Bytes()));
  plan.Add(std::move(names));
  return plan;
}
