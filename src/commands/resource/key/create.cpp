// service-key-create.
#include "commands/iam/role_lookup.hpp"
#include "commands/iam/service_id/helper.hpp"
#include "commands/requirements.hpp"
#include "commands/resource/key/key.hpp"
#include "commands/resource/resource.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::key {
namespace {

using command_registry::BoolFlag;
using command_registry::StringFlag;
using i18n::T;

// The two parts can describe different resources. For alias A of instance I, instance holds I,
// which leads to the service and its roles, while crn holds A's CRN, which becomes the source of
// the new key.
struct Source {
  models::resource::ServiceInstance instance;
  crn::CRN crn;
};

// The instance behind the source and the source's CRN; none when the alias chooser got no answer.
errs::Result<std::optional<Source>> getServiceInstanceAndCRN(rcv2::V2ServiceInstanceRepository& instances,
                                                             rcv2::V2ServiceAliasRepository& aliases,
                                                             terminal::UI& ui, const std::string& value,
                                                             const std::string& flagName, const std::string& groupID) {
  // Shared by the alias branches: it follows the alias to its instance but keeps the alias's own
  // CRN. If the instance cannot be fetched, the whole lookup fails even though the alias was
  // found.
  auto viaAlias = [&](const models::resource::ServiceAlias& alias) -> errs::Result<std::optional<Source>> {
    auto instance = instances.Get(alias.ServiceInstanceID);
    if (!instance) return errs::Fail(instance.error());
    return Source{std::move(*instance), alias.CRN};
  };
  // An ID is fetched directly, so groupID plays no part here or in the instance-id branch; only
  // the searches by name are limited to the group.
  if (flagName == "alias-id") {
    auto alias = aliases.Get(value);
    if (!alias) return errs::Fail(alias.error());
    return viaAlias(*alias);
  }
  if (flagName == "alias-name") {
    rcv2::ServiceAliasQuery query;
    query.Name = value;
    query.ResourceGroupID = groupID;
    auto listed = aliases.List(&query);
    // The listing carries its error beside its items, so the error is tested first; otherwise a
    // failed call could be reported as an alias that was not found.
    if (listed.Error) return errs::Fail(*listed.Error);
    if (listed.Items.empty()) return errs::Fail(errors::NewModelNotFoundError(T("Service alias"), value));
    // A single match is taken without asking. Two or more go to the chooser, whose empty answer is
    // passed on as none and not as an error.
    if (listed.Items.size() == 1) return viaAlias(listed.Items.front());
    auto chosen = promptForAlias(ui, listed.Items);
    if (!chosen) return errs::Fail(chosen.error());
    if (!*chosen) return std::nullopt;
    return viaAlias(**chosen);
  }
  if (flagName == "instance-id") {
    auto instance = instances.Get(value);
    if (!instance) return errs::Fail(instance.error());
    // The CRN is copied before the instance is moved. Braced initializers are evaluated left to
    // right, so reading instance->Crn inside the braces would read from an object already moved
    // from.
    crn::CRN own = instance->Crn;
    return Source{std::move(*instance), std::move(own)};
  }
  if (flagName == "instance-name") {
    rcv2::ServiceInstanceQuery query;
    query.ResourceGroupID = groupID;
    query.Name = value;
    auto listed = instances.List(query);
    if (!listed) return errs::Fail(listed.error());
    if (listed->empty()) return errs::Fail(errors::NewModelNotFoundError(T("Service instance"), value));
    // Starts with the first match and replaces it only when there are several. The emptiness check
    // above is what makes front() valid.
    models::resource::ServiceInstance instance = listed->front();
    if (listed->size() > 1) {
      // Unlike the alias chooser, this one yields either an instance or an error, so the instance
      // branches never return none.
      auto chosen = ChooseServiceInstance(*listed, ui);
      if (!chosen) return errs::Fail(chosen.error());
      instance = std::move(*chosen);
    }
    // Copied ahead of the move for the same reason as in the instance-id branch.
    crn::CRN own = instance.Crn;
    return Source{std::move(instance), std::move(own)};
  }
  // Reached only with a flag name outside the four; Run passes one of them, having counted the
  // flags first.
  return errs::Fail(T("Type should be one of 'instance-name', 'instance-id', 'alias-name' and 'alias-id'"));
}

}  // namespace

