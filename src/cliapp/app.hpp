// The application of the command-line framework: runs one command line against its commands and options.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cliapp/command.hpp"
#include "cliapp/context.hpp"
#include "cliapp/exit.hpp"
#include "cliapp/flag.hpp"
#include "cliapp/help.hpp"
#include "common/errs/errs.hpp"

namespace cliapp {

struct App {
  std::string Name{};
  /// The name shown in help; Name when empty.
  std::string HelpName{};
  std::string Usage{};
  std::string UsageText{};
  std::string ArgsUsage{};
  std::string Version{};
  std::string Description{};
  std::vector<Command> Commands{};
  /// The application's own options; the version flag is added unless HideVersion.
  std::vector<Flag> Flags{};
  /// Answers "--generate-bash-completion" (or "-generate-bash-completion") with completion words.
  bool EnableBashCompletion = false;
  /// Adds no help command and no help flag.
  bool HideHelp = false;
  bool HideVersion = false;
  /// A refused command line prints "Incorrect Usage.", an empty line and the help, then Run returns the
  /// refusal without calling the exit hook; inherited by sub-applications.
  bool ReturnUsageErrors = false;
  /// Completion words; by default the names of the visible commands, one a line.
  BashCompleteFunc BashComplete{};
  ActionFunc Before{};
  ActionFunc After{};
  /// Run when no command is named; by default the help.
  ActionFunc Action{};
  /// Called with a word that names no command; inherited by sub-applications.
  CommandNotFoundFunc CommandNotFound{};
  /// Help, completions and usage faults go here; standard output when null.
  std::ostream* Writer = nullptr;
  /// Action failures are printed here; the process-wide ErrWriter() when null.
  std::ostream* ErrWriter = nullptr;

  /// Runs the command line, the program's name first. A failing action has been reported through
  /// HandleExitCoder (which calls the exit hook) before its error is returned; a command line the
  /// framework refuses is reported with the help and calls the exit hook with errors::kUsageExitCode (or, with
  /// ReturnUsageErrors, is returned).
  errs::Result<> Run(const std::vector<std::string>& arguments);

  /// The command of that name, short name or alias, or nullptr.
  const cliapp::Command* FindCommand(std::string_view name) const;
  std::vector<cliapp::Command> VisibleCommands() const;
  std::vector<Flag> VisibleFlags() const;

  std::ostream& Out() const;
  std::ostream& ErrOut() const;

  /// Adds the help command and flag and the version flag, and fills the commands' help names. Run
  /// does this once; later calls do nothing.
  void Setup();
  /// Runs the application as the sub-application of a command, on the parent context's arguments.
  errs::Result<> RunAsSubcommand(Context& parent);

 private:
  bool didSetup_ = false;
};

}  // namespace cliapp
