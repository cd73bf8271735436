// Policy files, the common body checks and the policy printers.
#include "commands/iam/policy.hpp"

#include <sstream>

#include "commands/util/home.hpp"
#include "common/file_helpers/file_helpers.hpp"
#include "common/jsonrec/codec.hpp"
#include "i18n/i18n.hpp"
#include "terminal/table.hpp"

namespace commands::iam {
namespace {

using i18n::T;

void printTable(std::ostream& out, const std::vector<std::vector<std::string>>& rows) {
  auto table = terminal::NewTable(out, {"", ""});
  for (const auto& row : rows) table->Add(row);
  table->Print();
}

errs::Result<std::string> resourceGroupName(const std::string& id, api::ResourceGroupRepository& repo) {
  auto group = repo.Get(id);
  if (!group) return errs::Fail(group.error());
  return group->Name;
}

errs::Result<> printV1ResourceGroupMember(std::ostream& out, const iampapv1::Resource& resource,
                                          api::ResourceGroupRepository& repo) {
  auto name = resourceGroupName(resource.ResourceGroupID(), repo);
  if (!name) return errs::Fail(name.error());
  printTable(out, {{T("Resource Group ID"), resource.ResourceGroupID()},
                   {T("Resource Group Name"), *name},
                   {T("Service Name"), resource.ServiceName()},
                   {T("Service Instance"), resource.ServiceInstance()},
                   {T("Region"), resource.Region()},
                   {T("Resource Type"), resource.ResourceType()},
                   {T("Resource"), resource.GetResource()},
                   {T("Memo"), T("Policy applies to the resource(s) within the resource group")}});
  return {};
}

errs::Result<> printV1ResourceGroup(std::ostream& out, const iampapv1::Resource& resource,
                                    api::ResourceGroupRepository& repo) {
  auto name = resourceGroupName(resource.GetResource(), repo);
  if (!name) return errs::Fail(name.error());
  printTable(out, {{T("Resource Group ID"), resource.GetResource()},
                   {T("Resource Group Name"), *name},
                   {T("Memo"), T("Policy applies to the resource group")}});
  return {};
}

void printAccountLevelResource(std::ostream& out, const iampapv1::Resource& resource) {
  std::string type = resource.ServiceType();
  if (type == "service") {
    type = T("All resources in account");
  } else if (type == "platform_service") {
    type = T("All account management services");
  }
  printTable(out, {{T("Service Type"), type}});
}

void printV1NormalResource(std::ostream& out, const iampapv1::Resource& resource) {
  printTable(out, {{T("Service Name"), resource.ServiceName()},
                   {T("Service Instance"), resource.ServiceInstance()},
                   {T("Region"), resource.Region()},
                   {T("Resource Type"), resource.ResourceType()},
                   {T("Resource"), resource.GetResource()}});
}

}  // namespace

errs::Result<iampapv1::Policy> ReadV1PolicyFile(const std::string& path) {
  auto expanded = util::ExpandHome(path);
  if (!expanded) return errs::Fail(expanded.error());
  auto bytes = file_helpers::ReadUserText(*expanded);
  if (!bytes) return errs::Fail(bytes.error());
  iampapv1::Policy policy;
  if (auto decoded = jsonrec::Unmarshal(*bytes, policy); !decoded) {
    return errs::Fail(T("Policy file is not valid"));
  }
  return policy;
}

errs::Result<> ValidateV1PolicyCommonBody(const iampapv1::Policy& policy, api::ResourceGroupRepository& repo) {
  if (policy.Roles.empty()) return errs::Fail(T("You must specify a role"));
  if (policy.Resources.empty()) return errs::Fail(T("You must specify at least one resource"));
  if (const std::string groupID = policy.Resources.front().ResourceGroupID(); !groupID.empty()) {
    if (auto group = repo.Get(groupID); !group) return errs::Fail(group.error());
  }
  return {};
}

std::string GenerateRolesString(const std::vector<iampapv1::Role>& roles) {
  if (roles.empty()) return T("No role found");
  std::string out;
  for (size_t i = 0; i < roles.size(); ++i) {
    if (i > 0) out += ", ";
    out += roles[i].Name;
  }
  return out;
}

errs::Result<> printResourcesOfV1Policy(std::ostream& out, const std::vector<iampapv1::Resource>& resources,
                                        api::ResourceGroupRepository& repo) {
  if (resources.empty()) {
    out << T("No resource found");
    return {};
  }
  for (const auto& resource : resources) {
    errs::Result<> printed;
    if (!resource.ResourceGroupID().empty()) {
      printed = printV1ResourceGroupMember(out, resource, repo);
    } else if (resource.ResourceType() == "resource-group") {
      printed = printV1ResourceGroup(out, resource, repo);
    } else if (!resource.ServiceType().empty()) {
      printAccountLevelResource(out, resource);
    } else {
      printV1NormalResource(out, resource);
    }
    out << "\n";
    if (!printed) return printed;
  }
  return {};
}

errs::Result<> PrintV1Policy(const iampapv1::Policy& policy, terminal::UI& ui, api::ResourceGroupRepository& repo) {
  std::ostringstream resources;
  if (auto rendered = printResourcesOfV1Policy(resources, policy.Resources, repo); !rendered) return rendered;
  auto table = ui.Table({"", ""});
  table->Add({T("Policy ID:"), policy.ID});
  if (!policy.Version.empty()) table->Add({T("Version:"), policy.Version});
  table->Add({T("Roles:"), GenerateRolesString(policy.Roles)});
  table->Add({T("Resources:"), resources.str()});
  table->Print();
  ui.Say("");
  return {};
}

errs::Result<> PrintV1Policies(const std::vector<iampapv1::Policy>& policies, terminal::UI& ui,
                               api::ResourceGroupRepository& repo) {
  if (policies.empty()) {
    ui.Say(T("No policy found"));
    return {};
  }
  for (const auto& policy : policies) {
    if (auto printed = PrintV1Policy(policy, ui, repo); !printed) return printed;
  }
  return {};
}

}  // namespace commands::iam
