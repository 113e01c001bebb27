/*
 * Turns the command line into one CommandLine that main acts on. ReadArguments first splits the
 * words into options and FILEs. Each option's value is then checked in the order given, and the
 * first bad one ends the run as a usage error. Once every option is read, the steps that need more
 * than one option run in a fixed order: compression, ObjectDefaults, ReadWebOptions,
 * ExpandFolders, CheckNames and CheckIndexNames. Later steps read the paths and names that earlier
 * ones fill in. Any refusal becomes a fresh line whose action is UsageError, so nothing
 * half-parsed reaches main.
 */
#include "cli/options.h"

#include <cctype>
#include <filesystem>
#include <iterator>
#include <string_view>
#include <utility>

#include "cli/name_report.h"
#include "cli/object_options.h"
#include "cli/option_reader.h"
#include "cli/shown_names.h"
#include "cli/web_options.h"
#include "conversion/compress/compressor.h"
#include "conversion/files/utf8_path.h"
#include "conversion/files/windows_path.h"
#include "conversion/index/folder_walk.h"

// Written whole to standard output for --help. The limits it states (1..800, a power of two up to
// 4096, levels, 0..99) are spelled out again in the usage errors below, so changing one means
// changing the other.
const char kUsage[] =
    "Usage: quorvel [-o FILE] [-n N] [--no-comments] [options for builds] FILE...\n"
    "Writes each FILE as a C array of hex literals: const char NAME[] = { 0x.., };\n"
    "FILE \"-\" is standard input, named stdin.\n"
    "Short options bundle (-rn1); long ones take --opt=value and any unambiguous\n"
    "beginning (--out); after -- every argument is a FILE.\n"
    "\n"
    "  -o, --output FILE         output file, default hex.cpp; \"-\" writes to standard output\n"
    "  -n, --bytes-per-line N    values per line (bytes per piece with --form string), 1..800,\n"
    "                            default 16\n"
    "      --no-comments         leave out the path and printable-character comments\n"
    "                            (they are //: C89 needs this)\n"
    "  -h, --help                show this help and exit\n"
    "      --version             show the version and exit\n"
    "\n"
    "Options for builds (with any of these, names that cannot compile are an error, not a\n"
    "warning: keywords, reserved names such as __x or _X, predefined macros such as linux or\n"
    "i386, NULL, size_t, uint8_t and the like, and C or POSIX library names such as time or\n"
    "read; and an empty FILE gives one 0 byte, with a size of 0):\n"
    "      --type T              element type: char (default), \"unsigned char\",\n"
    "                            \"signed char\" or uint8_t (with #include <stdint.h>):\n"
    "                              const unsigned char logo_png[] = {\n"
    "      --size                also define the length, never counting a terminator:\n"
    "                              const size_t logo_png_size = 1234;\n"
    "      --name ID             the name of the one FILE's array: const char ID[] = {\n"
    "      --prefix P            P before every name derived from a FILE: --prefix res_\n"
    "                            gives const char res_logo_png[] = {\n"
    "      --static              internal linkage: static const char logo_png[] = {\n"
    "                            (not with --header or --form object)\n"
    "      --align N             every array aligned to N bytes, a power of two up to 4096,\n"
    "                            through a macro defined for gcc, clang and MSVC:\n"
    "                              QUORVEL_ALIGN(16) const char logo_png[] = {\n"
    "      --nul                 one 0 byte after the data, not counted in the size:\n"
    "                              0x00, (array) or const char NAME[N + 1] = \"...\" (string)\n"
    "      --header FILE.h       also write declarations to FILE.h, which the output includes\n"
    "                            (neither file is replaced unless both are written):\n"
    "                              extern const char logo_png[1234];  (in extern \"C\" for C++)\n"
    "      --form array|string   array: a list of hex values (default); string: the same bytes\n"
    "                            as string-literal pieces, which gcc and clang compile many\n"
    "                            times faster:  const char NAME[5] = \"GIF89\";\n"
    "                            (C, or C++ with --nul: C++ wants room for the literal's NUL)\n"
    "      --form object         one object file for the linker, nothing to compile: hex.o\n"
    "                            (hex.obj for Windows) and its declarations beside it, hex.h\n"
    "      --target T            the object's target, default this machine: x86_64-linux-gnu,\n"
    "                            i686-linux-gnu, aarch64-linux-gnu, arm-linux-gnueabihf,\n"
    "                            riscv64-linux-gnu, s390x-linux-gnu, x86_64-w64-mingw32,\n"
    "                            i686-w64-mingw32, aarch64-w64-mingw32 (or -pc-windows-msvc),\n"
    "                            x86_64-apple-darwin, aarch64-apple-darwin\n"
    "      --visibility V        default, or hidden: the object's symbols stay inside a shared\n"
    "                            library linked from it (ELF and Mach-O)\n"
    "  -r, --recursive           a FILE that is a folder gives every file beneath it, hidden\n"
    "                            ones (.name) too, in byte-wise order of their paths; links\n"
    "                            followed, loops and special files skipped and told\n"
    "      --index NAME          with --header, a table of the files by path relative to\n"
    "                            --root and NAME_find(\"css/main.css\"), NULL when absent\n"
    "                            (with --form object, in a C source beside it: hex.index.c)\n"
    "      --index-source FILE.c where --form object writes the index's C source\n"
    "      --root DIR            where the index's paths start, default the current folder\n"
    "      --depfile FILE        also a Make/Ninja dependency file naming every input\n"
    "      --exclude GLOB        with -r, leave out each file found whose path or a folder\n"
    "                            above it matches GLOB (the path is the key with --index,\n"
    "                            else the path beneath the folder): --exclude '*.map'\n"
    "                            --exclude node_modules --exclude 'drafts/'; repeatable\n"
    "      --include GLOB        with -r, keep only the files found whose path matches some\n"
    "                            --include (and no --exclude, which wins); repeatable.\n"
    "                            GLOB: * and ? within a name, [a-z] [!a], ** for any folders\n"
    "                            (assets/**/*.png), \\ escaping (on Windows a separator, and\n"
    "                            letters match in either case); a GLOB without '/' matches\n"
    "                            the name at any depth; a trailing '/' matches folders only.\n"
    "                            Hidden files stay unless left out: --exclude '.*'\n"
    "      --compress METHOD     store each FILE compressed: gzip (a gzip member, to send as\n"
    "                            Content-Encoding: gzip), zlib, deflate (raw) or zstd; none\n"
    "                            stores as is. NAME_size is then the FILE's own size, NAME\n"
    "                            holds the stored bytes (sizeof NAME), and NAME_method says how\n"
    "      --level N             the method's level: 1..9 for zlib's (default 6), 1..22 for\n"
    "                            zstd (default 3)\n"
    "      --threshold P         keep a FILE compressed only when that saves at least P percent\n"
    "                            of its size, 0..99 (default 10); else it is stored as is\n"
    "      --web                 with --index, what a server sends beside each file: its\n"
    "                            type, a strong ETag, Last-Modified, and with --compress gzip\n"
    "                            a gzip variant beside the bytes as they are; and\n"
    "                            NAME_respond(path, accept_encoding, if_none_match, &out)\n"
    "      --mime-types FILE     types by extension in mime.types format, before the built-in\n"
    "                            table (unknown: application/octet-stream)\n"
    "      --mtime               Last-Modified from the files' own times (no later than\n"
    "                            SOURCE_DATE_EPOCH); without it, SOURCE_DATE_EPOCH or none\n"
    "\n"
    "Exit status: 0 when every FILE was converted; 1 when a FILE was skipped or cut short\n"
    "(the output still holds the others) or an output could not be written; 2 for a usage\n"
    "error, in which case no output is touched.\n";

