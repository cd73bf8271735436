// A registry invocation context with fixed positional arguments and the words typed after the command.
#pragma once

#include <string>
#include <vector>

#include "command_registry/context.hpp"

namespace commands_test {

// Supplies commands with an invocation that tests set up by filling two public lists: positional
// arguments and typed words. The two are independent, so a test has to keep them consistent
// itself. Options always read as unset, and the command name is the first typed word, or empty if
// there is none.
class FakeContext : public command_registry::Context {
 public:
  std::vector<std::string> args;
  std::vector<std::string> parentArgs;

  bool IsSet(std::string_view) const override { return false; }
  std::string String(std::string_view) const override { return {}; }
  int64_t Int(std::string_view) const override { return 0; }
  bool Bool(std::string_view) const override { return false; }
  std::vector<std::string> Args() const override { return args; }
  std::string CommandName() const override { return parentArgs.empty() ? "" : parentArgs.front(); }
  std::string CommandFullName() const override { return CommandName(); }
  std::vector<std::string> CommandFlagNames() const override { return {}; }
  std::string AppName() const override { return "vt"; }
  std::vector<std::string> ParentArgs() const override { return parentArgs; }
};

}  // namespace commands_test
