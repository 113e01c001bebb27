// --compress end to end: quorvel's output in every form, compiled by gcc and clang as C and C++,
// each entry unpacked by the header's quorvel_unpack() and compared with its file; the stored
// bytes unpacked again by the command lines (gzip -dc, zstd -dc) or Python's zlib, which refuse
// anything after the data, so that sizeof is proven exact; and the same run giving the same
// bytes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

using test_support::ReadFile;
using test_support::Shell;
using test_support::TempDir;
using test_support::WriteFile;

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool HasProgram(const std::string& program) {
  return Shell("command -v " + program + " >/dev/null 2>&1") == 0;
}

// Text of words over several of the compressor's blocks (256 KiB), which any method shrinks by
// far more than the default threshold; noise, which grows; a file too small to gain from a
// gzip header; an empty file.
std::map<std::string, std::string> Fixture() {
  std::mt19937 random(20261217);
  const char* const words[] = {"index ", "array ", "form ", "quorvel ", "zlib ", "\n", "data "};
  std::string text;
  while (text.size() < 300 * 1024) text += words[random() % 7];
  std::string noise(16 * 1024, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  return {{"text.txt", text}, {"noise.bin", noise}, {"tiny.txt", "hi\n"}, {"empty.bin", ""}};
}

// The method numbers the declarations give (QUORVEL_METHOD_...).
const std::map<std::string, int> kMethodNumber = {
    {"none", 0}, {"gzip", 1}, {"zlib", 2}, {"deflate", 3}, {"zstd", 4}};

struct Case {
  std::string label;
  std::string form;         // array, string, object
  std::string method;       // gzip, zlib, deflate, zstd
  std::string extra;        // more options: a level, a threshold
  std::string compiler;     // the checker's: gcc, clang, g++, clang++
  bool index = false;       // -r --index over the folder, the checker walks the table
  bool textStored = false;  // the threshold keeps even the text as it is
  // Compiled by mingw-w64 for 64-bit Windows and run under Wine, with zlib alone, as Debian has
  // no libzstd for mingw-w64; `compiler` is then mingw-w64's gcc.
  bool windows = false;
};

constexpr const char* kWine = "/usr/lib/wine/wine64";
constexpr const char* kMingwZlib = "/usr/x86_64-w64-mingw32/lib/libz.a";

void PrintTo(const Case& c, std::ostream* out) { *out << c.label; }

class CompressRoundTrip : public ::testing::TestWithParam<Case> {};

// A C program (valid C++) that unpacks every entry into a buffer of NAME_size bytes and writes
// it to NAME.out, its stored bytes (sizeof NAME of them) to NAME.stored, and a line
// "NAME METHOD STORED SIZE" per entry.
std::string Checker(const Case& c, const std::vector<std::string>& names) {
  std::string text =
      "#include <stdio.h>\n#include <stdlib.h>\n#include <string.h>\n"
      "#define QUORVEL_UNPACK_ZLIB\n" +
      std::string(c.windows ? "" : "#define QUORVEL_UNPACK_ZSTD\n") +
      "#include \"d.h\"\n"
      "static int dump(const char *name, int method, const void *data, size_t stored,\n"
      "                size_t size) {\n"
      "  char path[512];\n  FILE *file;\n  void *buffer = malloc(size ? size : 1);\n"
      "  if (quorvel_unpack(method, data, stored, buffer, size) != 0) {\n"
      "    fprintf(stderr, \"%s: not unpacked\\n\", name);\n    return 1;\n  }\n"
      "  snprintf(path, sizeof path, \"%s.out\", name);\n  file = fopen(path, \"wb\");\n"
      "  fwrite(buffer, 1, size, file);\n  fclose(file);\n"
      "  snprintf(path, sizeof path, \"%s.stored\", name);\n  file = fopen(path, \"wb\");\n"
      "  fwrite(data, 1, stored, file);\n  fclose(file);\n"
      "  printf(\"%s %d %lu %lu\\n\", name, method, (unsigned long)stored, (unsigned long)size);\n"
      "  free(buffer);\n  return 0;\n}\n"
      "int main(void) {\n  int failed = 0;\n";
  if (c.index) {
    text +=
        "  size_t i;\n  for (i = 0; i < files_count; ++i) {\n"
        "    failed |= dump(files_files[i].path, files_files[i].method, files_files[i].data,\n"
        "                   files_files[i].stored, files_files[i].size);\n  }\n";
  } else {
    for (const std::string& name : names) {
      text += "  failed |= dump(\"" + name + "\", " + name + "_method, " + name + ", sizeof " +
              name + ", " + name + "_size);\n";
    }
  }
  return text + "  return failed;\n}\n";
}

// The stored bytes unpacked by a tool that is not quorvel_unpack(), refusing trailing bytes.
std::string Unpacker(const std::string& method) {
  if (method == "gzip") return "gzip -dc";
  if (method == "zstd") return "zstd -q -dc";
  const std::string bits = method == "zlib" ? "15" : "-15";
  return "python3 -c 'import sys, zlib\n"
         "d = zlib.decompressobj(" +
         bits +
         ")\n"
         "out = d.decompress(open(sys.argv[1], \"rb\").read())\n"
         "assert d.eof and not d.unused_data, \"bytes after the data\"\n"
         "sys.stdout.buffer.write(out)'";
}

TEST_P(CompressRoundTrip, UnpacksToEveryFile) {
  const Case& c = GetParam();
  if (!HasProgram(c.compiler)) GTEST_SKIP() << c.compiler << " is not installed";
  if (c.windows && !HasProgram(kWine)) GTEST_SKIP() << kWine << " is not installed";
  if (c.windows && !test_support::Exists(kMingwZlib)) {
    GTEST_SKIP() << "no " << kMingwZlib << " (Debian's libz-mingw-w64-dev)";
  }
  TempDir dir;
  const std::map<std::string, std::string> fixture = Fixture();
  std::filesystem::create_directories(dir.Path("in"));
  std::vector<std::string> names;
  std::string inputs;
  for (const auto& [file, bytes] : fixture) {
    WriteFile(dir.Path("in/" + file), bytes);
    std::string name = file;
    for (char& ch : name) ch = ch == '.' ? '_' : ch;
    names.push_back(name);
    inputs += " " + Quoted("in/" + file);
  }
  const std::string data = c.form == "object" ? "data.o" : "data.c";
  const std::string convert =
      "cd " + Quoted(dir.Path("")) + " && " + Quoted(QUORVEL_CLI) + " --form " + c.form +
      " --compress " + c.method + " " + c.extra +
      (c.windows && c.form == "object" ? " --target x86_64-w64-mingw32" : "") + " --header d.h -o ";
  const std::string what = c.index ? " -r --index files --root in in" : inputs;
  // The same inputs and options give the same bytes: the first run's are kept aside.
  ASSERT_EQ(Shell(convert + data + what), 0);
  const std::string first = ReadFile(dir.Path(data));
  const std::string firstHeader = ReadFile(dir.Path("d.h"));
  ASSERT_EQ(Shell(convert + data + what), 0);
  EXPECT_TRUE(ReadFile(dir.Path(data)) == first) << "a second run wrote other bytes";
  EXPECT_TRUE(ReadFile(dir.Path("d.h")) == firstHeader) << "a second run wrote another header";

  WriteFile(dir.Path("check.c"), Checker(c, names));
  const bool cxx = c.compiler.find("++") != std::string::npos;
  std::string sources = (cxx ? " -x c++ -Wno-narrowing check.c -x none" : " check.c");
  // The string form compiles as C (C++ programs declare its arrays through the header).
  sources += c.form == "object" ? " data.o" : c.form == "string" ? " -x c data.c -x none" : "";
  if (c.form == "array") sources += cxx ? " -x c++ data.c -x none" : " data.c";
  if (c.index && c.form == "object") sources += " -x c data.index.c -x none";
  // Under Wine in a prefix of its own, bounded: a crash may leave Wine's debugger waiting.
  const std::string build = c.windows ? " -static -lz -o check.exe" : " -lz -lzstd -o check";
  const std::string run = c.windows ? "WINEPREFIX=\"$PWD/wine\" WINEDEBUG=-all "
                                      "WINEDLLOVERRIDES='mscoree,mshtml=' timeout 600 " +
                                          std::string(kWine) + " check.exe"
                                    : "./check";
  ASSERT_EQ(Shell("cd " + Quoted(dir.Path("")) + " && " + c.compiler + " -w" + sources + build +
                  " && " + run + " > listing 2> run.err"),
            0)
      << ReadFile(dir.Path("run.err"));

  std::istringstream listing(ReadFile(dir.Path("listing")));
  std::string entry;
  int method = 0;
  unsigned long stored = 0, size = 0;
  size_t seen = 0;
  while (listing >> entry >> method >> stored >> size) {
    ++seen;
    const std::string file =
        c.index ? entry
                : entry.substr(0, entry.rfind('_')) + "." + entry.substr(entry.rfind('_') + 1);
    SCOPED_TRACE(file);
    const std::string& bytes = fixture.at(file);
    const std::string base = dir.Path(entry);
    EXPECT_EQ(size, bytes.size());
    EXPECT_TRUE(ReadFile(base + ".out") == bytes) << "unpacked bytes differ";
    const bool compressible = file == "text.txt" && !c.textStored;
    EXPECT_EQ(method, compressible ? kMethodNumber.at(c.method) : 0);
    if (method == 0) {
      // As it is. An empty file's array is one 0 byte, as no array has zero elements (sizeof
      // is 1); an index entry counts the data alone, as its size does without compression.
      EXPECT_EQ(stored, bytes.empty() && !c.index ? 1u : bytes.size());
      EXPECT_TRUE(ReadFile(base + ".stored").substr(0, bytes.size()) == bytes)
          << "stored bytes differ";
      continue;
    }
    EXPECT_LT(stored, bytes.size() * 9 / 10);
    ASSERT_EQ(Shell(Unpacker(c.method) + " " + Quoted(base + ".stored") + " > " +
                    Quoted(base + ".unpacked")),
              0);
    EXPECT_TRUE(ReadFile(base + ".unpacked") == bytes) << "the command line unpacked other bytes";
    if (c.method == "gzip") {
      // RFC 1952: no time stamp (bytes 4..7 zero) and the system "unknown" (255), on every
      // system that runs quorvel.
      const std::string member = ReadFile(base + ".stored");
      EXPECT_EQ(member.substr(4, 4), std::string(4, '\0'));
      EXPECT_EQ(static_cast<unsigned char>(member[9]), 255);
    }
  }
  EXPECT_EQ(seen, fixture.size());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CompressRoundTrip,
    ::testing::Values(
        Case{"array_gzip_gcc", "array", "gzip", "", "gcc"},
        Case{"array_zlib_level1_clangxx", "array", "zlib", "--level 1", "clang++"},
        Case{"array_zstd_level22_gxx", "array", "zstd", "--level=22", "g++"},
        Case{"string_deflate_level9_clang", "string", "deflate", "--level 9", "clang"},
        Case{"string_zstd_level1_gxx", "string", "zstd", "--level 1", "g++"},
        Case{"object_gzip_level9_gxx", "object", "gzip", "--level 9", "g++"},
        Case{"object_zstd_clang", "object", "zstd", "", "clang"},
        Case{"array_gzip_threshold99_gcc", "array", "gzip", "--threshold 99", "gcc", false, true},
        Case{"index_array_gzip_clang", "array", "gzip", "", "clang", true},
        Case{"index_string_zstd_gcc", "string", "zstd", "", "gcc", true},
        Case{"index_object_zlib_clangxx", "object", "zlib", "", "clang++", true},
        Case{"array_gzip_mingw_wine", "array", "gzip", "", "x86_64-w64-mingw32-gcc", false, false,
             true},
        Case{"index_object_deflate_mingw_wine", "object", "deflate", "--level 1",
             "x86_64-w64-mingw32-gcc", true, false, true}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.label; });

// Standard input, which cannot be read twice: copied, then compressed from the copy.
TEST(Compress, StandardInputRoundTrips) {
  TempDir dir;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i % 97) + "\n";
  WriteFile(dir.Path("text"), text);
  ASSERT_EQ(Shell("cd " + Quoted(dir.Path("")) + " && " + Quoted(QUORVEL_CLI) +
                  " --form object --compress gzip --name piped --header d.h -o d.o - < text"),
            0);
  WriteFile(dir.Path("check.c"),
            "#include <stdio.h>\n#include \"d.h\"\n"
            "int main(void) { return piped_method != QUORVEL_METHOD_GZIP ||\n"
            "  fwrite(piped, 1, sizeof piped, stdout) != sizeof piped || piped_size != " +
                std::to_string(text.size()) + "; }\n");
  ASSERT_EQ(Shell("cd " + Quoted(dir.Path("")) + " && gcc check.c d.o -o check && ./check | " +
                  "gzip -dc > back"),
            0);
  EXPECT_EQ(ReadFile(dir.Path("back")), text);
}

