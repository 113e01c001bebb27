// --web end to end: the dates and types an index gives, the options' refusals, and the index in
// every form compiled and run, its bytes, gzip variants, types, ETags and dates compared with
// the files and the rules they follow.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/web/http_date.h"
#include "conversion/web/media_types.h"
#include "test_support.h"

namespace {

using test_support::ReadFile;
using test_support::Shell;
using test_support::TempDir;
using test_support::WriteFile;

// IMF-fixdate (RFC 9110 5.6.7), worked out by hand from the calendar.
TEST(HttpDate, SpellsImfFixdate) {
  const std::pair<long long, const char*> kDates[] = {
      {0, "Thu, 01 Jan 1970 00:00:00 GMT"},
      {784111777, "Sun, 06 Nov 1994 08:49:37 GMT"},  // RFC 9110's own example
      {951782400, "Tue, 29 Feb 2000 00:00:00 GMT"},  // a leap day of a century's year
      {4107542399, "Sun, 28 Feb 2100 23:59:59 GMT"},
      {4107542400, "Mon, 01 Mar 2100 00:00:00 GMT"},  // 2100 is no leap year
      {1798761600, "Fri, 01 Jan 2027 00:00:00 GMT"},
      {253402300799, "Fri, 31 Dec 9999 23:59:59 GMT"},
  };
  for (const auto& [seconds, expected] : kDates) {
    EXPECT_EQ(web::HttpDate(seconds), expected) << seconds;
  }
}

TEST(MediaTypes, ByExtension) {
  const web::MediaTypes first = {{"js", "application/x-old-js"}, {"note", "text/x-note"}};
  const std::pair<const char*, const char*> kTypes[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"Docs/READ.ME.HTM", "text/html; charset=utf-8"},
      {"app.mjs", "text/javascript; charset=utf-8"},
      {"style.css", "text/css; charset=utf-8"},
      {"logo.svg", "image/svg+xml"},
      {"a/b.tar.gz", "application/gzip"},
      {"font.woff2", "font/woff2"},
      {"m.wasm", "application/wasm"},
      {".htaccess", "application/octet-stream"},  // a hidden name, no extension
      {"dir.d/Makefile", "application/octet-stream"},
      {"trailing.", "application/octet-stream"},
      // The table given comes first; a text type of it gets its charset too.
      {"x.js", "application/x-old-js"},
      {"a.NOTE", "text/x-note; charset=utf-8"},
  };
  for (const auto& [path, expected] : kTypes) {
    EXPECT_EQ(web::MediaTypeOf(path, first), expected) << path;
  }
}

TEST(MediaTypes, ReadsMimeTypesFormat) {
  web::MediaTypes types;
  std::string error;
  ASSERT_TRUE(
      web::ReadMediaTypes("# comment\r\n\napplication/x-a\ta .B  c # trailing\n"
                          "text/plain; \nimage/x-none\n",
                          types, error))
      << error;
  const web::MediaTypes expected = {
      {"a", "application/x-a"}, {"b", "application/x-a"}, {"c", "application/x-a"}};
  EXPECT_EQ(types, expected);
  const std::pair<const char*, const char*> kRefused[] = {
      {"html text/html\n", "line 1: 'html' is not a media type"},
      {"\ntext/ht\"ml x\n", "line 2: 'text/ht\"ml' is not a media type"},
      {"text/x a/b\n", "line 1: 'a/b' is not an extension"},
      {"/x y\n", "line 1: '/x' is not a media type"},
  };
  for (const auto& [text, message] : kRefused) {
    web::MediaTypes ignored;
    EXPECT_FALSE(web::ReadMediaTypes(text, ignored, error)) << text;
    EXPECT_NE(error.find(message), std::string::npos) << text << ": " << error;
  }
}

struct Refusal {
  std::string label;
  std::string environment;  // before the command
  std::string options;
  std::string message;
};

void PrintTo(const Refusal& r, std::ostream* out) { *out << r.label; }

class WebRefusals : public ::testing::TestWithParam<Refusal> {};

