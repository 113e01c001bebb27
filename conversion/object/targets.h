// The machines the object form writes for: one row of facts per target, so that the writers
// hold no branches on the machine.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class ObjectFormat { Elf, Coff, MachO };

// The alignment a target's compilers give a global array of at least `fromSize` bytes. Code
// compiled against the header relies on it: it knows each array's exact length, so it may read
// one with aligned vector loads.
struct ArrayAlignmentStep {
  uint32_t fromSize;
  uint32_t alignment;
};

// A GNU property that an object must claim for the program to keep it (x86 IBT and shadow stacks,
// AArch64 BTI, pointer authentication and guarded control stacks): the linker gives the program a
// property only when every object claims it, and data has no code that could break it.
struct GnuProperty {
  uint32_t type;  // 0 for none
  uint32_t bits;
};

struct ObjectTarget {
  std::string_view names;  // as users spell the target, space-separated; the first is canonical
  ObjectFormat format;
  uint16_t machine;  // e_machine, the COFF Machine field, or the Mach-O CPU type (without ABI64)
  bool wide;         // 64-bit: ELFCLASS64, and a size_t of 8 bytes
  bool bigEndian;
  // ELF e_flags (the ABI linkers check objects against); COFF @feat.00 (0 for none); Mach-O CPU
  // subtype.
  uint32_t flags;
  std::string_view symbolPrefix;             // "_" where C names carry one (32-bit Windows, Mach-O)
  uint32_t minimumSystem;                    // Mach-O: the oldest macOS, as 0xXXXXYYZZ; 0 elsewhere
  const ArrayAlignmentStep* arrayAlignment;  // by falling size, ending in a step from 0 bytes
  GnuProperty property;                      // ELF: .note.gnu.property

  std::string_view Name() const { return names.substr(0, names.find(' ')); }
  unsigned SizeWidth() const { return wide ? 8 : 4; }
  uint32_t ArrayAlignment(unsigned long long size) const {
    const ArrayAlignmentStep* step = arrayAlignment;
    while (size < step->fromSize) ++step;
    return step->alignment;
  }
};

// The row for a target name, or nullptr when it is not known.
const ObjectTarget* FindTarget(std::string_view name);

// The machine the program was built for; nullptr where none of the rows fits.
const ObjectTarget* HostTarget();

// Every canonical name, comma-separated, for messages.
std::string KnownTargets();
