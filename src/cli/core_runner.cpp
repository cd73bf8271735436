// The core command runner and the API configuration repair shared with the plug-in runner.
#include "cli/core_runner.hpp"

#include <chrono>
#include <exception>

#include "analytics/analytics.hpp"
#include "api/repository_locator.hpp"
#include "cli/app_context.hpp"
#include "cliapp/help.hpp"
#include "common/rest/rest.hpp"
#include "configuration/refresh/refreshers.hpp"
#include "errors/errors.hpp"
#include "errors/exit.hpp"
#include "http/http.hpp"

namespace cli {

errs::Result<> checkAndRefreshAPIConfig(const std::shared_ptr<core_config::ReadWriter>& config,
                                        refresh::OnFailure onFailure) {
  // A complete configuration needs nothing; the clients and the locator are made only to ask the endpoint.
  if (config->HasAPIEndpoint() && !refresh::corrupt(*config)) return {};

  std::shared_ptr<api::RepositoryLocator> locator;
  return refresh::RefreshBeforeCommand(
      [&]() -> api::RepositoryLocator& {
        if (!locator) locator = api::NewRepositoryLocator(config, http::NewRESTClient(*config));
        return *locator;
      },
      *config, onFailure);
}

namespace {

// The commands with which the user gets out of a configuration the repair cannot mend: they set or clear
// the API endpoint, or change only local settings, and so run whatever the repair says.
refresh::OnFailure onRepairFailure(const command_registry::Command& command) {
  const auto metadata = command.GetMetadata();
  const bool runs = metadata.IsCoreCommand() && metadata.Namespace.empty() &&
                    (metadata.Name == "api" || metadata.Name == "logout" || metadata.Name == "config");
  return runs ? refresh::OnFailure::RunCommand : refresh::OnFailure::StopCommand;
}

}  // namespace

std::vector<std::string> retrieveFlags(const cliapp::Context& context) {
  std::vector<std::string> set;
  for (const auto& name : context.FlagNames()) {
    if (context.IsSet(name)) set.push_back(name);
  }
  return set;
}

errs::Result<> coreCommandRunner::Run(command_registry::Command& command, cliapp::Context& context) {
  if (auto refreshed = checkAndRefreshAPIConfig(config_, onRepairFailure(command)); !refreshed) return refreshed;

  analytics::Command record;
  record.Name = context.Command().FullName();
  record.WithOptions = retrieveFlags(context);
  record.Started = std::chrono::system_clock::now();

  errs::Result<> result;
  try {
    AppContext view(context);
    result = command.Run(view);
  } catch (const std::exception& e) {
    result = errs::Fail(errors::NewExitError(1, e.what()));
  }

  int exitCode = 0;
  if (!result) {
    const errs::Error err = result.error();
    const auto decision = errors::DecideExit(err);
    // The record keeps the code the run ends with, so that a failure never counts as a success.
    exitCode = errors::CoreExitCode(err);
    if (decision.Kind != errors::ExitKind::OwnCode) {
      ui_->Failed("%v", {err.Text()});
      if (decision.Kind == errors::ExitKind::Usage) (void)cliapp::ShowCommandHelp(context, context.Command().Name);
      result = errs::Fail(errors::NewExitError(exitCode, ""));
    }
  }

  record.Finished = std::chrono::system_clock::now();
  record.ExitCode = exitCode;
  analytics::NewCommandReporter(config_).Send(record);
  return result;
}

}  // namespace cli