namespace {

// Strictly decimal, from `low` to `high`: "12abc", " 12" and "+3" are rejected rather than
// guessed at.
bool ParseNumber(std::string_view text, int low, int high, int& value) {
  // Three digits at most keep `parsed` below 1000, so it cannot overflow. Every `high` passed here
  // (800, 99, a method's level) stays within that. "007" passes as 7, while "0007" is refused by
  // length alone.
  if (text.empty() || text.size() > 3) return false;
  int parsed = 0;
  for (const char c : text) {
    // Any non-digit refuses the whole text, so a sign, a space or a unit never gets part of the
    // way through.
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + (c - '0');
  }
  // The range is checked only after the whole text is read. For example, "801" builds up 8, 80,
  // 801 and is then refused for bytes per line.
  if (parsed < low || parsed > high) return false;
  // `value` is written only on success, so a refused text leaves the caller's field as it was.
  value = parsed;
  return true;
}

bool ParseBytesPerLine(std::string_view text, int32_t& value) {
  // ParseNumber writes an int, so the int32_t field is filled through this local only once the
  // value is known to be in range.
  int parsed = 0;
  if (!ParseNumber(text, kMinBytesPerLine, kMaxBytesPerLine, parsed)) return false;
  value = parsed;
  return true;
}

// --compress, --level and --threshold, once all are read: a level belongs to a method.
std::string ReadCompression(const std::string& method, const std::string* level,
                            const std::string* threshold, CompressOptions& options) {
  // With no method, or "none", a level or threshold would have nothing to act on. When both are
  // given, only --level is named in the message.
  if (method.empty() || method == "none") {
    if (level != nullptr || threshold != nullptr) {
      return std::string(level != nullptr ? "--level" : "--threshold") +
             " applies to a method of --compress (gzip, zlib, deflate or zstd)";
    }
    return {};
  }
  // This is a lookup by the exact spelling given. An unknown method is told apart from a known one
  // that this build lacks.
  const compression::Method* found = compression::FindMethod(method);
  if (found == nullptr) {
    return "invalid method '" + method + "': expected gzip, zlib, deflate, zstd or none";
  }
  // The method exists but cannot be used in this build; the table gives the reason.
  if (!found->available) return "--compress " + method + ": " + std::string(found->missingReason);
  // The method is stored before its level is checked. A bad level still turns the whole line into
  // a usage error, so no half-set options survive.
  options.method = found->id;
  // The bounds come from the method itself: for zstd, "22" passes and "23" is refused. Without
  // --level, options.level keeps its default.
  if (level != nullptr && !ParseNumber(*level, found->minLevel, found->maxLevel, options.level)) {
    return "invalid level '" + *level + "' for " + method + ": expected a whole number from " +
           std::to_string(found->minLevel) + " to " + std::to_string(found->maxLevel);
  }
  // A threshold of 0 keeps any compression that saves anything; 99 keeps almost none.
  if (threshold != nullptr && !ParseNumber(*threshold, 0, 99, options.threshold)) {
    return "invalid threshold '" + *threshold + "': expected a percentage from 0 to 99";
  }
  return {};
}

// A power of two from 1 to kMaxAlignment, strictly decimal.
bool ParseAlignment(std::string_view text, uint32_t& value) {
  // Four digits keep `parsed` at 9999 at most, well inside uint32_t.
  if (text.empty() || text.size() > 4) return false;
  uint32_t parsed = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    parsed = parsed * 10 + static_cast<uint32_t>(c - '0');
  }
  // Clearing the lowest set bit leaves zero only for a power of two: 16 & 15 is 0 and passes,
  // while 24 & 23 is 16 and is refused. Zero is excluded first because 0 & (0 - 1) is also 0.
  if (parsed == 0 || parsed > kMaxAlignment || (parsed & (parsed - 1)) != 0) return false;
  value = parsed;
  return true;
}

