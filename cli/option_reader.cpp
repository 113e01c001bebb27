#include "cli/option_reader.h"

#include <getopt.h>

#include <algorithm>
#include <iterator>
#include <string_view>

namespace options {
namespace {

const option kLongOptions[] = {
    {"output", required_argument, nullptr, kOutput},
    {"bytes-per-line", required_argument, nullptr, kBytesPerLine},
    {"no-comments", no_argument, nullptr, kNoComments},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"type", required_argument, nullptr, kType},
    {"size", no_argument, nullptr, kSize},
    {"name", required_argument, nullptr, kName},
    {"prefix", required_argument, nullptr, kPrefix},
    {"static", no_argument, nullptr, kStatic},
    {"align", required_argument, nullptr, kAlign},
    {"nul", no_argument, nullptr, kNul},
    {"header", required_argument, nullptr, kHeader},
    {"form", required_argument, nullptr, kForm},
    {"target", required_argument, nullptr, kTarget},
    {"visibility", required_argument, nullptr, kVisibility},
    {"recursive", no_argument, nullptr, kRecursive},
    {"index", required_argument, nullptr, kIndex},
    {"index-source", required_argument, nullptr, kIndexSource},
    {"root", required_argument, nullptr, kRoot},
    {"depfile", required_argument, nullptr, kDepfile},
    {"exclude", required_argument, nullptr, kExclude},
    {"include", required_argument, nullptr, kInclude},
    {"compress", required_argument, nullptr, kCompress},
    {"level", required_argument, nullptr, kLevel},
    {"threshold", required_argument, nullptr, kThreshold},
    {"web", no_argument, nullptr, kWeb},
    {"mime-types", required_argument, nullptr, kMimeTypes},
    {"mtime", no_argument, nullptr, kMtime},
    {nullptr, 0, nullptr, 0},
};
// '-': FILEs come back in place (code 1) whatever POSIXLY_CORRECT says, so options may follow
// them; ':': getopt prints nothing, the messages are ours (and reach a Windows console whole).
constexpr char kShortOptions[] = "-:o:n:hr";

const option* Find(int id) {
  for (const option& entry : kLongOptions) {
    if (entry.name != nullptr && entry.val == id) return &entry;
  }
  return nullptr;
}

bool HasShortForm(int id) { return id < 256; }

// Edits (insert, delete, replace, swap two neighbours) from `a` to `b`.
size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min(
          {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// A long option that getopt_long did not take: ambiguous (several begin so), or unknown, with the
// nearest spelling when it is a slip of two keys at most.
std::string LongOptionError(std::string_view word) {
  const std::string_view name = word.substr(2, word.find('=') - 2);
  std::string possibilities;
  for (const option& entry : kLongOptions) {
    if (entry.name != nullptr && std::string_view(entry.name).rfind(name, 0) == 0) {
      possibilities += std::string(" '--") + entry.name + "'";
    }
  }
  if (!possibilities.empty()) {
    return "option '--" + std::string(name) + "' is ambiguous; possibilities:" + possibilities;
  }
  std::string message = "unrecognized option '--" + std::string(name) + "'";
  const option* nearest = nullptr;
  size_t best = 3;
  for (const option& entry : kLongOptions) {
    if (entry.name == nullptr) continue;
    // Short words are near everything: a suggestion must keep most of what was typed.
    const size_t distance = Distance(name, entry.name);
    if (distance < best && distance * 3 <= name.size()) {
      best = distance;
      nearest = &entry;
    }
  }
  if (nearest != nullptr) message += std::string("; did you mean '--") + nearest->name + "'?";
  return message;
}

}  // namespace

std::string LongName(Id id) { return std::string("--") + Find(id)->name; }

Read ReadArguments(const std::vector<std::string>& arguments) {
  // getopt_long may reorder what it is given and keeps pointers into it: its own copies.
  std::vector<std::string> words{"quorvel"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  Read read;
  opterr = 0;
  optind = 0;  // starts afresh, both in glibc and in the BSD code mingw-w64 ships
  for (;;) {
    const int code = getopt_long(argc, argv.data(), kShortOptions, kLongOptions, nullptr);
    if (code == -1) break;
    // The word just read, or being read in a bundle of short options.
    const std::string_view last = argv[std::min(optind, argc) - 1];
    if (code == 1) {
      read.inputs.emplace_back(optarg);
      continue;
    }
    const option* known = code == '?' || code == ':' ? Find(optopt) : Find(code);
    if (code == '?' || code == ':') {
      // getopt_long says '?' (glibc) or ':' (BSD) for a value given to an option taking none.
      if (known != nullptr && known->has_arg == no_argument) {
        read.error = "option '--" + std::string(known->name) + "' takes no value ('" +
                     std::string(last) + "')";
      } else if (known != nullptr) {
        read.error = "option '" +
                     (last.rfind("--", 0) == 0 || !HasShortForm(optopt)
                          ? LongName(static_cast<Id>(optopt))
                          : std::string("-") + static_cast<char>(optopt)) +
                     "' requires an argument";
      } else if (optopt != 0) {
        read.error = std::string("invalid option -- '") + static_cast<char>(optopt) + "'";
      } else {
        read.error = LongOptionError(last);
      }
      read.options.clear();
      read.inputs.clear();
      return read;
    }
    read.options.push_back(
        {static_cast<Id>(code),
         optarg != nullptr && known != nullptr && known->has_arg != no_argument ? optarg : ""});
    if (code == kHelp || code == kVersion) return read;
  }
  for (int i = optind; i < argc; ++i) read.inputs.emplace_back(argv[i]);
  return read;
}

}  // namespace options