// Each is a usage error (2) that writes nothing: no output, header, depfile or temporary.
TEST_P(WebRefusals, SaysWhyAndWritesNothing) {
  const Refusal& r = GetParam();
  TempDir dir;
  std::filesystem::create_directories(dir.Path("site"));
  WriteFile(dir.Path("site/a.html"), "<p>a</p>\n");
  WriteFile(dir.Path("bad.types"), "text/html html\nhtm text/html\n");
  const std::string command = "cd '" + dir.Root().string() + "' && " + r.environment + " " +
                              QUORVEL_CLI + " " + r.options +
                              " -r site --header o.h --depfile o.d -o o.c 2>err.txt";
  EXPECT_EQ(Shell(command), 2) << command;
  const std::string err = ReadFile(dir.Path("err.txt"));
  EXPECT_NE(err.find(r.message), std::string::npos) << err;
  EXPECT_EQ(test_support::Entries(dir.Root()),
            (std::vector<std::string>{"bad.types", "err.txt", "site"}));
}

INSTANTIATE_TEST_SUITE_P(
    Options, WebRefusals,
    ::testing::Values(Refusal{"NoIndex", "", "--web", "--web needs --index"},
                      Refusal{"OtherCoding", "", "--web --index s --compress deflate",
                              "--web keeps gzip variants only"},
                      Refusal{"TypesWithoutWeb", "", "--index s --mime-types bad.types",
                              "--mime-types applies to --web"},
                      Refusal{"MtimeWithoutWeb", "", "--index s --mtime",
                              "--mtime applies to --web"},
                      Refusal{"EpochWords", "SOURCE_DATE_EPOCH=yesterday", "--web --index s",
                              "SOURCE_DATE_EPOCH 'yesterday' is not a whole number"},
                      Refusal{"EpochNegative", "SOURCE_DATE_EPOCH=-5", "--web --index s",
                              "SOURCE_DATE_EPOCH '-5' is not"},
                      Refusal{"EpochPastYear9999", "SOURCE_DATE_EPOCH=253402300800",
                              "--web --index s", "SOURCE_DATE_EPOCH '253402300800' is not"},
                      Refusal{"TypesMissing", "", "--web --index s --mime-types none.types",
                              "--mime-types 'none.types': No such file or directory"},
                      Refusal{"TypesMalformed", "", "--web --index s --mime-types bad.types",
                              "--mime-types 'bad.types': line 2: 'htm' is not a media type"}),
    [](const auto& info) { return info.param.label; });

// The fixture: text that gzip shrinks, noise that it does not, an empty file, a page in a
// folder, two files of equal bytes, and a type of the --mime-types file.
std::map<std::string, std::string> Fixture() {
  std::mt19937 random(1217);
  std::string text;
  while (text.size() < 40000) text += "function f" + std::to_string(random() % 50) + "() {}\n";
  std::string noise(5000, '\0');
  for (char& byte : noise) byte = static_cast<char>(random());
  return {{"app.js", text},        {"logo.png", noise},
          {"empty.txt", ""},       {"docs/index.html", "<h1>docs</h1>\n"},
          {"same1.txt", "same\n"}, {"same2.txt", "same\n"},
          {"table.dat", "1 2 3\n"}};
}

// Prints a line per entry, "path|size|gzip_size|mime|etag|gzip_etag|last_modified", writes its
// bytes to N.data and its variant to N.gzip (N its place in the table), and then the answer to
// a request for "/docs/" with gzip accepted.
constexpr const char* kChecker = R"(#include <stdio.h>
#include "site.h"
static void dump(size_t i, const char *kind, const unsigned char *bytes, size_t size) {
  char name[64];
  FILE *file;
  sprintf(name, "%lu.%s", (unsigned long)i, kind);
  file = fopen(name, "wb");
  fwrite(bytes, 1, size, file);
  fclose(file);
}
int main(void) {
  size_t i;
  struct site_response answer;
  int status;
  for (i = 0; i < site_count; ++i) {
    const struct site_file *f = &site_files[i];
#ifdef EXPECT_NUL
    if (f->data[f->size] != 0) return 3;
#endif
    printf("%s|%lu|%lu|%s|%s|%s|%s\n", f->path, (unsigned long)f->size,
           (unsigned long)f->gzip_size, f->mime, f->etag, f->gzip_etag ? f->gzip_etag : "-",
           f->last_modified ? f->last_modified : "-");
    dump(i, "data", f->data, f->size);
    if (f->gzip) dump(i, "gzip", f->gzip, f->gzip_size);
  }
  status = site_respond("/docs/", "gzip", NULL, &answer);
  printf("respond %d %s %lu\n", status, answer.content_type, (unsigned long)answer.body_size);
  return 0;
}
)";

