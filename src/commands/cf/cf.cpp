// The Cloud Foundry pass-through: refused first words, the endpoint check and the help command.
#include "commands/cf/cf.hpp"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "commands/cf_wrapper.hpp"
#include "common/text/value.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "terminal/ui.hpp"
#include "veltric/env.hpp"

namespace commands::cf {
namespace {

// The client's own command followed by `words`, in the command colour.
std::string command(std::string_view words) {
  return terminal::CommandColor(veltric::ClientName() + " " + std::string(words));
}

// The refusal of a first word the client has a command of its own for.
std::optional<std::string> refusal(const std::string& word) {
  using i18n::T;
  if (word == "api") {
    return T("Use '{{.Command}}' to set or view target CloudFoundry API endpoint.",
             text::Map{{"Command", command("target")}});
  }
  if (word == "login") {
    return T("Use '{{.Command}}' to target a CloudFoundry environment and log user in.",
             text::Map{{"Command", command("target")}});
  }
  if (word == "logout") {
    return T("Use '{{.Command}}' to log user out.", text::Map{{"Command", command("logout")}});
  }
  if (word == "target") {
    return T("Use '{{.Command}}' to set or view target org or space.", text::Map{{"Command", command("target")}});
  }
  return std::nullopt;
}

// True when the words need a Cloud Foundry API endpoint before they reach the tool.
bool needsEndpoint(const std::vector<std::string>& args) {
  if (args.empty() || args.front().starts_with("-")) return false;
  return args.front() != "help" && args.front() != "version";
}

errs::Result<> passThrough(const core_config::CFConfig& cfConfig, const std::vector<std::string>& args) {
  std::unique_ptr<terminal::UI> ui = terminal::NewStdUI();
  std::shared_ptr<cf_executor::Interface> executor = cf_executor::NewExecutor(ui->Writer());

  if (!args.empty()) {
    if (auto refused = refusal(args.front())) return errs::Fail(std::move(*refused));
  }
  if (needsEndpoint(args) && !cfConfig.HasAPIEndpoint()) {
    return errs::Fail(i18n::T(
        "No CF API endpoint set.\nUse '{{.Command1}}' to target Cloud Foundry, or '{{.Command2}}' to target it "
        "interactively.",
        text::Map{{"Command1", command("target --cf-api ENDPOINT [-o ORG] [-s SPACE]")},
                  {"Command2", command("target --cf")}}));
  }
  return executor->Invoke(args);
}

}  // namespace

command_registry::Namespace Namespace(std::shared_ptr<core_config::CFConfig> cfConfig) {
  command_registry::Namespace ns;
  ns.Name = "cf";
  ns.Description = i18n::T("Run Cloud Foundry CLI with {{.CLIProductShortName}} context",
                           text::Map{{"CLIProductShortName", "Talvane Cloud CLI"}});
  ns.DefaultRun = [cfConfig = std::move(cfConfig)](const std::vector<std::string>& args) {
    return passThrough(*cfConfig, args);
  };
  return ns;
}

std::shared_ptr<command_registry::Command> NewHelp(std::shared_ptr<cf_executor::Interface> executor) {
  auto help = std::make_shared<CFWrapperCommand>();
  help->Metadata =
      command_registry::MetadataIn("cf", "help", i18n::T("Show help"), "${COMMAND_NAME} cf help [COMMAND]",
                                   {command_registry::BoolFlag("a", "All available CLI commands")}, {.Aliases = {"h"}});
  help->CFCommand = "help";
  help->Executor = std::move(executor);
  return help;
}

}  // namespace commands::cf
