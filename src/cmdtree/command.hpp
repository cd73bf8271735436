// A command of the command-tree framework: a node with sub-commands, POSIX-style options and run steps.
// The root is executed on an argument list and selects the command the words name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmdtree/flag.hpp"
#include "common/errs/errs.hpp"

namespace cmdtree {

/// Whether listings show sub-commands sorted by name (default) or in the order they were added.
bool& EnableCommandSorting();

/// A copy of a command is shallow: it shares the option sets, the run steps and the sub-commands.
class Command {
 public:
  using RunFunc = std::function<errs::Result<>(Command& command, const std::vector<std::string>& args)>;
  using FlagErrorFunc = std::function<errs::Error(Command& command, const errs::Error& err)>;

  Command();

  /// The name first, then a free-form usage ("list [flags]").
  std::string Use;
  std::vector<std::string> Aliases;
  std::string Short;
  std::string Long;
  std::string Example;
  /// When set, a "--version" option prints "<name> version <version>".
  std::string Version;
  bool Hidden = false;
  /// Checks the positional arguments; without it a root with sub-commands refuses unknown words.
  RunFunc Args;
  /// Run before the command by this command and every descendant that has none of its own.
  RunFunc PersistentPreRunE;
  RunFunc PreRunE;
  /// Without it the command is not runnable and shows its help.
  RunFunc RunE;
  /// Errors and usage are not printed on a failure.
  bool SilenceErrors = false;
  bool SilenceUsage = false;

  /// The first word of Use.
  std::string Name() const;
  bool HasAlias(std::string_view name) const;
  /// The name and the aliases joined by ", ".
  std::string NameAndAliases() const;
  /// The names from the root down to this command, joined by blanks.
  std::string CommandPath() const;
  /// The parent's path and Use, with " [flags]" when the command has options.
  std::string UseLine();

  Command* Parent() const { return parent_; }
  Command* Root();
  bool HasParent() const { return parent_ != nullptr; }
  void AddCommand(std::shared_ptr<Command> command);
  /// In listing order (see EnableCommandSorting).
  std::vector<Command*> Commands() const;
  bool HasSubCommands() const { return !commands_.empty(); }
  bool HasAvailableSubCommands() const;
  bool Runnable() const { return static_cast<bool>(RunE); }
  /// Not hidden, and runnable or with available sub-commands.
  bool IsAvailableCommand() const;

  /// The command's own options (after a parse also the inherited ones).
  FlagSet& Flags() { return *flags_; }
  /// Options this command hands down to its descendants.
  FlagSet& PersistentFlags() { return *pflags_; }
  /// The own options and the persistent options of this command and its ancestors, merged.
  FlagSet& MergedFlags();
  /// Options defined on this command (own and own persistent).
  FlagSet LocalFlags();
  /// Persistent options of the ancestors that this command does not shadow.
  FlagSet InheritedFlags();

  /// The argument list the root is executed on (without the program name).
  void SetArgs(std::vector<std::string> args) { args_ = std::move(args); }
  void SetOut(std::ostream* out) { out_ = out; }
  void SetErr(std::ostream* err) { err_ = err; }
  std::ostream& OutOrStdout() const;
  std::ostream& ErrOrStderr() const;
  /// Turns an option parse error into the error the execution returns; inherited by descendants.
  void SetFlagErrorFunc(FlagErrorFunc fn) { flagErrorFunc_ = std::move(fn); }
  FlagErrorFunc GetFlagErrorFunc() const;

  /// Executes the root on its arguments: finds the command the words name, parses its options and runs
  /// its steps (argument check, persistent pre-run, pre-run, run). Returns the selected command (never
  /// null) and the error. A help request prints the help and gives no error.
  std::pair<Command*, std::optional<errs::Error>> ExecuteC();
  /// The command named by the leading words of `args`, and the remaining words.
  std::pair<Command*, std::vector<std::string>> Find(const std::vector<std::string>& args);

  std::string UsageString();
  /// The long (or short) description, then the usage.
  std::string HelpString();

 private:
  errs::Result<> execute(const std::vector<std::string>& args);
  Command* findNext(std::string_view name) const;
  std::vector<std::string> stripFlags(const std::vector<std::string>& args);
  size_t namePadding() const;

  std::shared_ptr<FlagSet> flags_;
  std::shared_ptr<FlagSet> pflags_;
  std::vector<std::shared_ptr<Command>> commands_;
  Command* parent_ = nullptr;
  std::vector<std::string> args_;
  std::ostream* out_ = nullptr;
  std::ostream* err_ = nullptr;
  FlagErrorFunc flagErrorFunc_;
  size_t commandsMaxNameLen_ = 0;
};

}  // namespace cmdtree
