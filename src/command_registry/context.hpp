// The per-invocation context that the command-line application framework hands to a command's Run.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace command_registry {

/// Implemented by the command-line application framework; flags are looked up by any of their names.
class Context {
 public:
  virtual ~Context();

  /// The option stands on the command line.
  virtual bool IsSet(std::string_view name) const = 0;
  virtual std::string String(std::string_view name) const = 0;
  virtual int64_t Int(std::string_view name) const = 0;
  virtual bool Bool(std::string_view name) const = 0;
  /// The values of a list option in the order given; empty when it is absent or of another kind.
  virtual std::vector<std::string> StringSlice(std::string_view) const { return {}; }
  /// The positional arguments.
  virtual std::vector<std::string> Args() const = 0;
  size_t NArg() const { return Args().size(); }

  /// The running command's name, and its full name (namespace words, a blank, the name).
  virtual std::string CommandName() const = 0;
  virtual std::string CommandFullName() const = 0;
  /// The names of the running command's declared options, each as declared (comma-separated list).
  virtual std::vector<std::string> CommandFlagNames() const = 0;
  /// The name of the (sub-)application running the command.
  virtual std::string AppName() const = 0;
  /// The argument list of the enclosing (namespace's) context: the command's own name first, then
  /// every word that followed it on the command line, exactly as typed, options included.
  virtual std::vector<std::string> ParentArgs() const = 0;
};

}  // namespace command_registry
