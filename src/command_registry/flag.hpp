// An option of a registry command, as the command-line application framework shows and parses it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace command_registry {

/// StringSlice takes one value per occurrence, kept whole and in order (no splitting at commas).
enum class FlagKind { Bool, String, Int, StringSlice };

struct Flag {
  FlagKind Kind = FlagKind::Bool;
  /// Comma-separated names, long and short in either order ("force, f" or "f,force"), without dashes.
  std::string Name{};
  std::string Usage{};
  /// Default of a String flag.
  std::string Value{};
  /// Default of an Int flag.
  int64_t IntValue = 0;
  bool Hidden = false;

  /// The names of Name, split at commas and trimmed of blanks; empty parts dropped.
  std::vector<std::string> Names() const;
  bool operator==(const Flag&) const = default;
};

/// A flag of the kind with no default: for flags whose kind is data (a table's rows).
Flag FlagOf(FlagKind kind, std::string name, std::string usage);
Flag BoolFlag(std::string name, std::string usage);
Flag StringFlag(std::string name, std::string usage, std::string value = {});
Flag IntFlag(std::string name, std::string usage, int64_t value = 0);
Flag StringSliceFlag(std::string name, std::string usage);
/// The flag, left out of help and completion.
Flag Hidden(Flag flag);

}  // namespace command_registry
