// The Cloud Foundry cloud controller (version 2) of the targeted environment: its client with the UAA
// token, and the organisation and space repositories.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "common/jsonrec/codec.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/common/client.hpp"
#include "plugins/kerrow/api/resources/resources.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::cf {

using plugincommon::Client;

/// The cloud controller client: the plug-in's User-Agent, the stored UAA token, one UAA refresh on 401;
/// a non-empty CF_ENDPOINT replaces a non-empty base URL.
std::shared_ptr<Client> NewCFClient(std::string endpoint, std::shared_ptr<plugin::PluginContext> context);

/// Walks a cloud-controller listing from the path: each page's "resources" item by item to `item`
/// (false stops; an error ends it as "Error parsing JSON: ..."), then the page's "next_url", joined to the
/// base URL like any path. A "next_url" that repeats a page already read, or a page past the page limit,
/// ends it with an error.
errs::Result<> GetCCPaginated(Client& client, std::string path,
                              const std::function<errs::Result<bool>(const jsonrec::Json&)>& item);

/// The filter of a service listing; empty texts are left out.
struct ListServiceQuery {
  std::string Active;
  std::string Label;
  std::string Provider;
  std::string ServiceBrokerGUID;
  /// "q=label:x", "q=active:true AND provider:p", ...; "" without a filter.
  std::string ToQueryParam() const;
};

/// "/v2/organizations/{org}/{word}" of an organisation role; "Unrecognized role..." otherwise.
errs::Result<std::string> orgRolePath(const std::string& orgGUID, const models::OrgRole& role);
/// "/v2/spaces/{space}/{word}" of a space role; "Unrecognized role..." otherwise.
errs::Result<std::string> spaceRolePath(const std::string& spaceGUID, const models::SpaceRole& role);

class OrgRepository {
 public:
  virtual ~OrgRepository() = default;
  virtual errs::Result<> AddUserByUserName(const std::string& orgGUID, const std::string& userName,
                                           const std::string& region) = 0;
  virtual errs::Result<> AddAuditorByUserName(const std::string& orgGUID, const std::string& userName,
                                              const std::string& region) = 0;
  virtual errs::Result<> AddManagerByUserName(const std::string& orgGUID, const std::string& userName,
                                              const std::string& region) = 0;
  virtual errs::Result<> AddBillingManagerByUserName(const std::string& orgGUID, const std::string& userName,
                                                     const std::string& region) = 0;
  virtual errs::Result<> AddAuditorByID(const std::string& orgGUID, const std::string& userGUID,
                                        const std::string& region) = 0;
  virtual errs::Result<> AddManagerByID(const std::string& orgGUID, const std::string& userGUID,
                                        const std::string& region) = 0;
  virtual errs::Result<> AddBillingManagerByID(const std::string& orgGUID, const std::string& userGUID,
                                               const std::string& region) = 0;
  virtual errs::Result<std::vector<models::UserFields>> OrgUsers(const std::string& orgGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> OrgAuditors(const std::string& orgGUID) = 0;
};

class SpaceRepository {
 public:
  virtual ~SpaceRepository() = default;
  virtual errs::Result<> AddAuditorByUserName(const std::string& spaceGUID, const std::string& userName,
                                              const std::string& region) = 0;
  virtual errs::Result<> AddDeveloperByUserName(const std::string& spaceGUID, const std::string& userName,
                                                const std::string& region) = 0;
  virtual errs::Result<> AddManagerByUserName(const std::string& spaceGUID, const std::string& userName,
                                              const std::string& region) = 0;
  virtual errs::Result<> AddAuditorByID(const std::string& spaceGUID, const std::string& userGUID,
                                        const std::string& region) = 0;
  virtual errs::Result<> AddDeveloperByID(const std::string& spaceGUID, const std::string& userGUID,
                                          const std::string& region) = 0;
  virtual errs::Result<> AddManagerByID(const std::string& spaceGUID, const std::string& userGUID,
                                        const std::string& region) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListSpaceManagers(const std::string& spaceGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListSpaceDevelopers(const std::string& spaceGUID) = 0;
  virtual errs::Result<std::vector<models::UserFields>> ListSpaceAuditors(const std::string& spaceGUID) = 0;
  /// The space's services matching the query, each with its plans. A service or plan whose extra data
  /// does not decode is left out; a service whose plans cannot be listed ends the listing (no error).
  virtual errs::Result<std::vector<resources::ServiceResource>> ListServices(const ListServiceQuery& query,
                                                                           const std::string& spaceGUID) = 0;
};

/// Over a client of the locator's Cloud Foundry endpoint.
std::shared_ptr<OrgRepository> NewOrgRepository(std::shared_ptr<plugin::PluginContext> context);
std::shared_ptr<SpaceRepository> NewSpaceRepository(std::shared_ptr<plugin::PluginContext> context);

}  // namespace kerrow::cf