bool ParseType(std::string_view text, ElementType& type) {
  // Only these exact spellings match. "unsigned  char" with two spaces, or "uint8", is refused.
  const std::pair<std::string_view, ElementType> kTypes[] = {
      {"char", ElementType::Char},
      {"unsigned char", ElementType::UnsignedChar},
      {"signed char", ElementType::SignedChar},
      {"uint8_t", ElementType::Uint8},
  };
  for (const auto& [name, value] : kTypes) {
    if (text == name) {
      type = value;
      return true;
    }
  }
  return false;
}

// Paths that name an open descriptor rather than a file in a folder.
bool NamesDescriptor(const std::string& path) {
  // rfind(x, 0) == 0 is a starts-with test. Such an output has no folder of its own for the header
  // to be relative to.
  return path == "-" || path == "/dev/stdout" || path == "/dev/stderr" ||
         path.rfind("/dev/fd/", 0) == 0 || path.rfind("/proc/self/fd/", 0) == 0;
}

// How the output names its header: relative to the output's real folder (links resolved, as the
// compiler finds files), with '/' separators; as given when the output is not in a folder.
std::string IncludePath(const std::string& headerPath, const std::string& outputPath) {
  namespace fs = std::filesystem;
  // With no folder to be relative to, the header is named as given, with '/' separators.
  if (NamesDescriptor(outputPath)) return ToGenericUtf8(FromUtf8(headerPath));
#ifdef _WIN32
  // Drive letters in either case, / or \, \\?\ and \\.\ spell one folder many ways there.
  if (std::string relative; windows_path::Relative(headerPath, outputPath + "\\..", relative)) {
    return relative;
  }
#endif
  // One error code is shared by every call below. weakly_canonical resolves links only in the part
  // that exists, so a header not yet written still gets a path.
  std::error_code error;
  const fs::path header = fs::weakly_canonical(fs::absolute(FromUtf8(headerPath), error), error);
  const fs::path folder =
      fs::weakly_canonical(fs::absolute(FromUtf8(outputPath), error), error).parent_path();
  // For example, output gen/src/data.cpp and header gen/include/data.h give ../include/data.h.
  const fs::path relative = header.lexically_relative(folder);
  // An empty result means no relative path exists, for example on another drive, so the header is
  // named as given.
  return relative.empty() ? ToGenericUtf8(FromUtf8(headerPath)) : ToGenericUtf8(relative);
}

