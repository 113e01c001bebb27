#include "cli/name_report.h"

#include <map>
#include <set>
#include <utility>

#include "conversion/conversion.h"

namespace {

struct Problem {
  std::vector<size_t> inputs;  // in order, repeats included
  std::string what;            // "gives the name 'x', a C or C++ keyword", in the singular
  bool clash;                  // two or more inputs give one symbol
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// "'a' gives ...", "'a' and 'b' both give ...", "'a', given 3 times, gives ... each time",
// "'a', 'b' and 5 more inputs all give ...".
std::string Told(const Problem& problem, const std::vector<std::string>& inputs) {
  const std::vector<size_t>& given = problem.inputs;
  const std::string& first = inputs[given[0]];
  bool alike = true;
  size_t second = 0;
  for (size_t i = 1; i < given.size(); ++i) {
    if (inputs[given[i]] != first) {
      alike = false;
      if (second == 0) second = given[i];
    }
  }
  const std::string plural =
      problem.what.substr(0, 5) == "gives" ? "give" + problem.what.substr(5) : problem.what;
  if (given.size() == 1) return Quoted(first) + " " + problem.what;
  if (alike) {
    return Quoted(first) + ", given " + std::to_string(given.size()) + " times, " + problem.what +
           (problem.clash ? " each time" : "");
  }
  if (given.size() == 2) {
    return Quoted(first) + " and " + Quoted(inputs[second]) + (problem.clash ? " both " : " ") +
           plural;
  }
  const size_t more = given.size() - 2;
  return Quoted(first) + ", " + Quoted(inputs[second]) + " and " + std::to_string(more) +
         (more == 1 ? " more input " : " more inputs ") + (problem.clash ? "all " : "") + plural;
}

}  // namespace

std::vector<std::string> GroupedNameProblems(const std::vector<std::string>& inputs,
                                             const std::vector<std::string>& names,
                                             bool sizeSymbols, bool methodSymbols) {
  std::vector<Problem> problems;
  std::map<std::string, size_t> byKey;  // the problem's key, its place in `problems`
  const auto add = [&](const std::string& key, size_t input, std::string what, bool clash) {
    const auto [place, fresh] = byKey.emplace(key, problems.size());
    if (fresh) problems.push_back({{}, std::move(what), clash});
    problems[place->second].inputs.push_back(input);
  };
  // Every symbol with the input that defines it first; a second input's clash with that one is
  // told once, even where both its array and its size symbol clash.
  std::map<std::string, size_t> owners;
  std::set<std::pair<size_t, size_t>> clashes;
  const auto claim = [&](const std::string& symbol, size_t input) {
    const auto [owner, fresh] = owners.emplace(symbol, input);
    if (fresh || owner->second == input || !clashes.emplace(owner->second, input).second) return;
    const std::string key = "clash " + symbol;
    if (byKey.count(key) == 0) add(key, owner->second, "gives the name " + Quoted(symbol), true);
    add(key, input, "", true);
  };
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string& name = names[i];
    if (name.empty()) {
      add("empty", i, "gives an empty name", false);
      continue;
    }
    const std::string size = sizeSymbols ? name + "_size" : std::string();
    for (const std::string& symbol : {name, size}) {
      if (const std::string_view hazard = NameHazard(symbol); !hazard.empty()) {
        add("hazard " + symbol, i, "gives the name " + Quoted(symbol) + ", " + std::string(hazard),
            false);
        break;
      }
    }
    claim(name, i);
    if (sizeSymbols) claim(size, i);
    // An enumeration constant of the header: one of an array's name would not compile.
    if (methodSymbols) claim(name + "_method", i);
  }
  std::vector<std::string> told;
  for (const Problem& problem : problems) told.push_back(Told(problem, inputs));
  return told;
}
