// The application of a run: settings, the mirror of the registry tree and the unregistered-command handler.
#include "cli/app.hpp"

#include <algorithm>

#include "cli/help.hpp"
#include "cliapp/exit.hpp"
#include "errors/exit.hpp"
#include "i18n/i18n.hpp"
#include "veltric/env.hpp"

namespace cli {
namespace {

cliapp::Flag toFrameworkFlag(const command_registry::Flag& flag) {
  switch (flag.Kind) {
    case command_registry::FlagKind::String:
      return cliapp::StringFlag{.Name = flag.Name, .Usage = flag.Usage, .Value = flag.Value, .Hidden = flag.Hidden};
    case command_registry::FlagKind::Int:
      return cliapp::IntFlag{.Name = flag.Name, .Usage = flag.Usage, .Value = flag.IntValue, .Hidden = flag.Hidden};
    case command_registry::FlagKind::StringSlice:
      return cliapp::StringSliceFlag{.Name = flag.Name, .Usage = flag.Usage, .Hidden = flag.Hidden};
    case command_registry::FlagKind::Bool:
      break;
  }
  return cliapp::BoolFlag{.Name = flag.Name, .Usage = flag.Usage, .Hidden = flag.Hidden};
}

}  // namespace

cliapp::Command getCommand(const std::shared_ptr<command_registry::Command>& command, CoreCommandRunner& runner) {
  return getCommand(command, command->GetMetadata(), runner);
}

cliapp::Command getCommand(const std::shared_ptr<command_registry::Command>& command,
                           const command_registry::CommandMetadata& metadata, CoreCommandRunner& runner) {
  cliapp::Command c;
  c.Name = metadata.Name;
  c.Aliases = metadata.Aliases;
  c.Usage = metadata.Usage;
  c.Description = metadata.Description;
  for (const auto& flag : metadata.Flags) c.Flags.push_back(toFrameworkFlag(flag));
  c.Hidden = metadata.Hidden;
  c.Action = [command, runner = &runner](cliapp::Context& ctx) { return runner->Run(*command, ctx); };
  return c;
}

// The sub-commands of a namespace, with a help command unless one is there.
std::vector<cliapp::Command> withHelp(std::vector<cliapp::Command> commands) {
  const bool hasHelp = std::any_of(commands.begin(), commands.end(), [](const auto& s) { return s.Name == "help"; });
  if (!hasHelp) commands.push_back(getHelpCommand());
  return commands;
}

namespace {

// Commands added lazily (a family of core commands, a built-in plug-in's) that no run has reached yet leave
// the namespace to declare whether it is hidden; a loaded one is hidden when it runs nothing itself and
// all it holds is hidden.
bool namespaceHidden(const command_registry::Namespace& ns) {
  if (!ns.ListingLoaded()) return ns.Hidden;
  if (ns.DefaultRun) return false;
  const auto listed = ns.ListedChildren();
  if (!std::all_of(listed.Metadata.begin(), listed.Metadata.end(), [](const auto& m) { return m.Hidden; })) {
    return false;
  }
  return std::all_of(listed.Namespaces.begin(), listed.Namespaces.end(),
                     [](const auto& sub) { return namespaceHidden(*sub); });
}

}  // namespace

std::vector<cliapp::Command> getCommands(const command_registry::Namespace& ns, CoreCommandRunner& runner,
                                         bool everyChild) {
  std::vector<cliapp::Command> core;
  std::vector<cliapp::Command> plugins;
  // The metadata kept at registration: asking every command again would translate all its texts again.
  const auto listed = everyChild ? command_registry::Namespace::Listing{ns.SubCommands(), ns.SubCommandMetadata(),
                                                                        ns.SubNamespaces()}
                                 : ns.ListedChildren();
  const auto& commands = listed.Commands;
  const auto& metadata = listed.Metadata;
  for (size_t i = 0; i < commands.size(); ++i) {
    (metadata[i].Plugin != nullptr ? plugins : core).push_back(getCommand(commands[i], metadata[i], runner));
  }
  for (const auto& sub : listed.Namespaces) {
    cliapp::Command c;
    c.Name = sub->Name;
    c.Aliases = sub->Aliases;
    c.Description = sub->Description;
    c.Flags = {cliapp::HelpFlag()};
    // A namespace's commands are made only when a run reaches it (a listing of this level shows none).
    c.LoadSubcommands = [sub, runner = &runner, everyChild] {
      return withHelp(getCommands(*sub, *runner, everyChild));
    };
    c.Hidden = namespaceHidden(*sub);
    (sub->IsCore() || sub->PlaceHolder ? core : plugins).push_back(std::move(c));
  }
  std::stable_sort(plugins.begin(), plugins.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
  core.insert(core.end(), std::make_move_iterator(plugins.begin()), std::make_move_iterator(plugins.end()));
  return core;
}

cliapp::CommandNotFoundFunc unregisteredCommandHandler(terminal::UI& ui) {
  return [ui = &ui](cliapp::Context& ctx, const std::string& word) {
    const std::string message = i18n::T("'{{.Command}}' is not a registered command. See '{{.App}} help'.",
                                        text::Map{{"Command", word}, {"App", ctx.App().Name}});
    ui->Failed(message);
    cliapp::ExitFor(errors::NewUsageTextError(message));
  };
}

bool IsVersionRequest(const std::vector<std::string>& args) {
  if (args.size() != 2) return false;
  const std::string& word = args[1];
  return word == "--version" || word == "-version" || word == "--v" || word == "-v";
}

cliapp::App newVersionApp(terminal::UI& ui) {
  cliapp::App app;
  app.Name = veltric::ClientName();
  app.Version = veltric::ClientVersionText();
  app.Writer = &ui.Writer();
  app.Flags = {cliapp::HelpFlag()};
  return app;
}

cliapp::App newApp(terminal::UI& ui, const command_registry::CommandRegistry& registry, CoreCommandRunner& runner,
                   bool everyChild) {
  initHelp();
  cliapp::App app;
  app.Name = veltric::ClientName();
  app.Usage = i18n::T("A command line tool to interact with {{.Cloud}}", text::Map{{"Cloud", "Talvane Cloud"}});
  app.Version = veltric::ClientVersionText();
  app.Writer = &ui.Writer();
  app.EnableBashCompletion = true;
  app.CommandNotFound = unregisteredCommandHandler(ui);
  app.Flags = {cliapp::HelpFlag()};
  app.Commands = getCommands(*registry.Root(), runner, everyChild);
  app.Commands.push_back(getAppHelpCommand());
  return app;
}

}  // namespace cli