struct Refusal {
  std::string options;
  std::string message;  // a part of what standard error must say
};

// Usage errors (status 2) that write nothing.
TEST(Compress, RefusesWhatCannotBe) {
  const Refusal refusals[] = {
      {"--compress lz4", "invalid method 'lz4'"},
      {"--compress gzip --level 10",
       "invalid level '10' for gzip: expected a whole number from 1 to 9"},
      {"--compress gzip --level 0", "from 1 to 9"},
      {"--compress zstd --level 23", "from 1 to 22"},
      {"--level 3", "--level applies to a method of --compress"},
      {"--compress none --threshold 5", "--threshold applies to a method of --compress"},
      {"--compress zlib --threshold 100", "invalid threshold '100'"},
      // The header's enumeration constant a_method against the array of the file a_method.
      {"--compress gzip a a_method", "'a' and 'a_method' both give the name 'a_method'"},
  };
  TempDir dir;
  WriteFile(dir.Path("in.txt"), "some text\n");
  WriteFile(dir.Path("a"), "a\n");
  WriteFile(dir.Path("a_method"), "b\n");
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.options);
    EXPECT_EQ(Shell("cd " + Quoted(dir.Path("")) + " && " + Quoted(QUORVEL_CLI) + " " +
                    refusal.options + " -o out.c in.txt 2> err"),
              2);
    EXPECT_NE(ReadFile(dir.Path("err")).find(refusal.message), std::string::npos)
        << ReadFile(dir.Path("err"));
    EXPECT_FALSE(test_support::Exists(dir.Path("out.c")));
  }
}

}  // namespace
