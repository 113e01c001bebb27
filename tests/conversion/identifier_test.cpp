/*
 * Tests the helpers that turn input paths into C array names and check them. MakeIdentifier keeps
 * only the base name after the last slash or backslash and maps each byte to itself or an
 * underscore. ArrayName does the same after an optional prefix, and turns a bare "-" into stdin.
 * NameProblems and NameHazard report names that would not compile or would clash, and
 * ClampBytesPerLine bounds a line width. Each test walks a table of cases and streams the input
 * into any failure.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "conversion/conversion.h"

namespace {

// One path and the identifier both MakeIdentifier and ArrayName must give for it.
struct IdentifierCase {
  std::string path;
  std::string expected;
};

TEST(MakeIdentifier, FollowsTheNamingRules) {
  const IdentifierCase cases[] = {
      {"C:\\data\\logo.bmp", "logo_bmp"},
      {"D:/x\\y/3d-model (new).obj", "_d_model__new__obj"},  // last separator of either kind
      {"_a9.b", "_a9_b"},
      {"already_Valid9", "already_Valid9"},
      {"C:\\", ""},  // a drive root
      {"dir/", ""},
      {"", ""},
      {"plain", "plain"},
      {"9", "_"},  // a digit may not lead
      {"a9", "a9"},
      {"/usr/share/a.b.c", "a_b_c"},
      {"\xC3\xA9t\xC3\xA9.png", "__t___png"},  // each byte of a multi-byte character
      {"x\x81\x40y", "x__y"},                  // a double-byte code page character
      {"tab\there", "tab_here"},
      {"a\\b/c\\d", "d"},
      {"$@`~", "____"},
      {std::string("nul\0x", 5), "nul_x"},
  };
  // No path here is "-", so ArrayName without a prefix must agree with MakeIdentifier on every
  // case.
  for (const auto& c : cases) {
    EXPECT_EQ(MakeIdentifier(c.path), c.expected) << "path: " << c.path;
    EXPECT_EQ(ArrayName(c.path), c.expected) << "path: " << c.path;
  }
}

TEST(ArrayName, StandardInputAndPrefixes) {
  // Each case is a path, a prefix and the expected name.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"-", "", "stdin"},
      {"-", "res_", "res_stdin"},
      {"./-", "", "_"},                      // a file of that name
      {"dir/3d.obj", "res_", "res_3d_obj"},  // after a prefix, a digit may lead
      {"dir/", "p", "p"},
      {"C:\\x\\y-z", "P", "Py_z"},
  };
  // A prefix goes first, so "res_" before "3d_obj" lets a digit follow, and "P" before "y_z" from
  // "C:\\x\\y-z" gives "Py_z". Only a bare "-" reads as standard input.
  for (const auto& [path, prefix, expected] : cases) {
    EXPECT_EQ(ArrayName(path, prefix), expected) << path << " " << prefix;
  }
}

// Shared by both tables below, so NameProblems and NameHazard must produce this exact wording.
const std::string kReserved = "a reserved identifier (beginning with __ or _ and a capital letter)";

// Inputs are labelled in0, in1 and so on by position. With sizeSymbols each name also brings name
// plus "_size", which can clash with another array's name or be reserved.
TEST(NameProblems, EachProblemNamesItsInputs) {
  struct Case {
    std::vector<std::string> names;
    bool sizeSymbols;
    std::vector<std::string> problems;
  };
  // Problems are expected in input order, each naming the inputs involved. An empty list means
  // every name is usable.
  const Case cases[] = {
      {{"a", "b", "c"}, true, {}},
      {{"a", "", "c"}, false, {"'in1' gives an empty name"}},
      {{"a", "b", "a"}, false, {"'in0' and 'in2' both give the name 'a'"}},
      // The size symbol of one array against the name of another, told once per pair.
      {{"a", "a_size"}, true, {"'in0' and 'in1' both give the name 'a_size'"}},
      {{"a", "a_size"}, false, {}},
      {{"x", "x"}, true, {"'in0' and 'in1' both give the name 'x'"}},
      // `_` is fine, its size symbol `__size` is not.
      {{"_", "b"}, false, {}},
      {{"_", "b"}, true, {"'in0' gives the name '__size', " + kReserved}},
      {{"int", "stdin", "Int"},
       false,
       {"'in0' gives the name 'int', a C or C++ keyword",
        "'in1' gives the name 'stdin', a name of the C or POSIX library or of a program's start"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> inputs;
    // Labels are built from the index so that the expected messages can refer to 'in0', 'in1' and
    // so on.
    for (size_t i = 0; i < c.names.size(); ++i) inputs.push_back("in" + std::to_string(i));
    EXPECT_EQ(NameProblems(inputs, c.names, c.sizeSymbols), c.problems);
  }
}

// The one rule for names that cannot compile or would break the program, against a name on
// either side of each of its edges.
TEST(NameHazard, ReservedPredefinedDeclaredAndLibraryNames) {
  // The texts NameHazard returns for each kind of hazard. An empty string means the name is
  // usable.
  const std::string keyword = "a C or C++ keyword";
  const std::string reserved = kReserved;
  const std::string macro = "a macro that gcc, clang or mingw-w64 predefine";
  const std::string header = "a name that <stddef.h> or <stdint.h> defines";
  const std::string library = "a name of the C or POSIX library or of a program's start";
  // Hazards sit next to near misses that must pass: "_Z" next to "_z", "int8_t" next to "int7_t",
  // "main" next to "mainCRTStartup2", and "time" next to "timer".
  const std::pair<std::string, std::string> cases[] = {
      {"char8_t", keyword},
      {"xor_eq", keyword},
      {"_Bool", keyword},
      {"__LINE__", reserved},
      {"__func__", reserved},
      {"_Pragma", reserved},
      {"_Float32", reserved},
      {"__n___bin", reserved},  // what "\xC3\xBCn\xC3\xAF.bin" gives
      {"__", reserved},
      {"_Z", reserved},
      {"_", ""},
      {"_d_model__new__obj", ""},  // "3d-model (new).obj": an underscore and a small letter
      {"_z", ""},
      {"linux", macro},
      {"unix", macro},
      {"i386", macro},
      {"WIN32", macro},
      {"WINNT", macro},
      {"Linux", ""},
      {"i486", ""},
      {"NULL", header},
      {"size_t", header},
      {"offsetof", header},
      {"uint8_t", header},
      {"int8_t", header},
      {"uint_least16_t", header},
      {"int_fast64_t", header},
      {"uintptr_t", header},
      {"intmax_t", header},
      {"UINT8_MAX", header},
      {"INT_FAST32_MIN", header},
      {"UINT64_C", header},
      {"SIZE_MAX", header},
      {"int7_t", ""},
      {"integer_t", ""},
      {"uint8_t_size", ""},
      {"time", library},
      {"malloc", library},
      {"read", library},
      {"index", library},
      {"stdin", library},
      {"errno", library},
      {"main", library},
      {"_start", library},
      // What the linkers define or start from, which an array would replace or be read for.
      {"_end", library},
      {"_edata", library},
      {"_etext", library},
      {"etext", library},
      {"__bss_start", reserved},
      {"mainCRTStartup", library},
      {"WinMainCRTStartup", library},
      {"WinMain", library},
      {"wWinMain", library},
      {"wmain", library},
      {"DllMain", library},
      {"_DllMainCRTStartup", reserved},
      {"_load_config_used", library},
      {"_tls_used", library},
      {"_mh_execute_header", library},
      {"_mh_dylib_header", library},
      {"dyld_stub_binder", library},
      {"end", ""},
      {"_end_", ""},
      {"mainCRTStartup2", ""},
      {"log", library},
      {"index_html", ""},
      {"timer", ""},
      {"logo_png", ""},
      {"reader", ""},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(NameHazard(name), expected) << name;
}

TEST(MakeIdentifier, KeepsTheBaseNameLength) {
  // 300 dashes after a folder must give 300 underscores, so the base name is never shortened.
  const std::string base(300, '-');
  EXPECT_EQ(MakeIdentifier("/deep/" + base), std::string(300, '_'));
}

// Folders are dropped, so the same base name from two places gives one name. NameProblems is left
// to report that clash.
TEST(MakeIdentifier, SameBaseNameInOtherFoldersGivesSameName) {
  EXPECT_EQ(MakeIdentifier("C:\\one\\icon.png"), "icon_png");
  EXPECT_EQ(MakeIdentifier("/two/icon.png"), "icon_png");
}

TEST(ClampBytesPerLine, KeepsValuesInRange) {
  // Anything below 1 becomes 1 and anything above 800 becomes 800. The int32 extremes check that
  // clamping does not overflow.
  const std::pair<int32_t, int32_t> cases[] = {
      {INT32_MIN, 1}, {-3, 1}, {0, 1}, {1, 1}, {16, 16}, {800, 800}, {801, 800}, {INT32_MAX, 800},
  };
  for (const auto& [given, expected] : cases) {
    EXPECT_EQ(ClampBytesPerLine(given), expected) << given;
  }
}

}  // namespace
