// The target record's metadata, option parsing, the choice prompt and the clearing operations.
#include "commands/target.hpp"

#include "i18n/i18n.hpp"

namespace commands {
namespace {

std::optional<std::string> given(const command_registry::Context& context, std::string_view name) {
  if (!context.IsSet(name)) return std::nullopt;
  return context.String(name);
}

}  // namespace

command_registry::CommandMetadata Target::GetMetadata() const {
  using command_registry::BoolFlag;
  using command_registry::StringFlag;
  using i18n::T;
  return command_registry::CommandMetadata{
      .Name = "target",
      .Description = T("Set or view the targeted region, account, resource group, org or space"),
      .Usage = "${COMMAND_NAME} target [-r REGION_NAME | --unset-region] [-c ACCOUNT_ID] "
               "[-g RESOURCE_GROUP | --unset-resource-group] [--cf] [--cf-api ENDPOINT] [-o ORG] [-s SPACE]",
      .Flags = {
          StringFlag("c", T("Account ID")),
          StringFlag("r", T("Name of region, such as 'us-south' or 'eu-gb'")),
          StringFlag("g", T("Name of resource group")),
          BoolFlag("cf", T("Interactively select the target organization and space")),
          StringFlag("cf-api", T("Cloud Foundry API endpoint")),
          StringFlag("o", T("Name of organization to be targeted")),
          StringFlag("s", T("Name of space to be targeted")),
          BoolFlag("unset-resource-group", T("Unset targeted resource group")),
          BoolFlag("unset-region", T("Unset targeted region")),
      }};
}

targetParams parseTargetParams(const command_registry::Context& context) {
  targetParams params;
  params.accountID = given(context, "c");
  params.resourceGroup = given(context, "g");
  if (!params.resourceGroup && context.Bool("unset-resource-group")) params.resourceGroup = std::string();
  params.region = given(context, "r");
  if (!params.region && context.Bool("unset-region")) params.region = std::string();
  params.cf = parseTargetCFParams(context);
  return params;
}

targetCFParams parseTargetCFParams(const command_registry::Context& context) {
  return targetCFParams{.APIEndpoint = given(context, "cf-api"),
                        .Org = given(context, "o"),
                        .Space = given(context, "s"),
                        .Interactive = context.IsSet("cf")};
}

errs::Result<int> promptForChoices(terminal::UI& ui, const std::string& message,
                                   const std::vector<std::string>& choices, bool required) {
  ui.Say("");
  terminal::PromptOptions options;
  options.Required = required;
  options.HideDefault = true;
  std::string answer;
  auto resolved = ui.ChoicesPrompt(message, choices, options).Resolve(&answer);
  if (!resolved) return errs::Fail(resolved.error());
  if (answer.empty()) return -1;
  for (size_t i = 0; i < choices.size(); ++i) {
    if (choices[i] == answer) return static_cast<int>(i);
  }
  return -1;
}

void clearCF(core_config::Repository& config) {
  auto cf = config.CFConfig();
  cf->UnsetAPI();
  cf->ClearSession();
  config.SetKerrowTargeted(false);
}

void clearOrgAndSpace(core_config::CFConfig& cf) {
  cf.SetOrganization(sdk::models::OrganizationFields{});
  clearSpace(cf);
}

void clearSpace(core_config::CFConfig& cf) { cf.SetSpace(sdk::models::SpaceFields{}); }

void clearAccount(core_config::ReadWriter& config) { config.SetAccount(sdk::models::Account{}); }

void clearResourceGroup(core_config::ReadWriter& config) { config.SetResourceGroup(sdk::models::ResourceGroup{}); }

void clearRegionInConfig(core_config::Repository& config) { config.SetRegion(sdk::models::Region{}); }

}  // namespace commands
