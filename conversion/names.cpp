#include <map>
#include <set>

#include "conversion/conversion.h"

namespace {

// C (to C23) and C++ (to C++20) keywords and alternative operator spellings, then names the C
// library and the program's entry own: an array called stdin replaces glibc's stream, and the
// first read crashes. Space-separated, with a space at either end.
constexpr std::string_view kKeywords =
    " _Alignas _Alignof _Atomic _BitInt _Bool _Complex _Decimal128 _Decimal32 _Decimal64 "
    "_Generic _Imaginary _Noreturn _Static_assert _Thread_local alignas alignof and and_eq "
    "asm auto bitand bitor bool break case catch char char16_t char32_t char8_t class "
    "co_await co_return co_yield compl concept const const_cast consteval constexpr "
    "constinit continue decltype default delete do double dynamic_cast else enum explicit "
    "export extern false float for friend goto if inline int long mutable namespace new "
    "noexcept not not_eq nullptr operator or or_eq private protected public register "
    "reinterpret_cast requires restrict return short signed sizeof static static_assert "
    "static_cast struct switch template this thread_local throw true try typedef typeid "
    "typename typeof typeof_unqual union unsigned using virtual void volatile wchar_t while "
    "xor xor_eq main stdin stdout stderr errno ";

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

}  // namespace

bool IsKeyword(std::string_view text) {
  return !text.empty() && text.find(' ') == std::string_view::npos &&
         kKeywords.find(" " + std::string(text) + " ") != std::string_view::npos;
}

std::vector<std::string> NameProblems(const std::vector<std::string>& inputs,
                                      const std::vector<std::string>& names, bool sizeSymbols) {
  std::vector<std::string> problems;
  // Every symbol the output defines, with the input that defines it; each clash of two inputs
  // is told once.
  std::map<std::string, size_t> owners;
  std::set<std::pair<size_t, size_t>> clashes;
  const auto claim = [&](const std::string& symbol, size_t index) {
    const auto [owner, fresh] = owners.emplace(symbol, index);
    if (fresh || owner->second == index || !clashes.emplace(owner->second, index).second) return;
    problems.push_back(Quoted(inputs[owner->second]) + " and " + Quoted(inputs[index]) +
                       " both give the name " + Quoted(symbol));
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty()) {
      problems.push_back(Quoted(inputs[i]) + " gives an empty name");
      continue;
    }
    if (IsKeyword(name)) {
      problems.push_back(Quoted(inputs[i]) + " gives the name " + Quoted(name) +
                         ", a C or C++ keyword or a name of the C library");
      continue;
    }
    claim(name, i);
    if (sizeSymbols) claim(name + "_size", i);
  }
  return problems;
}