// A device under \\.\ on Windows (\\.\pipe\name, \\.\COM1; not \\.\C:\...): learning its identity
// would open it, which takes a named pipe's one connection from the program meant to use it, and
// no file written is ever a device.
bool NamesDevice(const std::string& path) {
#ifdef _WIN32
  const bool deviceSpace = path.size() > 4 && (path[0] == '\\' || path[0] == '/') &&
                           (path[1] == '\\' || path[1] == '/') && path[2] == '.' &&
                           (path[3] == '\\' || path[3] == '/');
  // \\.\C: is a drive spelled in the device space: a file path, not a device. The length check
  // keeps path[5] in range.
  const bool drive =
      path.size() > 5 && std::isalpha(static_cast<unsigned char>(path[4])) && path[5] == ':';
  return deviceSpace && !drive;
#else
  (void)path;
  // Only Windows has this device space; everywhere else no path is treated as a device.
  return false;
#endif
}

// The file a "-" stands for, where the system names it, for comparing identities.
std::string StandardStream(const std::string& path, const char* name) {
#ifdef _WIN32
  (void)name;
  // "-" is passed on unchanged here.
  return path;
#else
  // "-" is compared as the stream's own file, so `quorvel - -o f` with stdin redirected from f is
  // caught.
  return path == "-" ? name : path;
#endif
}

