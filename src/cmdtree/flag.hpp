// POSIX-style options of the command-tree framework: --long, -s, -abc groups, --name=value, -s value and
// "--" to end the options; each option bound to a value object that reads and prints its text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"

namespace cmdtree {

/// The value behind an option.
class Value {
 public:
  virtual ~Value();
  virtual std::string String() const = 0;
  /// Reads the text; on an error the old value stays.
  virtual errs::Result<> Set(const std::string& text) = 0;
  /// The value type's name: "bool", "string", "int", "stringSlice", or a name of its own.
  virtual std::string Type() const = 0;
};

struct Flag {
  std::string Name{};
  /// One letter, or empty.
  std::string Shorthand{};
  std::string Usage{};
  std::shared_ptr<cmdtree::Value> Value{};
  /// The value's text when the option was defined.
  std::string DefValue{};
  /// Set on the command line.
  bool Changed = false;
  /// The value taken when the option is given without one ("true" for a boolean option).
  std::string NoOptDefVal{};
  /// Left out of usage listings.
  bool Hidden = false;
};

/// A set of options. Flags are shared objects: a set merged into another shares them, and so their
/// values and Changed marks.
class FlagSet {
 public:
  FlagSet() = default;

  // Definitions; each binds the option to `*target`, which receives the default at once. A name or
  // shorthand defined twice is a programming fault (std::logic_error).
  void BoolVar(bool* target, std::string name, bool value, std::string usage);
  void BoolVarP(bool* target, std::string name, std::string shorthand, bool value, std::string usage);
  void StringVar(std::string* target, std::string name, std::string value, std::string usage);
  void StringVarP(std::string* target, std::string name, std::string shorthand, std::string value,
                  std::string usage);
  void IntVar(int* target, std::string name, int value, std::string usage);
  void IntVarP(int* target, std::string name, std::string shorthand, int value, std::string usage);
  void StringSliceVar(std::vector<std::string>* target, std::string name, std::vector<std::string> value,
                      std::string usage);
  void StringSliceVarP(std::vector<std::string>* target, std::string name, std::string shorthand,
                       std::vector<std::string> value, std::string usage);
  /// An option over a value of the caller's; returns the new flag.
  Flag& Var(std::shared_ptr<cmdtree::Value> value, std::string name, std::string usage);
  Flag& VarP(std::shared_ptr<cmdtree::Value> value, std::string name, std::string shorthand, std::string usage);

  /// Adds a shared flag; a flag whose name is already present is skipped.
  void AddFlag(std::shared_ptr<Flag> flag);
  void AddFlagSet(const FlagSet& other);

  Flag* Lookup(std::string_view name) const;
  Flag* ShorthandLookup(std::string_view shorthand) const;
  /// The option was set on the command line.
  bool Changed(std::string_view name) const;
  /// Sets the option by name as the parser does (marking it Changed).
  errs::Result<> Set(std::string_view name, const std::string& value);

  /// Every flag, by name when SortFlags, else in definition order.
  void VisitAll(const std::function<void(Flag&)>& fn) const;
  /// The flags set on the command line, by name when SortFlags, else in the order they were set.
  void Visit(const std::function<void(Flag&)>& fn) const;

  /// Parses the arguments; options and positional arguments may mix. "--help" or "-h" that names no
  /// option gives ErrHelp().
  errs::Result<> Parse(const std::vector<std::string>& args);
  /// The positional arguments of the last parse.
  const std::vector<std::string>& Args() const { return args_; }

  /// The shared flag objects, in definition order.
  const std::vector<std::shared_ptr<Flag>>& All() const { return formal_; }
  bool HasFlags() const { return !formal_.empty(); }
  /// Has a flag that is not hidden.
  bool HasAvailableFlags() const;
  /// One line per visible flag: "  -s, --name type   usage (default x)", usages aligned.
  std::string FlagUsages() const;

  /// The value of a boolean, text, integer or list option of that name; an error when there is no such
  /// option or it has another type.
  errs::Result<bool> GetBool(std::string_view name) const;
  errs::Result<std::string> GetString(std::string_view name) const;
  errs::Result<int> GetInt(std::string_view name) const;
  errs::Result<std::vector<std::string>> GetStringSlice(std::string_view name) const;

  bool SortFlags = true;

 private:
  std::vector<std::shared_ptr<Flag>> sorted(const std::vector<std::shared_ptr<Flag>>& flags) const;
  errs::Result<> parseLong(const std::string& s, std::vector<std::string>& rest);
  errs::Result<> parseShort(const std::string& s, std::vector<std::string>& rest);

  std::vector<std::shared_ptr<Flag>> formal_;
  std::vector<std::shared_ptr<Flag>> actual_;
  std::vector<std::string> args_;
};

/// The error of a help request: compared by identity.
const errs::Error& ErrHelp();

}  // namespace cmdtree
