// Running a command line: the application, its sub-applications and their leaf commands.
#include "cliapp/app.hpp"

#include <algorithm>
#include <iostream>

#include "errors/exit.hpp"

namespace cliapp {
namespace {

bool isCompletionWord(const std::string& s) {
  return s == "--generate-bash-completion" || s == "-generate-bash-completion";
}

bool anyNameSet(const Context& ctx, const Flag& flag) {
  for (const auto& name : FlagNames(flag)) {
    if (ctx.Bool(name)) return true;
  }
  return false;
}

bool helpAsked(const Context& ctx) { return anyNameSet(ctx, HelpFlag()); }

// A command line the framework refuses: the reason, then the help chosen by the caller, then the
// usage exit code.
template <class ShowHelp>
errs::Result<> refuse(Context& ctx, const errs::Error& err, ShowHelp showHelp) {
  if (ctx.App().ReturnUsageErrors) {
    ctx.App().Out() << "Incorrect Usage.\n\n";
    showHelp();
    ctx.App().Out().flush();
    return errs::Fail(err);
  }
  ctx.App().Out() << "Incorrect Usage. " << err.Text() << "\n\n";
  showHelp();
  ctx.App().Out().flush();
  ExitFor(errors::NewUsageTextError(err.Text()));
  return errs::Fail(err);
}

// With completion asked for, the application answers unless the first word names one of its commands.
bool checkCompletions(Context& ctx) {
  if (!ctx.ShellComplete()) return false;
  if (!ctx.Args().empty() && ctx.App().FindCommand(ctx.Args().front()) != nullptr) return false;
  ShowCompletions(ctx);
  return true;
}

errs::Result<> runAction(const ActionFunc& action, Context& ctx) {
  auto result = action(ctx);
  if (!result) HandleExitCoder(result.error(), ctx.App().ErrOut());
  return result;
}

errs::Result<> runAfter(const ActionFunc& after, Context& ctx, errs::Result<> result) {
  if (!after) return result;
  auto afterResult = after(ctx);
  if (!afterResult && result) {
    HandleExitCoder(afterResult.error(), ctx.App().ErrOut());
    return afterResult;
  }
  return result;
}

std::vector<std::string> tail(const std::vector<std::string>& args) {
  if (args.empty()) return {};
  return std::vector<std::string>(args.begin() + 1, args.end());
}

errs::Result<> runCommand(const Command& command, Context& ctx);

// A command with sub-commands runs them as an application of its own.
errs::Result<> startApp(const Command& c, Context& ctx) {
  const App& parent = ctx.App();
  App app;
  app.Name = parent.Name + " " + c.Name;
  app.HelpName = app.Name;
  app.Usage = c.Usage;
  app.Description = c.Description;
  app.ArgsUsage = c.ArgsUsage;
  app.CommandNotFound = parent.CommandNotFound;
  app.Commands = c.AllSubcommands();
  app.Flags = c.Flags;
  app.HideHelp = c.HideHelp;
  app.Version = parent.Version;
  app.HideVersion = parent.HideVersion;
  app.ReturnUsageErrors = parent.ReturnUsageErrors;
  app.Writer = parent.Writer;
  app.ErrWriter = parent.ErrWriter;
  app.EnableBashCompletion = parent.EnableBashCompletion;
  if (c.BashComplete) app.BashComplete = c.BashComplete;
  app.Before = c.Before;
  app.After = c.After;
  app.Action = c.Action ? c.Action : HelpSubcommand().Action;
  for (auto& sub : app.Commands) sub.CommandNamePath = {c.Name, sub.Name};
  return app.RunAsSubcommand(ctx);
}

errs::Result<> runCommand(const Command& command, Context& ctx) {
  if (command.HasSubcommands()) return startApp(command, ctx);

  Command c = command;
  if (!c.HideHelp) c.Flags.push_back(HelpFlag());
  FlagSet set(c.Flags);
  const auto args = tail(ctx.Args());
  errs::Result<> parsed;
  if (c.SkipFlagParsing) {
    set.SetArgs(args);
  } else {
    parsed = set.Parse(args, true);
  }
  Context context(ctx.App(), std::move(set), &ctx);
  context.SetCommand(c);

  if (context.ShellComplete()) {
    if (c.BashComplete) c.BashComplete(context);
    return {};
  }
  if (!parsed) return refuse(context, parsed.error(), [&] { (void)ShowCommandHelp(context, c.Name); });
  if (helpAsked(context)) return ShowCommandHelp(context, c.Name);

  if (c.Before) {
    auto before = c.Before(context);
    if (!before) {
      (void)ShowCommandHelp(context, c.Name);
      HandleExitCoder(before.error(), context.App().ErrOut());
      return before;
    }
  }
  auto result = runAction(c.Action ? c.Action : HelpSubcommand().Action, context);
  return runAfter(c.After, context, std::move(result));
}

}  // namespace

std::ostream& App::Out() const { return Writer != nullptr ? *Writer : std::cout; }

std::ostream& App::ErrOut() const { return ErrWriter != nullptr ? *ErrWriter : *cliapp::ErrWriter(); }

const Command* App::FindCommand(std::string_view name) const {
  for (const auto& c : Commands) {
    if (c.HasName(name)) return &c;
  }
  return nullptr;
}

std::vector<Command> App::VisibleCommands() const {
  std::vector<Command> visible;
  for (const auto& c : Commands) {
    if (!c.Hidden) visible.push_back(c);
  }
  return visible;
}

std::vector<Flag> App::VisibleFlags() const {
  std::vector<Flag> visible;
  for (const auto& f : Flags) {
    if (!FlagHidden(f)) visible.push_back(f);
  }
  return visible;
}

namespace {

void appendFlag(std::vector<Flag>& flags, const Flag& flag) {
  const bool has = std::any_of(flags.begin(), flags.end(),
                               [&](const Flag& f) { return FlagName(f) == FlagName(flag); });
  if (!has) flags.push_back(flag);
}

}  // namespace

void App::Setup() {
  if (didSetup_) return;
  didSetup_ = true;
  if (HelpName.empty()) HelpName = Name;
  for (auto& c : Commands) {
    if (c.HelpName.empty()) c.HelpName = HelpName + " " + c.Name;
  }
  if (FindCommand(HelpCommand().Name) == nullptr && !HideHelp) {
    Commands.push_back(HelpCommand());
    appendFlag(Flags, HelpFlag());
  }
  if (!HideVersion) appendFlag(Flags, VersionFlag());
}

errs::Result<> App::Run(const std::vector<std::string>& arguments) {
  Setup();
  std::vector<std::string> args = tail(arguments);
  bool shellComplete = false;
  if (EnableBashCompletion) {
    const auto end = std::remove_if(args.begin(), args.end(), isCompletionWord);
    shellComplete = end != args.end();
    args.erase(end, args.end());
  }

  FlagSet set(Flags);
  const auto parsed = set.Parse(args, false);
  Context context(*this, std::move(set), nullptr);
  context.SetShellComplete(shellComplete);

  if (checkCompletions(context)) return {};
  if (!parsed) return refuse(context, parsed.error(), [&] { ShowAppHelp(context); });
  if (!HideHelp && helpAsked(context)) {
    ShowAppHelp(context);
    return {};
  }
  if (!HideVersion && anyNameSet(context, VersionFlag())) {
    ShowVersion(context);
    return {};
  }
  if (Before) {
    auto before = Before(context);
    if (!before) {
      Out() << before.error().Text() << "\n\n";
      ShowAppHelp(context);
      HandleExitCoder(before.error(), ErrOut());
      return before;
    }
  }
  if (!context.Args().empty()) {
    if (const Command* c = FindCommand(context.Args().front())) return runAfter(After, context, runCommand(*c, context));
  }
  auto result = runAction(Action ? Action : HelpCommand().Action, context);
  return runAfter(After, context, std::move(result));
}

errs::Result<> App::RunAsSubcommand(Context& parent) {
  if (!Commands.empty() && FindCommand(HelpCommand().Name) == nullptr && !HideHelp) {
    Commands.insert(Commands.begin(), HelpCommand());
    appendFlag(Flags, HelpFlag());
  }
  if (HelpName.empty()) HelpName = Name;
  for (auto& c : Commands) {
    if (c.HelpName.empty()) c.HelpName = HelpName + " " + c.Name;
  }

  FlagSet set(Flags);
  const auto parsed = set.Parse(tail(parent.Args()), false);
  Context context(*this, std::move(set), &parent);

  if (checkCompletions(context)) return {};
  if (!parsed) return refuse(context, parsed.error(), [&] { (void)ShowSubcommandHelp(context); });
  if (!Commands.empty() && helpAsked(context)) return ShowSubcommandHelp(context);

  if (Before) {
    auto before = Before(context);
    if (!before) {
      HandleExitCoder(before.error(), ErrOut());
      return before;
    }
  }
  if (!context.Args().empty()) {
    if (const Command* c = FindCommand(context.Args().front())) return runAfter(After, context, runCommand(*c, context));
  }
  auto result = runAction(Action ? Action : HelpSubcommand().Action, context);
  return runAfter(After, context, std::move(result));
}

}  // namespace cliapp
