// The alias lookups and views.
#include "commands/resource/alias/alias.hpp"
#include "commands/resource/resource.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands::resource::alias {

using i18n::T;

errs::Result<Alias> GetSingleServiceAliasInSpace(const std::string& spaceGUID, const rcv2::ServiceAliasQuery& query,
                                                 rcv2::V2ServiceAliasRepository& repo) {
  std::optional<Alias> first;
  auto walked = repo.ListWithCallback(&query, [&](const Alias& alias) {
    if (!first && alias.ScopeSpaceID() == spaceGUID) first = alias;
    return true;
  });
  if (!walked) return errs::Fail(walked.error());
  if (!first) return errs::Fail(errors::NewModelNotFoundError(T("Service alias"), query.Name));
  return std::move(*first);
}

errs::Result<std::vector<Instance>> findServiceInstanceByNameInResourceGroup(const std::string& name,
                                                                            const std::string& groupID,
                                                                            rcv2::V2ServiceInstanceRepository& repo) {
  rcv2::ServiceInstanceQuery query;
  query.ResourceGroupID = groupID;
  query.Name = name;
  auto listed = repo.List(query);
  if (!listed) return errs::Fail(listed.error());
  if (listed->empty()) return errs::Fail(errors::NewModelNotFoundError(T("Service instance"), name));
  return listed;
}

namespace {

std::vector<std::vector<std::string>> aliasRows(const Alias& alias, const std::string* instanceName,
                                                const std::string& spaceName) {
  std::vector<std::vector<std::string>> rows = {{T("ID:"), alias.ID}, {T("Name:"), alias.Name}, {T("State"), alias.State}};
  if (instanceName != nullptr) rows.push_back({T("Service Instance:"), *instanceName});
  rows.push_back({T("Space:"), spaceName});
  rows.push_back({T("Tags:"), text::Join(alias.Tags, ", ")});
  return rows;
}

}  // namespace

void printServiceAliasWithInstance(const Alias& alias, const std::string& instanceName, const std::string& spaceName,
                                   terminal::UI& ui) {
  PrintKeyValues(ui, aliasRows(alias, &instanceName, spaceName));
}

void printServiceAlias(const Alias& alias, const std::string& spaceName, terminal::UI& ui) {
  PrintKeyValues(ui, aliasRows(alias, nullptr, spaceName));
}

std::vector<Alias> filterAliasesByInstance(std::vector<Alias> aliases, const std::vector<Instance>& instances) {
  std::vector<Alias> kept;
  for (auto& alias : aliases) {
    for (const auto& instance : instances) {
      if (alias.ServiceInstanceID == MetadataID(instance.MetadataType)) {
        kept.push_back(std::move(alias));
        break;
      }
    }
  }
  return kept;
}

}  // namespace commands::resource::alias
