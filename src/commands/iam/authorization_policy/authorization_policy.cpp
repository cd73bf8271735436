// The authorization policy commands.
#include "commands/iam/authorization_policy/authorization_policy.hpp"

#include "commands/iam/namespace.hpp"
#include "commands/iam/policy.hpp"
#include "commands/iam/requirement.hpp"
#include "commands/iam/role_lookup.hpp"
#include "commands/util/util.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "terminal/color.hpp"

namespace commands::iam::authorization_policy {
namespace {

using command_registry::StringFlag;
using i18n::T;

std::string entity(const std::string& text) { return terminal::EntityNameColor(text); }

errs::Result<> opening(const command_registry::Context& context, size_t args, const core_config::Repository& config) {
  if (context.NArg() != args) return errs::Fail(errors::ErrInvalidUsage());
  return CheckAccountAndIAMRequirement(config);
}

std::string orAllInstances(const std::string& instance) { return instance.empty() ? T("All instances") : instance; }

// The first subject and the first resource; a missing one shows empty values.
void printV1AuthorizationPolicy(terminal::UI& ui, const iampapv1::Policy& policy) {
  const iampapv1::Subject subject = policy.Subjects.empty() ? iampapv1::Subject{} : policy.Subjects.front();
  const iampapv1::Resource resource = policy.Resources.empty() ? iampapv1::Resource{} : policy.Resources.front();
  auto table = ui.Table({"", ""});
  table->Add({T("ID:"), policy.ID});
  table->Add({T("Source service name:"), subject.ServiceName()});
  table->Add({T("Source service instance:"), orAllInstances(subject.ServiceInstance())});
  table->Add({T("Target service name:"), resource.ServiceName()});
  table->Add({T("Target service instance:"), orAllInstances(resource.ServiceInstance())});
  table->Add({T("Roles:"), GenerateRolesString(policy.Roles)});
  table->Print();
}

void printAuthorizationPolicy(terminal::UI& ui, const iampapv1::Policy& policy) {
  printV1AuthorizationPolicy(ui, policy);
}

std::string instanceGUID(const models::resource::ServiceInstance& instance) {
  return instance.MetadataType ? instance.MetadataType->GUID : std::string();
}

// The GUID of the instance named by the --<prefix>-service-instance-name or -id option, if either is given.
errs::Result<std::optional<std::string>> instanceOption(const command_registry::Context& context,
                                                        rcv2::V2ServiceInstanceRepository& repo,
                                                        const std::string& prefix) {
  if (const std::string nameFlag = prefix + "-service-instance-name"; context.IsSet(nameFlag)) {
    const std::string name = context.String(nameFlag);
    rcv2::ServiceInstanceQuery query;
    query.Name = name;
    auto instances = repo.List(query);
    if (!instances) return errs::Fail(instances.error());
    const text::Map named{{"Name", entity(name)}};
    if (instances->empty()) return errs::Fail(T("Service instance {{.Name}} was not found", named));
    if (instances->size() > 1) return errs::Fail(T("Multiple service instances have the same name {{.Name}}", named));
    return instanceGUID(instances->front());
  }
  if (const std::string idFlag = prefix + "-service-instance-id"; context.IsSet(idFlag)) {
    auto instance = repo.Get(context.String(idFlag));
    if (!instance) return errs::Fail(instance.error());
    return instanceGUID(*instance);
  }
  return std::nullopt;
}

}  // namespace

// ---- authorization-policies ----

command_registry::CommandMetadata AuthorizationPolicies::GetMetadata() const {
  return command_registry::MetadataIn("iam", "authorization-policies",
                                      T("List authorization policies under current account"),
                                      T("${COMMAND_NAME} iam authorization-policies"));
}

errs::Result<> AuthorizationPolicies::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 0, *d_.config); !opened) return opened;
  const std::string accountID = d_.config->CurrentAccount().GUID;
  d_.ui->Say(T("Getting authorization policies under account {{.AccountID}} as {{.OperatorName}}...",
               text::Map{{"AccountID", entity(accountID)}, {"OperatorName", entity(d_.config->UserEmail())}}));
  iampapv1::SearchParams search;
  search.AccountID = accountID;
  search.Type = "authorization";
  auto policies = d_.v1PolicyRepository->List(search);
  if (!policies) return errs::Fail(policies.error());
  d_.ui->Ok();
  if (policies->empty()) {
    d_.ui->Say(T("No policy found"));
    return {};
  }
  for (const auto& policy : *policies) printV1AuthorizationPolicy(*d_.ui, policy);
  return {};
}

