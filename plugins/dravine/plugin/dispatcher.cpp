// The dispatcher: the action of every leaf command of the plug-in's application.
#include "cliapp/app.hpp"
#include "plugins/dravine/client/session.hpp"
#include "api/accounts.hpp"
#include "api/clients/service_clients.hpp"
#include "cliapp/exit.hpp"
#include "errors/errors.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"
#include "configuration/store_failures.hpp"
#include "http/http.hpp"
#include "plugins/dravine/client/auth.hpp"
#include "plugins/dravine/commands/dv/help.hpp"
#include "plugins/dravine/commands/dv/init.hpp"
#include "plugins/dravine/errors/errors.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/metadata/records.hpp"
#include "plugins/dravine/plugin/action_table.hpp"
#include "plugins/dravine/plugin/plugin.hpp"

namespace dravine {
namespace {

// The failure of a store a command cannot run without: said as a configuration error, exit code 1.
errs::Error configurationError(terminal::UI& ui, const errs::Error& err) {
  ui.Failed(i18n::T("Configuration error: %v"), {text::Value(err.Text())});
  return ::errors::NewExitError(1, "");
}

errs::Error notRegistered(const std::string& command, const std::string& app) {
  return errs::Make<errs::TextError>(i18n::T("'{{.Command}}' is not a registered command. See '{{.App}} help'.",
                                             text::Map{{"Command", command}, {"App", app}}));
}

// `dv init` over the client's configuration and HTTP client, without an infrastructure session.
errs::Result<> runInit(const std::shared_ptr<plugin::PluginContext>& context, cliapp::Context& ctx) {
  std::shared_ptr<terminal::UI> ui = terminal::NewStdUI();
  auto failures = std::make_shared<configuration::StoreFailures>();
  auto config = core_config::NewCoreConfig(configuration::StoreFailures::Recorder(failures));
  auto restClient = http::NewRESTClient(*config);
  if (auto failed = failures->First()) return errs::Fail(configurationError(*ui, *failed));
  client::InstallTransport();  // the user-name road signs in through infrastructure sessions
  dv::InitCommand command{
      .UI = ui,
      .Context = context,
      .OrvidAuthRepo = client::NewOrvidAuthRepository(context, restClient),
      .AccountRepo = api::NewAccountRepository(clients::NewV2AccountAPIClient(config, restClient),
                                               clients::NewV1AccountAPIClient(config, restClient))};
  return command.Run(ctx);
}

}  // namespace

cliapp::ActionFunc GetCommandAction(std::shared_ptr<plugin::PluginContext> context, std::shared_ptr<terminal::UI> ui) {
  return [context, ui](cliapp::Context& ctx) -> errs::Result<> {
    const std::string& appName = ctx.App().Name;
    const std::string& name = ctx.Command().Name;
    if (!appName.empty() && name.empty()) {
      // Invoked for an application rather than a command.
      for (const auto& record : metadata::MetadataCommands()) {
        if (!appName.ends_with(metadata::Text(record.Name))) continue;
        if (ctx.Args().empty()) {
          cliapp::ShowAppHelp(ctx);
          return {};
        }
        return errs::Fail(notRegistered(ctx.Args().front(), appName));
      }
      return errs::Fail(notRegistered(ctx.Args().empty() ? name : ctx.Args().front(), appName));
    }
    if (appName.empty()) return errs::Fail(notRegistered(name, appName));
    if (name == "help") return dv::HelpCommand{.UI = ui, .Context = context}.Run(ctx);
    // `dv init` writes the settings (their load's failure is its save's error); a failed sign-in
    // leaves no settings file behind. Every other command reads them.
    if (name == "init") return runInit(context, ctx);
    if (auto settings = context->PluginConfig()) {
      if (auto loaded = settings->Load(); !loaded) return errs::Fail(configurationError(*ui, loaded.error()));
    }
    auto sess = client::NewDravineClientSessionFromConfig(*context);
    if (!sess) return errs::Fail(errors::Error_Config_Auth(*context));
    client::InstallTransport();
    const ActionTable table = GetCommandAcionBindings(context, ui, *sess);
    const auto entry = table.find(ctx.Command().Category + "-" + name);
    if (entry == table.end()) return errs::Fail(notRegistered(name, appName));
    return entry->second(ctx);
  };
}

}  // namespace dravine
