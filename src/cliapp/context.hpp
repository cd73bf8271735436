// The context the application framework hands to actions and handlers: the application, the running
// command, its parsed options and positional arguments, and the enclosing context.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/command.hpp"
#include "cliapp/flag_set.hpp"

namespace cliapp {

struct App;

class Context {
 public:
  Context(cliapp::App& app, FlagSet set, Context* parent);

  /// The (sub-)application being run.
  cliapp::App& App() const { return *app_; }
  /// The running command; empty (no name) in an application's own context.
  cliapp::Command& Command() { return command_; }
  const cliapp::Command& Command() const { return command_; }
  void SetCommand(cliapp::Command command) { command_ = std::move(command); }
  Context* Parent() const { return parent_; }

  /// The positional arguments.
  const std::vector<std::string>& Args() const { return set_.Args(); }
  size_t NArg() const { return Args().size(); }
  /// The number of options given in this context.
  size_t NumFlags() const { return set_.NumSet(); }
  /// True when the option, under any of its names, stands on the command line of this context.
  bool IsSet(std::string_view name) const;
  /// The first name of each option the running command declares, without "help".
  std::vector<std::string> FlagNames() const;

  // Typed readings by any name of the option, in this context or an enclosing one. Each reads the
  // option's value text: a missing option or a text that does not read as the type gives the zero value.
  std::string String(std::string_view name) const;
  bool Bool(std::string_view name) const;
  int64_t Int(std::string_view name) const;
  double Float64(std::string_view name) const;
  /// The values of a list option; empty for any other kind.
  std::vector<std::string> StringSlice(std::string_view name) const;
  std::vector<int64_t> IntSlice(std::string_view name) const;

  const FlagSet& Flags() const { return set_; }
  bool ShellComplete() const { return shellComplete_; }
  void SetShellComplete(bool on) { shellComplete_ = on; }

 private:
  const ParsedFlag* lookup(std::string_view name) const;

  cliapp::App* app_;
  cliapp::Command command_;
  FlagSet set_;
  Context* parent_;
  bool shellComplete_ = false;
};

}  // namespace cliapp