// A file written over an input, or beside the output over the output or another of them, would
// destroy it: refused before anything is written, by identity, whatever the spelling or links.
std::string BesideConflict(const CommandLine& line) {
  // `path` refers into `line`, so these entries live no longer than this call.
  struct Beside {
    const std::string& path;
    std::string what;
    const char* option;
  };
  // The order matters: each file is compared only with the ones before it, so each pair is checked
  // once.
  const Beside written[] = {{line.headerPath, "header", "--header"},
                            {line.settings.build.indexSourcePath, "index source", "--index-source"},
                            {line.depfilePath, "depfile", "--depfile"}};
  const std::string& output = line.settings.outputPath;
  // The output over an input would replace the file being converted (`quorvel *` run twice takes
  // in the first run's hex.cpp). Only a file is at risk: a device read and written is not lost.
  const std::string outputFile = StandardStream(output, "/dev/stdout");
  std::error_code error;
  const auto status = std::filesystem::status(FromUtf8(outputFile), error);
  // A device or pipe as output, such as /dev/null, skips this check, since reading and writing one
  // loses nothing.
  if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) {
    for (const std::string& input : line.inputs) {
      // Devices are not asked for their identity, since doing so would open them.
      if (!NamesDevice(input) && SameFile(outputFile, StandardStream(input, "/dev/stdin"))) {
        return (output == "-" ? std::string("the output (standard output)")
                              : "the output '" + output + "'") +
               " and the input '" + input + "' are the same file: the output would replace it";
      }
    }
  }
  // The header, index source and depfile are each checked against standard output, the output,
  // every input and the earlier ones of their kind.
  for (size_t i = 0; i < std::size(written); ++i) {
    const auto& [path, what, option] = written[i];
    if (path.empty()) continue;
    // Each of these is written as a whole file beside the output, which a stream cannot be.
    if (path == "-") {
      return "the " + what + " cannot be standard output ('" + option + " -'): name a file";
    }
    if (SameFile(path, StandardStream(output, "/dev/stdout"))) {
      return "the " + what + " '" + path + "' and the output '" + output + "' are the same file";
    }
    for (const std::string& input : line.inputs) {
      if (!NamesDevice(input) && SameFile(path, StandardStream(input, "/dev/stdin"))) {
        return "the " + what + " '" + path + "' and the input '" + input +
               "' are the same file: the " + what + " would overwrite it";
      }
    }
    // For example, --header x.h --depfile ./x.h is caught here as the same file.
    for (size_t j = 0; j < i; ++j) {
      if (!written[j].path.empty() && SameFile(path, written[j].path)) {
        return "the " + what + " '" + path + "' and the " + written[j].what + " '" +
               written[j].path + "' are the same file";
      }
    }
  }
  return {};
}

// `message` quotes what the user gave: its control characters are shown escaped.
CommandLine UsageError(const std::string& message) {
  // A fresh line, so no option already parsed travels with the refusal.
  CommandLine line;
  line.action = CommandLine::Action::UsageError;
  // Control characters in values the user typed are escaped, so they show up visibly in the
  // message.
  line.error = EscapedInQuotes(message);
  return line;
}