// ---- authorization-policy ----

command_registry::CommandMetadata AuthorizationPolicy::GetMetadata() const {
  return command_registry::MetadataIn("iam", "authorization-policy", T("Show details of an authorization policy"),
                                      T("${COMMAND_NAME} iam authorization-policy AUTHORIZATION_POLICY_ID"));
}

errs::Result<> AuthorizationPolicy::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 1, *d_.config); !opened) return opened;
  const std::string id = context.Args()[0];
  d_.ui->Say(T("Getting authorization policy {{.PolicyID}} under account {{.AccountID}} as {{.OperatorName}}...",
               text::Map{{"PolicyID", entity(id)},
                         {"AccountID", entity(d_.config->CurrentAccount().GUID)},
                         {"OperatorName", entity(d_.config->UserEmail())}}));
  auto policy = d_.v1PolicyRepository->Get(id);
  if (!policy) return errs::Fail(policy.error());
  if (policy->Type != "authorization") {
    return errs::Fail(T("Policy {{.ID}} is not an authorization policy", text::Map{{"ID", entity(id)}}));
  }
  d_.ui->Ok();
  printV1AuthorizationPolicy(*d_.ui, *policy);
  return {};
}

// ---- authorization-policy-create ----

command_registry::CommandMetadata AuthorizationPolicyCreate::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "authorization-policy-create",
      T("Create an authorization policy to allow a service instance access to another service instance."),
      T("${COMMAND_NAME} iam authorization-policy-create SOURCE_SERVICE_NAME TARGET_SERVICE_NAME "
        "ROLE_NAME1,ROLE_NAME2... [--source-service-instance-name SOURCE_SERVICE_INSTANCE_NAME | "
        "--source-service-instance-id SOURCE_SERVICE_INSTANCE_ID] [--target-service-instance-name "
        "TARGET_SERVICE_INSTANCE_NAME | --target-service-instance-id TARGET_SERVICE_INSTANCE_ID]"),
      {StringFlag("source-service-instance-name",
                  T("Source service instance name, exclusive with --source-service-instance-id. If source service "
                    "instance not specified, all instances of source service will be authorized to access")),
       StringFlag("source-service-instance-id",
                  T("Source service instance id, exclusive with --source-service-instance-name. If source service "
                    "instance not specified, all instances of source service will be authorized to access")),
       StringFlag("target-service-instance-name",
                  T("Target service instance name, exclusive with --target-service-instance-id. if target service "
                    "instance not specified, all instances of target service will be able to access")),
       StringFlag("target-service-instance-id",
                  T("Target service instance id, exclusive with --target-service-instance-name. if target service "
                    "instance not specified, all instances of target service will be able to access"))});
}

errs::Result<> AuthorizationPolicyCreate::Run(command_registry::Context& context) {
  if (context.NArg() != 3) return errs::Fail(errors::ErrInvalidUsage());
  if (context.IsSet("source-service-instance-name") && context.IsSet("source-service-instance-id")) {
    return errs::Fail(
        errors::NewInvalidUsageError(T("--{{.sourceInstanceNameFlag}} and --{{.sourceInstanceIDFlag}} are exclusive.",
                                       text::Map{{"sourceInstanceNameFlag", "source-service-instance-name"},
                                                 {"sourceInstanceIDFlag", "source-service-instance-id"}})));
  }
  if (context.IsSet("target-service-instance-name") && context.IsSet("target-service-instance-id")) {
    return errs::Fail(
        errors::NewInvalidUsageError(T("--{{.targetInstanceNameFlag}} and --{{.targetInstanceIDFlag}} are exclusive.",
                                       text::Map{{"targetInstanceNameFlag", "target-service-instance-name"},
                                                 {"targetInstanceIDFlag", "target-service-instance-id"}})));
  }
  if (auto met = CheckAccountAndIAMRequirement(*d_.config); !met) return met;

  const auto args = context.Args();
  const std::string accountID = d_.config->CurrentAccount().GUID;
  d_.ui->Say(T("Creating authorization policy under account {{.AccountName}} as {{.UserEmail}}...",
               text::Map{{"AccountName", entity(d_.config->CurrentAccount().Name)},
                         {"UserEmail", entity(d_.config->UserEmail())}}));
  iampapv1::Subject subject;
  subject.SetAccountID(accountID);
  subject.SetServiceName(args[0]);
  iampapv1::Resource resource;
  resource.SetAccountID(accountID);
  resource.SetServiceName(args[1]);

  auto source = instanceOption(context, *d_.v2ServiceInstanceRepo, "source");
  if (!source) return errs::Fail(source.error());
  if (*source) subject.SetServiceInstance(**source);
  auto target = instanceOption(context, *d_.v2ServiceInstanceRepo, "target");
  if (!target) return errs::Fail(target.error());
  if (*target) resource.SetServiceInstance(**target);

  auto roles = GetRolesFromRoleNames(SplitRoleNames(args[2]), args[1], *d_.serviceRoleRepo);
  if (!roles) return errs::Fail(roles.error());

  iampapv1::Policy policy;
  policy.Type = "authorization";
  policy.Subjects = {std::move(subject)};
  policy.Roles = iampapv1::ConvertRoleModels(*roles);
  policy.Resources = {std::move(resource)};
  auto created = d_.v1PolicyRepository->Create(policy);
  if (!created) return errs::Fail(created.error());
  d_.ui->Ok();
  d_.ui->Say(T("Authorization policy {{.ID}} was created.", text::Map{{"ID", entity(created->ID)}}));
  printAuthorizationPolicy(*d_.ui, *created);
  return {};
}

