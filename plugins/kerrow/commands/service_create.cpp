// service-create: a platform service instance made in a chosen deployment location, then aliased into
// the targeted environment's space.
#include "crn/crn.hpp"
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/commands/util/util.hpp"
#include "plugins/kerrow/errors/errors.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace kerrow::commands {

using i18n::T;
using terminal::EntityNameColor;

void ServiceCreate::Setup(std::shared_ptr<terminal::UI> u, std::shared_ptr<plugin::PluginContext> context) {
  adminCommand::Setup(std::move(u), std::move(context));
  spaceRepository = cf::NewSpaceRepository(pluginContext);
  resourceCatalogRepository = api::NewResourceCatalogRepository(pluginContext);
  resourceControllerRepository = api::NewResourceControllerRepository(pluginContext);
  resourceGroupRepository = api::NewResourceGroupRepository(pluginContext);
}

namespace {

// The numbered table of the rows, then the number prompt; the chosen row's index.
errs::Result<size_t> chooseRow(terminal::UI& ui, const std::string& message, std::vector<std::string> headers,
                               const std::vector<std::vector<std::string>>& rows) {
  if (!message.empty()) ui.Say(message);
  auto table = ui.Table(std::move(headers));
  for (size_t i = 0; i < rows.size(); ++i) {
    std::vector<std::string> row{std::to_string(i + 1)};
    row.insert(row.end(), rows[i].begin(), rows[i].end());
    table->Add(row);
  }
  table->Print();
  ui.Say("");
  auto number = util::ChooseNumber(ui, static_cast<int64_t>(rows.size()));
  if (!number) return errs::Fail(number.error());
  return static_cast<size_t>(*number - 1);
}

errs::Result<> fail(std::string_view id, text::Map values) { return errs::Fail(errs::New(T(id, values))); }

}  // namespace

