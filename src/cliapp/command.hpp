// A command of the application framework: names, texts, options, action, and sub-commands that run as a
// sub-application.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/flag.hpp"
#include "common/errs/errs.hpp"

namespace cliapp {

class Context;

/// An action's failure goes to the framework's exit handling (see exit.hpp).
using ActionFunc = std::function<errs::Result<>(Context&)>;
/// Given the word that names no command.
using CommandNotFoundFunc = std::function<void(Context&, const std::string& command)>;
/// Writes the completion words for the context.
using BashCompleteFunc = std::function<void(Context&)>;

struct Command {
  std::string Name{};
  std::string ShortName{};
  std::vector<std::string> Aliases{};
  /// One-line text; help templates decide where it shows.
  std::string Usage{};
  std::string UsageText{};
  std::string Description{};
  std::string ArgsUsage{};
  std::string Category{};
  BashCompleteFunc BashComplete{};
  ActionFunc Before{};
  ActionFunc After{};
  /// Without an action a command shows its help.
  ActionFunc Action{};
  /// A command with sub-commands runs them as a sub-application named "<application> <command>".
  std::vector<Command> Subcommands{};
  /// Makes the sub-commands, in place of Subcommands, when the framework first needs them (to run, show
  /// or complete the command): for a tree that would cost every run to make.
  std::function<std::vector<Command>()> LoadSubcommands{};
  std::vector<Flag> Flags{};
  /// Every argument is positional.
  bool SkipFlagParsing = false;
  /// No help flag is added to the command.
  bool HideHelp = false;
  /// Left out of help listings and completions.
  bool Hidden = false;
  /// The name shown in help; the framework fills "<application> <command>" when empty.
  std::string HelpName{};
  /// Set by the framework for the commands of a sub-application: the parent command's name and this name.
  std::vector<std::string> CommandNamePath{};

  /// The parent command's name, a blank and the name, for a command of a sub-application; else the name.
  std::string FullName() const;
  /// The name, the short name (when set) and the aliases.
  std::vector<std::string> Names() const;
  bool HasName(std::string_view name) const;
  bool HasSubcommands() const { return LoadSubcommands != nullptr || !Subcommands.empty(); }
  /// Subcommands, or what LoadSubcommands makes.
  std::vector<Command> AllSubcommands() const;
  std::vector<Flag> VisibleFlags() const;
};

}  // namespace cliapp