// ---- authorization-policy-delete ----

command_registry::CommandMetadata AuthorizationPolicyDelete::GetMetadata() const {
  return command_registry::MetadataIn(
      "iam", "authorization-policy-delete", T("Delete an authorization policy"),
      T("${COMMAND_NAME} iam authorization-policy-delete AUTHORIZATION_POLICY_ID [-f, --force]"),
      {command_registry::BoolFlag("f, force", T("Force deletion without confirmation"))});
}

errs::Result<> AuthorizationPolicyDelete::Run(command_registry::Context& context) {
  if (auto opened = opening(context, 1, *d_.config); !opened) return opened;
  const std::string id = context.Args()[0];
  if (!context.Bool("force")) {
    auto yes = util::ConfirmDelete(
        *d_.ui, T("Really delete the authorization policy {{.ID}}? [y/N]", text::Map{{"ID", entity(id)}}));
    if (!yes) return errs::Fail(yes.error());
    if (!*yes) return {};
  }
  d_.ui->Say(T("Deleting authorization policy {{.PolicyID}} under account {{.AccountName}}...",
               text::Map{{"PolicyID", entity(id)}, {"AccountName", entity(d_.config->CurrentAccount().GUID)}}));
  if (auto deleted = d_.v1PolicyRepository->Delete(id); !deleted) return deleted;
  d_.ui->Ok();
  d_.ui->Say(T("Authorization policy {{.ID}} is deleted successfully", text::Map{{"ID", entity(id)}}));
  return {};
}

// ---- constructors ----

std::shared_ptr<AuthorizationPolicies> NewAuthorizationPolicies(terminal::UI& ui, ConfigPtr config,
                                                                PolicyRepoPtr v1PolicyRepo) {
  return std::make_shared<AuthorizationPolicies>(
      AuthorizationPolicyDeps{&ui, std::move(config), std::move(v1PolicyRepo), nullptr, nullptr});
}

std::shared_ptr<AuthorizationPolicy> NewAuthorizationPolicy(terminal::UI& ui, ConfigPtr config,
                                                            PolicyRepoPtr v1PolicyRepository) {
  return std::make_shared<AuthorizationPolicy>(
      AuthorizationPolicyDeps{&ui, std::move(config), std::move(v1PolicyRepository), nullptr, nullptr});
}

std::shared_ptr<AuthorizationPolicyCreate> NewAuthorizationPolicyCreate(
    terminal::UI& ui, ConfigPtr config, PolicyRepoPtr v1PolicyRepository,
    std::shared_ptr<rcv2::V2ServiceInstanceRepository> v2ServiceInstanceRepo,
    std::shared_ptr<api::ServiceRoleRepository> serviceRoleRepo) {
  return std::make_shared<AuthorizationPolicyCreate>(
      AuthorizationPolicyDeps{&ui, std::move(config), std::move(v1PolicyRepository), std::move(v2ServiceInstanceRepo),
                              std::move(serviceRoleRepo)});
}

std::shared_ptr<AuthorizationPolicyDelete> NewAuthorizationPolicyDelete(terminal::UI& ui, ConfigPtr config,
                                                                        PolicyRepoPtr v1PolicyRepository) {
  return std::make_shared<AuthorizationPolicyDelete>(
      AuthorizationPolicyDeps{&ui, std::move(config), std::move(v1PolicyRepository), nullptr, nullptr});
}

}  // namespace commands::iam::authorization_policy
