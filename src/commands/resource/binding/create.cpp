// service-binding-create.
#include "commands/iam/role_lookup.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/resource/binding/binding.hpp"
#include "commands/resource/resource.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::binding {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

// ---- service-binding-create ----

crn::CRN ServiceBindingCreate::generateAppCRNForPublicCF(const std::string& appGUID) const {
  crn::CRN target = crn::New(config_->CloudName(), config_->CloudType());
  target.ServiceName = "cf";
  target.Region = config_->CurrentRegion().Name;
  target.ScopeType = "s";
  target.Scope = config_->CFConfig()->CurrentSpace().GUID;
  target.ResourceType = "cf-application";
  target.Resource = appGUID;
  return target;
}

errs::Result<crn::CRN> ServiceBindingCreate::generateAppCRNForKerrow(const std::string& appGUID) const {
  auto environment = GetCurrentKerrowInstance(*d_.kerrowInstances, *config_);
  if (!environment) return errs::Fail(environment.error());
  crn::CRN target = crn::New(config_->CloudName(), config_->CloudType());
  target.ServiceName = "kerrowsvc";
  target.Region = environment->Location;
  target.ScopeType = "a";
  target.Scope = config_->CurrentAccount().GUID;
  target.ServiceInstance = environment->ID;
  target.ResourceType = "cf-application";
  target.Resource = appGUID;
  return target;
}

errs::Result<crn::CRN> ServiceBindingCreate::generateAppCRN(const std::string& appGUID) const {
  if (config_->HasTargetedKerrow()) return generateAppCRNForKerrow(appGUID);
  return generateAppCRNForPublicCF(appGUID);
}

command_registry::CommandMetadata ServiceBindingCreate::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-binding-create", T("Create a service binding"),
      "${COMMAND_NAME} resource service-binding-create SERVICE_ALIAS_NAME APP_NAME ROLE_NAME [-n "
      "BINDING_NAME] [--service-id SERVICE_ID] [-p, --parameters @JSON_FILE | JSON_TEXT] [-f, --force]",
      {StringFlag("n", T("Name of the binding")),
       StringFlag("service-id", T("Name or UUID of the service ID which the role belongs to")),
       InternalServiceEndpointFlag(), ExternalServiceEndpointFlag(),
       BoolFlag("f, force", T("Force creation without confirmation")),
       ParametersFlag(T("Parameters JSON file or JSON string."))});
}

errs::Result<> ServiceBindingCreate::Run(command_registry::Context& context) {
  if (context.NArg() != 3) return errs::Fail(errors::ErrInvalidUsage());
  auto given = NewResourceParameters(context);
  if (!given) return errs::Fail(given.error());
  text::Map parameters = std::move(*given);
  if (auto checked = CheckSpaceAndResourceGroupRequirement(*config_); !checked) return checked;
  const auto args = context.Args();
  ui_->Say(T("Binding service alias {{.ServiceAlias}} to app {{.App}} in space {{.Space}}...",
             text::Map{{"ServiceAlias", Entity(args[0])},
                       {"App", Entity(args[1])},
                       {"Space", Entity(config_->CFConfig()->CurrentSpace().Name)}}));
  auto alias = aliasInSpace(*config_, *d_.aliases, args[0]);
  if (!alias) return errs::Fail(alias.error());
  auto instance = d_.instances->Get(alias->ServiceInstanceID);
  if (!instance) return errs::Fail(instance.error());
  auto service = d_.catalog->GetService(instance->ServiceId, true);
  if (!service) return errs::Fail(service.error());
  auto role = commands::iam::GetRoleFromName(args[2], service->Name, *d_.roles);
  if (!role) return errs::Fail(role.error());
  if (!isServiceBindable(*service)) {
    return errs::Fail(T("Cannot create binding for alias {{.ServiceAlias}}. Service {{.Name}} doesn't support binding.",
                        text::Map{{"ServiceAlias", Entity(args[0])}, {"Name", Entity(service->Name)}}));
  }
  SpaceApps apps(*d_.summaries);
  auto app = apps.findAppByName(args[1]);
  if (!app) return errs::Fail(app.error());
  auto serviceIDSet =
      commands::iam::service_id::SetServiceIDCRNParameter(context, *ui_, *d_.serviceIDs, *config_, parameters);
  if (!serviceIDSet) return serviceIDSet;
  auto target = generateAppCRN(app->Guid);
  if (!target) return errs::Fail(target.error());
  rcv2::CreateServiceBindingRequest request;
  request.Name = context.String("n");
  request.Source = alias->CRN;
  request.Target = std::move(*target);
  request.Role = role->ID;
  request.Parameters = std::move(parameters);
  auto created = d_.bindings->Create(std::move(request));
  if (!created) return errs::Fail(created.error());
  ui_->Ok();
  ui_->Say(T("Service binding {{.ID}} was created.", text::Map{{"ID", Entity(bindingID(*created))}}));
  printBinding(*ui_, *created);
  return {};
}

std::shared_ptr<ServiceBindingCreate> NewServiceBindingCreate(terminal::UI& ui,
                                                              std::shared_ptr<core_config::ReadWriter> config,
                                                              BindingCreateDeps deps) {
  return std::make_shared<ServiceBindingCreate>(ui, std::move(config), std::move(deps));
}

}  // namespace commands::resource::binding