errs::Result<> ServiceCreate::Run(cliapp::Context& ctx) {
  if (ctx.NArg() < 3) return errs::Fail(errors::ErrInvalidUsage());
  const std::string serviceName = ctx.Args()[0];
  const std::string planName = ctx.Args()[1];
  const std::string instanceName = ctx.Args()[2];

  auto env = util::GetCurrentKerrow(*cfAdminRepo, *pluginContext);
  if (!env) return errs::Fail(env.error());

  const auto account = pluginContext->CurrentAccount();
  std::string groupID;
  std::string groupName;
  if (const std::string option = ctx.String("resource-group"); option.empty()) {
    const auto current = pluginContext->CurrentResourceGroup();
    groupID = current.GUID;
    groupName = current.Name;
  } else {
    api::ResourceGroupQuery query;
    query.AccountID = account.GUID;
    ui->Say(T("Fetching resource group {{.ResourceGroupName}} under account {{.AccountName}}...",
              text::Map{{"ResourceGroupName", EntityNameColor(option)}, {"AccountName", EntityNameColor(account.Name)}}));
    auto groups = resourceGroupRepository->FindByName(query, option);
    if (!groups || groups->empty()) {
      return fail("Resource Group {{.ResourceGroup}} could not be found", {{"ResourceGroup", EntityNameColor(option)}});
    }
    size_t chosen = 0;
    if (groups->size() > 1) {
      std::vector<std::vector<std::string>> rows;
      for (const auto& group : *groups) rows.push_back({group.ID, group.Name, group.Default ? "true" : "false"});
      auto row = chooseRow(*ui,
                           T("Multiple resource groups match {{.ResourceGroup}}. Select one from the table:",
                             text::Map{{"ResourceGroup", EntityNameColor(option)}}),
                           {T("Index"), T("ID"), T("Name"), T("Default")}, rows);
      if (!row) return errs::Fail(row.error());
      chosen = *row;
    }
    groupID = (*groups)[chosen].ID;
    groupName = (*groups)[chosen].Name;
  }

  auto cfContext = pluginContext->CF();
  const auto space = cfContext ? cfContext->CurrentSpace() : sdk::models::SpaceFields{};
  const auto org = cfContext ? cfContext->CurrentOrganization() : sdk::models::OrganizationFields{};

  cf::ListServiceQuery serviceQuery;
  serviceQuery.Label = serviceName;
  auto services = spaceRepository->ListServices(serviceQuery, space.GUID);
  if (!services) return errs::Fail(services.error());
  if (services->empty()) {
    return fail("No services match given name {{.ServiceName}}", {{"ServiceName", EntityNameColor(serviceName)}});
  }
  size_t serviceIndex = 0;
  if (services->size() > 1) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& service : *services) {
      rows.push_back({service.Entity.Extra.DisplayName, service.Entity.Description, util::GetSource(service)});
    }
    auto row = chooseRow(*ui,
                         T("Multiple services match {{.ServiceName}}. Select one from the table:",
                           text::Map{{"ServiceName", EntityNameColor(serviceName)}}),
                         {T("Index"), T("Service"), T("Description"), T("Source")}, rows);
    if (!row) return errs::Fail(row.error());
    serviceIndex = *row;
  }
  const auto& service = (*services)[serviceIndex];

  const resources::PlanResource* plan = nullptr;
  for (const auto& candidate : service.Entity.Plans) {
    if (candidate.Entity.Name == planName) {
      plan = &candidate;
      break;
    }
  }
  if (plan == nullptr || plan->Metadata.GUID.empty()) {
    return fail("No plans under service {{.ServiceName}} match the given name {{.PlanName}}",
                {{"ServiceName", EntityNameColor(serviceName)}, {"PlanName", EntityNameColor(planName)}});
  }
  const std::string serviceDisplay = service.Entity.Extra.DisplayName;
  const std::string planDisplay = plan->Entity.Extra.DisplayName;
  const text::Map servicePlan{{"ServiceName", EntityNameColor(serviceDisplay)},
                              {"PlanName", EntityNameColor(planDisplay)}};

  api::ResourceCatalogSearchOption option;
  option.Query = api::ResourceCatalogQuery().Filter("active", true).Filter("ui-hidden", false);
  auto locations = resourceCatalogRepository->Children(option, plan->Entity.UniqueID, false);
  if (!locations) return fail("Error getting deployment locations for service {{.ServiceName}} plan {{.PlanName}}", servicePlan);
  // No location leaves nothing to choose: say so instead of asking for a number in [1..0].
  if (locations->empty()) {
    return fail("No deployment locations for service {{.ServiceName}} plan {{.PlanName}}", servicePlan);
  }
  std::vector<std::vector<std::string>> rows;
  for (const auto& location : *locations) rows.push_back({location.Metadata.Deployment.Location});
  auto row = chooseRow(*ui, "", {T("Index"), T("Location")}, rows);
  if (!row) return errs::Fail(row.error());
  auto target = crn::Parse((*locations)[*row].Metadata.Deployment.TargetCRN);
  if (!target) return errs::Fail(target.error());

  ui->Say(T("Creating service {{.ServiceName}} plan {{.PlanName}} in resource group {{.ResourceGroup}}...",
            text::Map{{"ServiceName", EntityNameColor(serviceDisplay)},
                      {"PlanName", EntityNameColor(planDisplay)},
                      {"ResourceGroup", EntityNameColor(groupName)}}));
  auto instance = resourceControllerRepository->ServiceInstanceCreate(instanceName, target->Resource, groupID,
                                                                      plan->Entity.UniqueID, std::nullopt);
  if (!instance) return errs::Fail(instance.error());

  ui->Say(T("Creating service alias {{.InstanceName}} in org {{.OrgName}} / space {{.SpaceName}}...",
            text::Map{{"InstanceName", EntityNameColor(instanceName)},
                      {"OrgName", EntityNameColor(org.Name)},
                      {"SpaceName", EntityNameColor(space.Name)}}));
  auto alias = cfAdminRepo->CreateServiceAlias(env->InstanceID, account.GUID, instanceName, space.GUID, instance->Crn);
  if (!alias) return errs::Fail(alias.error());
  ui->Ok();
  return {};
}

}  // namespace kerrow::commands
