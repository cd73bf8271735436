// The parsed options of one application or command: each declared flag with its value, and the arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/flag.hpp"
#include "common/errs/errs.hpp"

namespace cliapp {

struct ParsedFlag {
  Flag Definition{};
  std::vector<std::string> Names{};
  /// The names typed on the command line, in the order first seen.
  std::vector<std::string> SetNames{};
  bool Set = false;
  /// The value as text: "true"/"false", the decimal number, the string; "[a b]" for a list.
  std::string Text{};
  std::vector<std::string> Strings{};
  std::vector<int64_t> Ints{};
};

class FlagSet {
 public:
  FlagSet() = default;
  explicit FlagSet(const std::vector<Flag>& flags);

  /// Parses options and positional arguments. "-name" and "--name" are alike; a value is given as
  /// "-name=value" or as the next argument; "--" ends the options. With `interspersed` false the first
  /// positional argument ends the options, else options and positional arguments may mix.
  errs::Result<> Parse(std::span<const std::string> args, bool interspersed);
  /// Takes every argument as positional.
  void SetArgs(std::vector<std::string> args) { args_ = std::move(args); }

  /// The flag of that name, or nullptr.
  const ParsedFlag* Lookup(std::string_view name) const;
  const std::vector<std::string>& Args() const { return args_; }
  const std::vector<ParsedFlag>& Flags() const { return flags_; }
  /// The number of flags given.
  size_t NumSet() const;

 private:
  ParsedFlag* find(std::string_view name);
  errs::Result<> normalize() const;

  std::vector<ParsedFlag> flags_;
  std::vector<std::string> args_;
};

/// The readings of option values, used for flag values and for the typed look-ups of a context:
/// 1 t T TRUE true True and 0 f F FALSE false False for a boolean.
std::optional<bool> ParseBool(std::string_view s);
/// An integer with an optional sign: decimal, "0x" hex, "0o" or leading "0" octal, "0b" binary,
/// underscores allowed between digits.
std::optional<int64_t> ParseInt(std::string_view s);
std::optional<double> ParseFloat(std::string_view s);

}  // namespace cliapp
