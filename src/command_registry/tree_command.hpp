// What the registry reads of a command of the command-tree framework to mirror it.
#pragma once

#include <string>
#include <vector>

namespace command_registry {

struct TreeFlag {
  std::string Name{};       // long name, without dashes
  std::string Shorthand{};  // one letter or empty
  std::string Usage{};
  bool Hidden = false;
  std::string ValueType{};  // the value type's name: "bool", "string", "int", ...
};

/// Implemented by (or adapted from) the command-tree framework's command.
class TreeCommand {
 public:
  virtual ~TreeCommand();
  virtual std::string Name() const = 0;
  virtual std::vector<std::string> Aliases() const = 0;
  virtual std::string Short() const = 0;
  virtual std::string Long() const = 0;
  virtual bool Hidden() const = 0;
  /// Sub-commands in the framework's listing order.
  virtual std::vector<const TreeCommand*> Commands() const = 0;
  /// The command's words from the root's name on, joined by blanks ("vt account list").
  virtual std::string CommandPath() const = 0;
  /// nullptr for the root.
  virtual const TreeCommand* Parent() const = 0;
  virtual const TreeCommand* Root() const = 0;
  /// Every flag of the command (its own and inherited), in the framework's visiting order.
  virtual std::vector<TreeFlag> Flags() const = 0;
};

}  // namespace command_registry
