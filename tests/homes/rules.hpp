// The one-home rules, one source for each home: what each refuses and what it says to use instead.
#pragma once

#include <string_view>
#include <vector>

#include "scanner.hpp"

namespace home_check {

struct Rule {
  std::string_view name;
  std::string_view home;  // what the offence says to use instead
};

// The rules of one home and the judge of an identifier: the name of the rule it breaks, or "".
struct Home {
  std::vector<Rule> rules;
  std::string_view (*judge)(const Site& site);
};

// file_helpers' reads and writes: file streams, C file opens, raw opens of a path, a new write by OpenFile.
const Home& FileAccess();
// file_helpers' entries: tree removal, renames, copies, removals, the temporary folder and unique names.
const Home& FileEntries();
// platform's environment.
const Home& Environment();
// terminal's streams: the standard C++ streams, the C library's and the standard descriptors.
const Home& TerminalOutput();
// process' launcher: program starts.
const Home& ProgramStart();

// Every home, in the order their rules judge a name.
const std::vector<const Home*>& Homes();
// The rule of that name, or nullptr.
const Rule* FindRule(std::string_view name);

}  // namespace home_check
