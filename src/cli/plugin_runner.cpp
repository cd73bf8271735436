// Running plug-in commands as child processes.
#include "cli/plugin_runner.hpp"

#include <chrono>
#include <cstdlib>

#include "analytics/analytics.hpp"
#include "cli/cmdline.hpp"
#include "cli/core_runner.hpp"
#include "common/platform/environment.hpp"
#include "common/process/process.hpp"
#include "common/text/strings.hpp"
#include "configuration/config_helpers/config_helpers.hpp"
#include "errors/errors.hpp"
#include "helpers/helpers.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace cli {
namespace {

constexpr std::string_view kProductShortName = "Talvane Cloud CLI";

}  // namespace

std::pair<std::string, std::vector<std::string>> retrieveCommandAndFlags(const command_registry::CommandMetadata& metadata,
                                                                         const std::vector<std::string>& args) {
  std::string name = metadata.Name;
  size_t from = 0;
  if (name == "*") {
    name = args.empty() ? "" : args.front();
    from = 1;
  }
  std::vector<std::string> used;
  for (size_t i = from; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") break;
    if (!arg.starts_with("-")) continue;
    const size_t start = arg.find_first_not_of('-');
    std::string option = start == std::string::npos ? std::string() : arg.substr(start);
    option = option.substr(0, option.find('='));
    for (const auto& flag : metadata.Flags) {
      if (flag.Name == option) {
        used.push_back(option);
        break;
      }
    }
  }
  return {name, used};
}

errs::Result<> pluginCommandRunner::checkPlugin(const plugin::PluginMetadata& metadata) {
  const std::string minVersion = metadata.MinCliVersion.String();
  if (!helpers::IsMinCLIVersion(minVersion)) {
    return errs::Fail(i18n::T(
        "{{.CLIProductShortName}} {{.Version}} or later is required to run plug-in '{{.Name}}'. Run '{{.Command}}' to "
        "update your CLI and try again.",
        text::Map{{"CLIProductShortName", std::string(kProductShortName)},
                  {"Version", minVersion},
                  {"Name", metadata.Name},
                  {"Command", terminal::CommandColor(veltric::ClientName() + " update")}}));
  }
  if (config_->CheckCLIVersionDisabled() || checker_ == nullptr) return {};

  const std::string disableCommand = veltric::ClientName() + " config --check-version=false";
  const auto hint = [](const std::string& command) {
    return i18n::T("\nUse '{{.Command}}' to disable update check.\n", text::Map{{"Command", command}});
  };
  auto notice = checker_->CheckPlugin(metadata);
  if (!notice) {
    ui_->Say(terminal::WarningColor(i18n::T(
                 "\nWarning: an error occurred while checking updates for plug-in '{{.Name}}':\n",
                 text::Map{{"Name", metadata.Name}})) +
             notice.error().Text() + hint(terminal::CommandColor(disableCommand)));
  } else if (!notice->String().empty()) {
    ui_->Warn("%s", {"\n" + notice->String() + hint(disableCommand)});
  }
  return {};
}

std::pair<int, std::optional<errs::Error>> pluginCommandRunner::runInChildProcess(const std::string& executable,
                                                                                  const std::vector<std::string>& args,
                                                                                  bool endWithClient) {
  // From the first child on, an interrupt no longer ends the client; the child, sharing the
  // terminal, gets its own.
  static const process::IgnoreInterrupts ignoring;
  auto status =
      launcher_->Run(process::Program{.Path = executable, .Args = args, .Env = {}, .EndWithParent = endWithClient});
  if (!status) return {1, status.error()};
  return {*status, std::nullopt};
}

std::pair<int, std::optional<errs::Error>> pluginCommandRunner::runPluginBinary(const std::string& name,
                                                                                const std::vector<std::string>& args,
                                                                                bool installed) {
  if (installed) {
    (void)platform::SetEnv("CF_HOME", config_helpers::CFHome());
    auto binary = config_helpers::PluginBinaryLocation(name);
    if (!binary) return {1, binary.error()};
    return runInChildProcess(*binary, args, false);
  }
  std::vector<std::string> childArgs{"run-builtin", name};
  childArgs.insert(childArgs.end(), args.begin(), args.end());
  // A built-in child does not finish its request as an orphan of a killed client.
  return runInChildProcess(process::OwnProgram(veltric::ClientName()), childArgs, true);
}

errs::Result<> pluginCommandRunner::Run(command_registry::Command& command, const std::vector<std::string>& args) {
  const auto metadata = command.GetMetadata();
  if (metadata.Plugin == nullptr) {
    return errs::Fail("command " + std::string(text::Trim(metadata.Namespace + " " + metadata.Name)) +
                      " is not a plugin command");
  }
  const command_registry::Plugin& owner = *metadata.Plugin;
  if (owner.External) {
    if (auto checked = checkPlugin(owner); !checked) return checked;
  }
  if (auto refreshed = checkAndRefreshAPIConfig(config_); !refreshed) return refreshed;

  (void)veltric::EnvPluginNamespace.Set(metadata.Namespace);
  (void)veltric::EnvCLIName.Set(veltric::ClientName());

  std::vector<std::string> childArgs;
  if (metadata.Name != "*") childArgs.push_back(metadata.Name);
  childArgs.insert(childArgs.end(), args.begin(), args.end());

  const auto started = std::chrono::system_clock::now();
  auto [exitCode, failure] = runPluginBinary(owner.Name, childArgs, owner.External);
  errs::Result<> result;
  if (failure) {
    exitCode = 1;
    result = errs::Fail(errors::NewExitError(
        1, i18n::T("Could not run plug-in '{{.Name}}': ", text::Map{{"Name", terminal::EntityNameColor(owner.Name)}}) +
               failure->Text()));
  } else if (exitCode != 0) {
    result = errs::Fail(errors::NewExitError(exitCode, ""));
  }

  auto [reportedName, options] = retrieveCommandAndFlags(metadata, args);
  analytics::Command record;
  record.Name = std::string(text::Trim(metadata.Namespace + " " + reportedName));
  record.WithOptions = std::move(options);
  record.Plugin = owner.Name;
  record.PluginVersion = owner.Version.String();
  record.Started = started;
  record.Finished = std::chrono::system_clock::now();
  record.ExitCode = exitCode;
  analytics::NewCommandReporter(config_).Send(record);
  return result;
}

}  // namespace cli
