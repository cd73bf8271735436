// service-alias-create: an existing service instance aliased into the targeted environment's space.
#include "plugins/kerrow/commands/commands.hpp"
#include "plugins/kerrow/commands/util/util.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace kerrow::commands {

using i18n::T;

errs::Result<> ServiceAliasCreate::Run(cliapp::Context& ctx) {
  auto env = util::GetCurrentKerrow(*cfAdminRepo, *pluginContext);
  if (!env) return errs::Fail(env.error());
  const std::string instanceName = ctx.String("service-instance-name");
  ui->Say(T("Retrieving available services..."));
  const std::string account = pluginContext->CurrentAccount().GUID;
  auto services = cfAdminRepo->GetServices(env->InstanceID, account);
  if (!services) return errs::Fail(services.error());
  const auto& resources = services->Resources;
  if (resources.empty()) {
    ui->Say(T("No services available to create"));
    return {};
  }
  const api::Service* chosen = nullptr;
  if (!instanceName.empty()) {
    for (const auto& service : resources) {
      if (service.InstanceName == instanceName) {
        chosen = &service;
        break;
      }
    }
    if (chosen == nullptr || chosen->Crn.empty()) {
      return errs::Fail(errs::New(T("Service {{.InstanceName}} could not be found",
                                    text::Map{{"InstanceName", terminal::EntityNameColor(instanceName)}})));
    }
  } else {
    auto table = ui->Table({T("Index"), T("Service Name"), T("Offering"), T("Plan")});
    for (size_t i = 0; i < resources.size(); ++i) {
      table->Add({std::to_string(i + 1), resources[i].InstanceName, resources[i].ServiceName, resources[i].PlanName});
    }
    table->Print();
    ui->Say("");
    auto number = util::ChooseNumber(*ui, static_cast<int64_t>(resources.size()));
    if (!number) return errs::Fail(number.error());
    chosen = &resources[static_cast<size_t>(*number - 1)];
  }
  auto cf = pluginContext->CF();
  const auto org = cf ? cf->CurrentOrganization() : sdk::models::OrganizationFields{};
  const auto space = cf ? cf->CurrentSpace() : sdk::models::SpaceFields{};
  ui->Say(T("Creating {{.ServiceName}} in org {{.OrgName}} / space {{.SpaceName}}...",
            text::Map{{"ServiceName", terminal::EntityNameColor(chosen->InstanceName)},
                      {"OrgName", terminal::EntityNameColor(org.Name)},
                      {"SpaceName", terminal::EntityNameColor(space.Name)}}));
  auto created = cfAdminRepo->CreateServiceAlias(env->InstanceID, account, chosen->InstanceName, space.GUID, chosen->Crn);
  if (!created) return errs::Fail(created.error());
  ui->Ok();
  return {};
}

}  // namespace kerrow::commands
