// The command application of a built-in plug-in with command records: one framework command per plug-in
// command, its action through Setup and Run, the exit mapping of FinishAction, and the unknown-command road.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cliapp/app.hpp"
#include "cliapp/exit.hpp"
#include "cliapp/help.hpp"
#include "errors/exit.hpp"
#include "plugin/plugin.hpp"
#include "plugins/common/command.hpp"
#include "plugins/common/help.hpp"
#include "terminal/ui.hpp"

namespace plugincommon {

struct AppTexts {
  std::string Name;     // the application's name in its help
  std::string Version;
  std::string Word;     // the first word of the command line the framework parses
  std::string IncorrectUsage;
  /// The line for a command the application does not know, from its name and the application's name.
  std::function<std::string(const std::string& command, const std::string& app)> NotRegistered;
};

/// Builds the application over `commands` and runs `args` in it.
inline void RunCommandApp(const AppTexts& texts, std::vector<std::unique_ptr<Command>> commands,
                          const std::shared_ptr<terminal::UI>& ui, const std::shared_ptr<plugin::PluginContext>& context,
                          const std::vector<std::string>& args) {
  cliapp::App app;
  app.Name = texts.Name;
  app.Version = texts.Version;
  for (auto& command : commands) {
    const auto metadata = command->GetMetadata();
    cliapp::Command c;
    c.Name = metadata.Name;
    c.Aliases = metadata.Aliases;
    c.Usage = metadata.Description;
    c.Description = commandUsage(metadata.Usage, metadata.Namespace, context.get());
    c.Flags = metadata.Flags;
    c.Action = [&texts, ui, context, cmd = command.get()](cliapp::Context& ctx) -> errs::Result<> {
      cmd->Setup(ui, context);
      auto result = cmd->Run(ctx);
      FinishAction(result ? std::nullopt : std::optional<errs::Error>(result.error()), texts.IncorrectUsage, *ui,
                   ctx);
      return {};
    };
    app.Commands.push_back(std::move(c));
  }
  app.CommandNotFound = [&texts](cliapp::Context& ctx, const std::string& name) {
    const std::string message = texts.NotRegistered(name, ctx.App().Name);
    ctx.App().Out() << message << "\n";
    cliapp::ShowAppHelp(ctx);
    cliapp::ExitFor(errors::NewUsageTextError(message));
  };
  std::vector<std::string> words{texts.Word};
  words.insert(words.end(), args.begin(), args.end());
  (void)app.Run(words);
}

}  // namespace plugincommon
