// The plug-in object: metadata, the command application and the action of each command.
#include "plugins/kerrow/plugin/plugin.hpp"

#include <iostream>

#include "cliapp/app.hpp"
#include "cliapp/exit.hpp"
#include "cliapp/help.hpp"
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "plugins/kerrow/version/version.hpp"
#include "plugins/common/help.hpp"
#include "terminal/color.hpp"
#include "trace/trace.hpp"

namespace kerrow {
namespace {

std::string translate(std::string_view id, const text::Value& values) { return commands::recordText(id, values); }

}  // namespace

plugin::PluginMetadata CFAdminPlugin::GetMetadataWithoutCommands() {
  plugin::PluginMetadata metadata;
  metadata.Name = "kerrow";
  metadata.Version = plugin::VersionType{version::Major, version::Minor, version::Build};
  metadata.MinCliVersion = plugin::VersionType{0, 1, 0};
  return metadata;
}

plugin::PluginMetadata CFAdminPlugin::GetMetadata() {
  plugin::PluginMetadata metadata = GetMetadataWithoutCommands();
  std::vector<plugin::Command> commands;
  for (const auto& spec : commands::CommandSpecs()) commands.push_back(plugincommon::PublishedCommand(spec, translate));
  metadata.Commands = std::move(commands);
  return metadata;
}

void CFAdminPlugin::Run(std::shared_ptr<plugin::PluginContext> context, const std::vector<std::string>& args) {
  trace::SetLogger(trace::NewLogger(context->Trace()));
  terminal::SetColorEnabledSetting(context->ColorEnabled());
  terminal::InitColorSupport();
  ui = terminal::NewStdUI();
  cliapp::CommandHelpTemplate() = plugincommon::CommandHelpTemplate(translate);

  cliapp::App app;
  app.Name = "kerrow";
  app.Version = "0.1.0";
  auto commands = commands::getCommands();
  for (auto& command : commands) {
    const auto metadata = command->GetMetadata();
    cliapp::Command c;
    c.Name = metadata.Name;
    c.Aliases = metadata.Aliases;
    c.Usage = metadata.Description;
    c.Description = plugincommon::commandUsage(metadata.Usage, metadata.Namespace, context.get());
    c.Flags = metadata.Flags;
    c.Action = [this, context, cmd = command.get()](cliapp::Context& ctx) -> errs::Result<> {
      cmd->Setup(ui, context);
      auto result = cmd->Run(ctx);
      plugincommon::FinishAction(result ? std::nullopt : std::optional<errs::Error>(result.error()),
                                 errors::ErrInvalidUsage(), i18n::T("Incorrect Usage."), *ui, ctx);
      return {};
    };
    app.Commands.push_back(std::move(c));
  }
  app.CommandNotFound = [](cliapp::Context& ctx, const std::string& name) {
    ctx.App().Out() << i18n::T("'{{.Command}}' is not a registered command. See '{{.App}} help'.",
                               text::Map{{"Command", name}, {"App", ctx.App().Name}})
                    << "\n";
    cliapp::ShowAppHelp(ctx);
    cliapp::Exit(cliapp::kUsageExitCode);
  };
  std::vector<std::string> words{"kerrow"};
  words.insert(words.end(), args.begin(), args.end());
  (void)app.Run(words);
}

std::shared_ptr<plugin::Plugin> NewCFAdminPlugin() { return std::make_shared<CFAdminPlugin>(); }

}  // namespace kerrow
