// Options of the command-line application framework: the six kinds, their names and their help line.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace cliapp {

// Name is one name or a comma-separated list ("force, f"); blanks around each name are ignored.
// Usage may mark the value's placeholder in backquotes ("Load `FILE`").

struct BoolFlag {
  std::string Name{};
  std::string Usage{};
  bool Hidden = false;
};

struct StringFlag {
  std::string Name{};
  std::string Usage{};
  std::string Value{};
  bool Hidden = false;
};

struct IntFlag {
  std::string Name{};
  std::string Usage{};
  int64_t Value = 0;
  bool Hidden = false;
};

struct Float64Flag {
  std::string Name{};
  std::string Usage{};
  double Value = 0;
  bool Hidden = false;
};

/// One value per occurrence on the command line; the first occurrence replaces the default.
struct StringSliceFlag {
  std::string Name{};
  std::string Usage{};
  std::vector<std::string> Value{};
  bool Hidden = false;
};

struct IntSliceFlag {
  std::string Name{};
  std::string Usage{};
  std::vector<int64_t> Value{};
  bool Hidden = false;
};

using Flag = std::variant<BoolFlag, StringFlag, IntFlag, Float64Flag, StringSliceFlag, IntSliceFlag>;

/// The declared name text, as written.
const std::string& FlagName(const Flag& flag);
/// The names of the declared text, split at commas and trimmed of blanks, in order.
std::vector<std::string> FlagNames(const Flag& flag);
const std::string& FlagUsage(const Flag& flag);
bool FlagHidden(const Flag& flag);
/// False only for a boolean flag.
bool FlagTakesValue(const Flag& flag);

/// The flag's help line: its names with dashes ("--force, -f"), each followed by the value placeholder
/// when it takes a value, a tab, then the usage with the default: "--region value, -r value\tRegion".
std::string FlagString(const Flag& flag);

/// The help flag "help, h" ("show help"), the version flag "version, v" ("print the version") and the
/// hidden shell-completion flag "generate-bash-completion".
const Flag& HelpFlag();
const Flag& VersionFlag();
const Flag& BashCompletionFlag();

}  // namespace cliapp
