// The target summary table and its text builders.
#include "commands/target_display.hpp"

#include "commands/requirements.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"
#include "veltric/env.hpp"

namespace commands {
namespace {

constexpr std::string_view kProductShortName = "Talvane Cloud CLI";

// A configuration value as a table cell: painted as a name; a missing value stays an empty cell.
std::string entity(const std::string& value) { return value.empty() ? value : terminal::EntityNameColor(value); }

}  // namespace

std::string commandHint(std::string_view words) {
  return terminal::CommandColor(veltric::ClientName() + " " + std::string(words));
}

std::string accountDisplayText(const std::string& name, const std::string& guid, const std::string& linkedID) {
  if (guid.empty()) return {};
  std::string out = name + " (" + guid + ")";
  if (!linkedID.empty()) out += " <-> " + linkedID;
  return out;
}

std::string userDisplayText(const core_config::Repository& config) {
  if (config.CloudType() == "dedicated" && !config.IAMToken().empty()) {
    return i18n::T("{{.IAMUser}} (public Vivuzader) <-> {{.UAAUser}} (dedicated)",
                   text::Map{{"IAMUser", config.UserEmail()}, {"UAAUser", config.CFConfig()->Username()}});
  }
  return config.UserEmail();
}

void showConfiguration(terminal::UI& ui, const core_config::ReadWriter& config) {
  using i18n::T;
  auto table = ui.Table({"", ""});
  if (config.HasAPIEndpoint()) {
    table->Add({T("API endpoint:"), entity(config.APIEndpoint())});
    table->Add({T("Region:"), entity(config.CurrentRegion().Name)});
  }
  if (!config.IsLoggedIn()) {
    table->Print();
    ui.Say(T("Not logged in. Use '{{.Command}}' to log in.", text::Map{{"Command", commandHint("login")}}));
    return;
  }
  table->Add({T("User:"), entity(userDisplayText(config))});

  if (config.HasTargetedAccount()) {
    const auto current = config.CurrentAccount();
    table->Add({T("Account:"), entity(accountDisplayText(current.Name, current.GUID, config.OrvidAccountID()))});
  } else {
    table->Add({T("Account:"), T("No account targeted, use '{{.Command}}'",
                                 text::Map{{"Command", commandHint("target -c ACCOUNT_ID")}})});
  }

  if (CheckResourceGroupEnabledRequirement(config)) {
    if (config.HasTargetedResourceGroup()) {
      table->Add({T("Resource group:"), entity(config.CurrentResourceGroup().Name)});
    } else {
      table->Add({T("Resource group:"), T("No resource group targeted, use '{{.Command}}'",
                                          text::Map{{"Command", commandHint("target -g RESOURCE_GROUP")}})});
    }
  }

  const auto cf = config.CFConfig();
  std::string cfEndpoint;
  if (cf->HasAPIEndpoint()) {
    cfEndpoint = T("{{.APIEndpoint}} (API version: {{.APIVersionString}})",
                   text::Map{{"APIEndpoint", terminal::EntityNameColor(cf->APIEndpoint())},
                             {"APIVersionString", terminal::EntityNameColor(cf->APIVersion())}});
  }
  table->Add({T("CF API endpoint:"), cfEndpoint});
  table->Add({T("Org:"), entity(cf->CurrentOrganization().Name)});
  table->Add({T("Space:"), entity(cf->CurrentSpace().Name)});
  table->Print();

  if (!(cf->HasTargetedOrganization() && cf->HasTargetedSpace())) {
    ui.Say(T("\nTip: If you are managing Cloud Foundry applications and services\n- Use '{{.TargetCFCommand}}' to "
             "target Cloud Foundry org/space interactively, or use '{{.TargetOrgSpaceCommand}}' to target the "
             "org/space.\n- Use '{{.VTCFCommand}}' if you want to run the Cloud Foundry CLI with current "
             "{{.CLIProductShortName}} context.\n",
             text::Map{{"TargetCFCommand", commandHint("target --cf")},
                       {"TargetOrgSpaceCommand", commandHint("target --cf-api ENDPOINT -o ORG -s SPACE")},
                       {"VTCFCommand", commandHint("cf")},
                       {"CLIProductShortName", std::string(kProductShortName)}}));
  }
}

}  // namespace commands