struct Form {
  std::string label;
  std::string options;
  std::string compile;  // compiles main.c with the output into ./check
  // Compiled by mingw-w64 and run under Wine, in a Wine prefix of the test's own.
  bool windows = false;
  // With --compress gzip, which gives the compressible script a variant.
  bool variants = true;
};

constexpr const char* kWine = "/usr/lib/wine/wine64";

void PrintTo(const Form& f, std::ostream* out) { *out << f.label; }

class WebForms : public ::testing::TestWithParam<Form> {};

TEST_P(WebForms, EntriesHoldTheFilesAndWhatIsSentWithThem) {
  const Form& form = GetParam();
  if (form.windows && !std::filesystem::exists(kWine)) GTEST_SKIP() << kWine << " is not installed";
  TempDir dir;
  const auto files = Fixture();
  for (const auto& [path, bytes] : files) {
    std::filesystem::create_directories(
        dir.Path("site/" + std::filesystem::path(path).parent_path().string()));
    WriteFile(dir.Path("site/" + path), bytes);
  }
  WriteFile(dir.Path("my.types"), "application/x-table dat\n");
  WriteFile(dir.Path("main.c"), kChecker);
  // --mtime: a file older than SOURCE_DATE_EPOCH keeps its own time, a newer one is capped.
  const std::string root = "cd '" + dir.Root().string() + "' && ";
  ASSERT_EQ(Shell(root + "touch -d @784111777 site/app.js && touch -d @1798675200 site/logo.png"),
            0);
  const std::string run = root + "SOURCE_DATE_EPOCH=951782400 " + QUORVEL_CLI +
                          " --web --mtime --mime-types my.types --index site "
                          "--header site.h -r site --root site " +
                          form.options;
  ASSERT_EQ(Shell(run), 0) << run;
  ASSERT_EQ(Shell(root + form.compile), 0) << form.compile;
  const std::string check = form.windows ? "WINEPREFIX=\"$PWD/wine\" WINEDEBUG=-all "
                                           "WINEDLLOVERRIDES='mscoree,mshtml=' timeout 600 " +
                                               std::string(kWine) + " check.exe"
                                         : "./check";
  ASSERT_EQ(Shell(root + check + " > table.txt"), 0);

  std::istringstream table(ReadFile(dir.Path("table.txt")));
  std::string line;
  std::map<std::string, std::vector<std::string>> entries;
  size_t place = 0;
  const std::regex quotedHash("\"[0-9a-f]{32}\"");
  const std::map<std::string, std::string> kTypes = {
      {"app.js", "text/javascript; charset=utf-8"}, {"logo.png", "image/png"},
      {"empty.txt", "text/plain; charset=utf-8"},   {"docs/index.html", "text/html; charset=utf-8"},
      {"same1.txt", "text/plain; charset=utf-8"},   {"same2.txt", "text/plain; charset=utf-8"},
      {"table.dat", "application/x-table"}};
  // Windows' standard output ends lines in "\r\n".
  const auto next = [&table, &line] {
    if (!std::getline(table, line)) return false;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  };
  while (next() && line.rfind("respond ", 0) != 0) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
    ASSERT_EQ(fields.size(), 7u) << line;
    const std::string& path = fields[0];
    ASSERT_EQ(files.count(path), 1u) << path;
    const std::string& bytes = files.at(path);
    EXPECT_EQ(ReadFile(dir.Path(std::to_string(place) + ".data")), bytes) << path;
    EXPECT_EQ(fields[1], std::to_string(bytes.size())) << path;
    EXPECT_EQ(fields[3], kTypes.at(path)) << path;
    EXPECT_TRUE(std::regex_match(fields[4], quotedHash)) << fields[4];
    // Only the compressible text pays for a variant, which gzip itself unpacks to the file.
    if (path == "app.js" && form.variants) {
      const std::string gz = dir.Path(std::to_string(place) + ".gzip");
      EXPECT_EQ(fields[2], std::to_string(ReadFile(gz).size()));
      EXPECT_LT(ReadFile(gz).size(), bytes.size() / 2);
      ASSERT_EQ(Shell("gzip -dc '" + gz + "' > '" + gz + ".out'"), 0);
      EXPECT_EQ(ReadFile(gz + ".out"), bytes);
      EXPECT_TRUE(std::regex_match(fields[5], quotedHash)) << fields[5];
      EXPECT_NE(fields[5], fields[4]);
    } else {
      EXPECT_EQ(fields[2], "0") << path;
      EXPECT_EQ(fields[5], "-") << path;
    }
    EXPECT_EQ(fields[6],
              path == "app.js" ? "Sun, 06 Nov 1994 08:49:37 GMT" : "Tue, 29 Feb 2000 00:00:00 GMT")
        << path;
    entries[path] = fields;
    ++place;
  }
  ASSERT_EQ(entries.size(), files.size());
  EXPECT_EQ(line, "respond 200 text/html; charset=utf-8 14");
  // Equal bytes, equal tags; any other pair differs.
  for (const auto& [a, fieldsA] : entries) {
    for (const auto& [b, fieldsB] : entries) {
      if (a < b) {
        EXPECT_EQ(fieldsA[4] == fieldsB[4], files.at(a) == files.at(b)) << a << " " << b;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, WebForms,
    ::testing::Values(
        Form{"ArrayCxx", "--compress gzip -o site.cpp",
             "g++ -std=c++17 -Wall -Wextra -Werror -Wno-narrowing -x c++ main.c site.cpp -o check"},
        Form{"StringC", "--compress gzip --form string --no-comments -o site.c",
             "gcc -std=c99 -pedantic-errors -Wall -Wextra -Werror main.c site.c -o check"},
        // Each file's bytes stay a C string, its variant after the 0 byte.
        Form{"StringNulCxx", "--compress gzip --form string --nul -o site.cpp",
             "clang++ -std=c++11 -Wall -Wextra -Werror -DEXPECT_NUL -x c++ main.c site.cpp "
             "-o check"},
        Form{"ObjectC", "--compress gzip --form object -o site.o",
             "clang -std=c89 -pedantic-errors -Wall -Wextra -Werror main.c site.index.c site.o "
             "-o check"},
        // The COFF object and its index source, for Windows.
        Form{"ObjectMingwWine",
             "--compress gzip --form object --target x86_64-w64-mingw32 -o site.obj",
             "x86_64-w64-mingw32-gcc -std=c99 -Wall -Wextra -Werror main.c site.index.c site.obj "
             "-o check.exe",
             true},
        // Without gzip: each file as it is, its tag of the bytes embedded.
        Form{"ArrayWithoutGzipC", "--no-comments --type \"unsigned char\" -o site.c",
             "gcc -std=c89 -pedantic-errors -Wall -Wextra -Werror main.c site.c -o check", false,
             false}),
    [](const auto& info) { return info.param.label; });

// Every input holds a temporary open until the job ends: more files than the soft limit of
// descriptors still give every file its variant.
TEST(WebLimits, MoreFilesThanTheSoftLimitOfDescriptors) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path("site"));
  for (int i = 0; i < 300; ++i) {
    WriteFile(dir.Path("site/f" + std::to_string(i) + ".txt"),
              std::string(200, static_cast<char>('a' + i % 26)));
  }
  WriteFile(dir.Path("main.c"), kChecker);
  const std::string root = "cd '" + dir.Root().string() + "' && ";
  const std::string run = root + "ulimit -Sn 128 && " + QUORVEL_CLI +
                          " --web --compress gzip --index site --header site.h -r site "
                          "--root site -o site.c 2>err.txt";
  ASSERT_EQ(Shell(run), 0) << ReadFile(dir.Path("err.txt"));
  ASSERT_EQ(Shell(root + "gcc main.c site.c -o check && ./check > table.txt"), 0);
  std::istringstream table(ReadFile(dir.Path("table.txt")));
  size_t variants = 0;
  for (std::string line; std::getline(table, line);) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '|');) fields.push_back(field);
    if (fields.size() == 7 && fields[5] != "-") ++variants;
  }
  EXPECT_EQ(variants, 300u);
}

// The output names what it was made from: a changed --mime-types file remakes it.
TEST(WebDepfile, NamesTheTypesFile) {
  TempDir dir;
  std::filesystem::create_directories(dir.Path("site"));
  WriteFile(dir.Path("site/a.html"), "a\n");
  WriteFile(dir.Path("my.types"), "text/x-a a\n");
  const std::string command = "cd '" + dir.Root().string() + "' && " + QUORVEL_CLI +
                              " --web --mime-types my.types --index s --header o.h -r site "
                              "--depfile o.d -o o.c";
  ASSERT_EQ(Shell(command), 0);
  const std::string depfile = ReadFile(dir.Path("o.d"));
  EXPECT_NE(depfile.find(" \\\n  my.types"), std::string::npos) << depfile;
  EXPECT_NE(depfile.find("\nmy.types:\n"), std::string::npos) << depfile;
}

}  // namespace