command_registry::CommandMetadata ServiceKeyCreate::GetMetadata() const {
  return command_registry::MetadataIn(
      "resource", "service-key-create", T("Create a service key"),
      "${COMMAND_NAME} resource service-key-create NAME ROLE_NAME ( --instance-id SERVICE_INSTANCE_ID | "
      "--instance-name SERVICE_INSTANCE_NAME | --alias-id SERVICE_ALIAS_ID | --alias-name "
      "SERVICE_ALIAS_NAME) [--service-id SERVICE_ID] [-p, --parameters @JSON_FILE | JSON_TEXT] [-g "
      "RESOURCE_GROUP] [-f, --force]",
      {StringFlag("instance-id", T("Service Instance ID")), StringFlag("instance-name", T("Service Instance Name")),
       StringFlag("alias-id", T("Service Alias ID")), StringFlag("alias-name", T("Service Alias Name")),
       StringFlag("service-id", T("Name or UUID of the service ID which the role belongs to")),
       InternalServiceEndpointFlag(), ExternalServiceEndpointFlag(), GroupFlag(),
       BoolFlag("f, force", T("Force creation without confirmation")),
       ParametersFlag(T("Parameters JSON file or JSON string."))});
}

// Resolves the names step by step: source flag to instance and CRN, instance to service, service
// and role name to role ID. The key is created only after all of these have succeeded.
errs::Result<> ServiceKeyCreate::Run(command_registry::Context& context) {
  if (context.NArg() != 2) return errs::Fail(errors::ErrInvalidUsage());
  // Neither zero nor several source flags are accepted. With --instance-id and --alias-id together
  // the count is 2, so the hint is printed and the usage error returned.
  if (countFlagNum(context) != 1) {
    ui_->Say(T("Specify one flag in '--instance-id', '--instance-name', '--alias-id' and '--alias-name'."));
    return errs::Fail(errors::ErrInvalidUsage());
  }
  auto& config = *config_;
  if (auto checked = CheckResourceGroupQueryRequirement(config); !checked) return checked;
  // Read before the progress line and the lookups, so bad parameters are reported early.
  auto given = NewResourceParameters(context);
  if (!given) return errs::Fail(given.error());
  text::Map parameters = std::move(*given);
  std::string flagName;
  // Exactly one of the flags is set at this point, so the order of the list does not affect the
  // result, and flagName cannot stay empty.
  for (const char* flag : {"instance-id", "instance-name", "alias-id", "alias-name"}) {
    if (context.IsSet(flag)) {
      flagName = flag;
      break;
    }
  }
  const auto args = context.Args();
  ui_->Say(T("Creating service key of {{.ResourceDescription}} under account {{.AccountName}} as {{.UserEmail}}...",
             text::Map{{"ResourceDescription", getResourceDescription(context, config)},
                       {"AccountName", Entity(config.CurrentAccount().Name)},
                       {"UserEmail", Entity(config.UserEmail())}}));
  auto groupID = DetermineTargetedResourceGroupID(context, config, *d_.groups);
  if (!groupID) return errs::Fail(groupID.error());
  auto source = getServiceInstanceAndCRN(*d_.instances, *d_.aliases, *ui_, context.String(flagName), flagName, *groupID);
  if (!source) return errs::Fail(source.error());
  // The user left the alias chooser without an answer. This counts as success, and no key is
  // created.
  if (!*source) return {};
  // The service is found through the instance, also when the source is an alias, because the
  // Source built for an alias carries its instance.
  auto service = d_.catalog->GetService((*source)->instance.ServiceId, true);
  if (!service) return errs::Fail(service.error());
  // The role name, the second argument, is looked up for this service, which is why the catalog
  // call has to come first.
  auto role = commands::iam::GetRoleFromName(args[1], service->Name, *d_.roles);
  if (!role) return errs::Fail(role.error());
  // Receives the parameters map itself and not a copy, so it must run before the map is moved into
  // the request.
  auto serviceIDSet =
      commands::iam::service_id::SetServiceIDCRNParameter(context, *ui_, *d_.serviceIDs, config, parameters);
  if (!serviceIDSet) return serviceIDSet;
  rcv2::CreateServiceKeyRequest request;
  request.Name = args[0];
  // For an alias this is the alias's CRN and not that of the instance behind it.
  request.Source = (*source)->crn.String();
  request.Parameters = std::move(parameters);
  // The request carries the role's ID, not the name the user typed.
  request.Role = role->ID;
  auto created = d_.keys->Create(std::move(request));
  if (!created) return errs::Fail(created.error());
  ui_->Ok();
  ui_->Say(T("Service key {{.Name}} was created.", text::Map{{"Name", Entity(MetadataID(created->MetadataType))}}));
  printKey(*created, *ui_);
  return {};
}

std::shared_ptr<ServiceKeyCreate> NewServiceKeyCreate(terminal::UI& ui, std::shared_ptr<core_config::ReadWriter> config,
                                                      KeyCreateDeps deps) {
  return std::make_shared<ServiceKeyCreate>(ui, std::move(config), std::move(deps));
}

}  // namespace commands::resource::key