// Names and the options that depend on each other, once every argument is read.
CommandLine CheckNames(CommandLine line, bool forBuilds, const std::string* name,
                       const std::string& prefix) {
  BuildOptions& build = line.settings.build;
  // This counts inputs after folder expansion, so `--name x -r dir` over three files is refused
  // too.
  if (name != nullptr && line.inputs.size() != 1) {
    return UsageError("--name names the array of one FILE; " + std::to_string(line.inputs.size()) +
                      " were given (use --prefix)");
  }
  if (build.internalLinkage && !line.headerPath.empty()) {
    return UsageError(
        "--static and --header exclude each other: a header declares arrays that "
        "other files link to");
  }
  // Conflicts between files are checked before names, since a name problem is moot if the run
  // cannot write.
  if (std::string conflict = BesideConflict(line); !conflict.empty()) {
    return UsageError(conflict);
  }
  std::vector<std::string> names;
  // With an index, names come from the keys ExpandFolders worked out. The loop below starts where
  // these end, so it names only inputs not named yet.
  if (name == nullptr && !line.indexName.empty()) names = IndexedNames(line, prefix);
  for (size_t i = names.size(); i < line.inputs.size(); ++i) {
    // nameSources is filled only by -r, with one entry per input. Without -r the path itself names
    // the array: assets/img/a.png inside a folder walked gives assets_img_a_png.
    const std::string& source = line.nameSources.empty() ? line.inputs[i] : line.nameSources[i];
    names.push_back(name != nullptr ? *name : ArrayName(source, prefix));
  }
  // A folder given without -r is skipped, as the core cannot read it: its name (empty for
  // `sub/`) is never written, so it is no reason to refuse the run.
  std::vector<std::string> readable;
  std::vector<std::string> readableNames;
  // Both vectors skip the same entries, so names[i] in the report still belongs to readable[i].
  for (size_t i = 0; i < line.inputs.size(); ++i) {
    if (folder_walk::IsFolder(line.inputs[i])) continue;
    readable.push_back(line.inputs[i]);
    readableNames.push_back(names[i]);
  }
  // Names are checked with their _size symbols under --size, and with _method symbols when
  // compressing.
  std::vector<std::string> problems =
      GroupedNameProblems(readable, readableNames, build.sizeSymbols, build.Compressing());
  // Only lines that begin with the one input's own quote are rewritten. A clash told with other
  // inputs keeps its wording.
  if (name != nullptr) {
    // The name came from --name, not from the file's.
    const std::string derived = "'" + line.inputs[0] + "' gives the name";
    for (std::string& problem : problems) {
      if (problem.rfind(derived, 0) == 0)
        problem.replace(0, derived.size(), "--name gives the name");
    }
  }
  if (!problems.empty()) {
    const std::string advice = "choose other names with --name (one FILE) or --prefix";
    if (forBuilds) {
      // One line each: the line breaks of names are escaped before the lines are joined.
      CommandLine refused = UsageError(advice);
      // Walking backwards and prepending each line leaves the problems in their order with the
      // advice last. Each line after the first gets the "quorvel: " that main gives the first.
      for (auto problem = problems.rbegin(); problem != problems.rend(); ++problem) {
        refused.error = EscapedInQuotes(*problem) + "\nquorvel: " + refused.error;
      }
      return refused;
    }
    for (std::string& problem : problems) {
      problem = EscapedInQuotes(problem) + ": the output may not compile; " + advice;
    }
    line.warnings = std::move(problems);
  }
  // Names are handed to the core only when an option for builds was given.
  if (forBuilds) build.names = std::move(names);
  // The index source may sit in another folder than the output, so it gets its own path to the
  // header.
  if (!line.headerPath.empty()) {
    build.headerInclude = IncludePath(line.headerPath, line.settings.outputPath);
    if (!build.indexSourcePath.empty()) {
      build.indexSourceInclude = IncludePath(line.headerPath, build.indexSourcePath);
    }
  }
  return line;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  // A word getopt_long refused ends the run before any value is looked at.
  options::Read read = options::ReadArguments(arguments);
  if (!read.error.empty()) return UsageError(read.error);
  CommandLine line;
  line.inputs = std::move(read.inputs);
  BuildOptions& build = line.settings.build;
  bool forBuilds = false;  // an option for builds was given
  std::string arrayName;
  std::string prefix;
  bool named = false;
  bool outputGiven = false;
  // The compression values are held until the end, since --level may come before --compress. The
  // Given flags tell an absent value from an empty one such as --level=.
  std::string method;
  std::string level;
  std::string threshold;
  bool levelGiven = false;
  bool thresholdGiven = false;
  std::string mediaTypesPath;
  // Options are applied in the order given: a repeated one keeps its last value (-o a -o b writes
  // b), except --exclude and --include, which add up.
  for (const auto& [id, value] : read.options) {
    // Every option of the second group of --help counts, whatever its value.
    forBuilds = forBuilds || (id != options::kOutput && id != options::kBytesPerLine &&
                              id != options::kNoComments);
    switch (id) {
      // ReadArguments stops at --help or --version, so no later word is checked.
      case options::kHelp:
        line.action = CommandLine::Action::Help;
        return line;
      case options::kVersion:
        line.action = CommandLine::Action::Version;
        return line;
      case options::kNoComments:
        line.settings.addComments = false;
        break;
      case options::kRecursive:
        line.recursive = true;
        break;
      case options::kSize:
        build.sizeSymbols = true;
        break;
      case options::kStatic:
        build.internalLinkage = true;
        break;
      case options::kNul:
        build.terminator = true;
        break;
      case options::kType:
        if (!ParseType(value, build.elementType)) {
          return UsageError("invalid type '" + value +
                            "': expected char, 'unsigned char', 'signed char' or uint8_t");
        }
        break;
      case options::kForm:
        if (value != "array" && value != "string" && value != "object") {
          return UsageError("invalid form '" + value + "': expected array, string or object");
        }
        // At this point the value is one of the three, so anything not "string" or "object" is
        // "array".
        build.form = value == "string"   ? OutputForm::String
                     : value == "object" ? OutputForm::Object
                                         : OutputForm::Array;
        break;
      case options::kTarget:
        if (std::string error = ReadTarget(value, build); !error.empty()) return UsageError(error);
        break;
      case options::kVisibility:
        if (std::string error = ReadVisibility(value, line); !error.empty()) {
          return UsageError(error);
        }
        break;
      case options::kAlign:
        if (!ParseAlignment(value, build.alignment)) {
          return UsageError("invalid alignment '" + value +
                            "': expected a power of two from 1 to 4096");
        }
        break;
      case options::kCompress:
        method = value;
        break;
      case options::kLevel:
        level = value;
        levelGiven = true;
        break;
      case options::kThreshold:
        threshold = value;
        thresholdGiven = true;
        break;
      case options::kWeb:
        build.web.enabled = true;
        break;
      case options::kMimeTypes:
        // An empty path would name no file to read.
        if (value.empty()) return UsageError("the value of --mime-types is empty");
        mediaTypesPath = value;
        break;
      case options::kMtime:
        build.web.fileTimes = true;
        break;
      case options::kHeader:
        if (value.empty()) return UsageError("the header name is empty");
        line.headerPath = value;
        break;
      case options::kIndex:
      case options::kRoot:
      case options::kDepfile:
      case options::kIndexSource:
        // All four share one check, and the conditional picks which field the value goes to.
        if (value.empty()) return UsageError("the value of " + options::LongName(id) + " is empty");
        (id == options::kIndex     ? line.indexName
         : id == options::kRoot    ? line.rootPath
         : id == options::kDepfile ? line.depfilePath
                                   : build.indexSourcePath) = value;
        break;
      case options::kExclude:
      case options::kInclude:
        // Each pattern is compiled now, in this system's syntax, so a malformed GLOB is told with
        // its own option.
        if (std::string error;
            !(id == options::kExclude
                  ? line.filter.Exclude(value, path_glob::SystemSyntax(), error)
                  : line.filter.Include(value, path_glob::SystemSyntax(), error))) {
          return UsageError(options::LongName(id) + " '" + value + "': " + error);
        }
        break;
      case options::kName:
        if (!IsIdentifier(value)) {
          return UsageError("invalid name '" + value +
                            "': expected a C identifier (letters, digits, _; no digit first)");
        }
        arrayName = value;
        named = true;
        break;
      case options::kPrefix:
        if (!IsIdentifier(value)) {
          return UsageError("invalid prefix '" + value +
                            "': expected a C identifier (letters, digits, _; no digit first)");
        }
        prefix = value;
        break;
      case options::kOutput:
        // "-" stays valid here and means standard output.
        if (value.empty()) return UsageError("the output name is empty");
        line.settings.outputPath = value;
        outputGiven = true;
        break;
      case options::kBytesPerLine:
        if (!ParseBytesPerLine(value, line.settings.bytesPerLine)) {
          return UsageError("invalid bytes per line '" + value +
                            "': expected a whole number from 1 to 800");
        }
        break;
    }
  }
  // This is checked before folders are expanded. An empty folder walked with -r is judged later,
  // in ExpandFolders.
  if (line.inputs.empty()) return UsageError("no input files");
  if (std::string error = ReadCompression(method, levelGiven ? &level : nullptr,
                                          thresholdGiven ? &threshold : nullptr, build.compress);
      !error.empty()) {
    return UsageError(error);
  }
  // NAME_size is what a reader of compressed data unpacks into: always defined.
  if (build.Compressing()) build.sizeSymbols = true;
  // Marks whether any option for builds was given.
  build.requested = forBuilds;
  // This must run before ExpandFolders and CheckNames. It may set the output, header and
  // index-source paths, which those steps compare against inputs and use to place includes.
  if (std::string error = ObjectDefaults(line, outputGiven); !error.empty()) {
    return UsageError(error);
  }
  if (std::string error = ReadWebOptions(line, mediaTypesPath); !error.empty()) {
    return UsageError(error);
  }
  // Replaces folders with the files found, and fills nameSources, the index keys and the depfile
  // text.
  if (std::string error = ExpandFolders(line); !error.empty()) return UsageError(error);
  // A name problem may turn the line into a usage error, which the next line passes straight back.
  line = CheckNames(std::move(line), forBuilds, named ? &arrayName : nullptr, prefix);
  if (line.action != CommandLine::Action::Convert) return line;
  // This needs build.names from CheckNames. An --index is an option for builds, so the names are
  // set whenever this check does anything.
  if (std::string error = CheckIndexNames(line); !error.empty()) return UsageError(error);
  return line;
}
