// The plug-in's REST client and the admin API repository.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/errs/errs.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/common/client.hpp"
#include "plugins/kerrow/models/models.hpp"

namespace kerrow::api {

using plugincommon::APIError;
using plugincommon::Client;
using plugincommon::ResourceNotFoundError;

/// "kerrow CLI plugin v 0.1.0 /" and the platform word.
std::string UserAgent();

/// The IAM-token client of a service: the plug-in's User-Agent, the stored IAM token, one refresh on
/// 401; a non-empty KERROW_ENDPOINT replaces a non-empty base URL.
std::shared_ptr<Client> NewClient(std::string endpoint, std::shared_ptr<plugin::PluginContext> context);

/// The value escaped as one path segment; "", "." and ".." are refused.
errs::Result<std::string> pathSegment(std::string_view value);

class CFAdminRepository {
 public:
  virtual ~CFAdminRepository() = default;
  /// Every environment of the account, page after page.
  virtual errs::Result<std::vector<models::EnvInfo>> ListInstances() = 0;
  virtual errs::Result<models::KerrowInstanceStats> GetKerrowInstanceStats(const std::string& envID) = 0;
  virtual errs::Result<models::Cells> GetCells(const std::string& envID) = 0;
  /// The tokens go in the body of the GET and in X-Auth-Refresh-Token.
  virtual errs::Result<models::NodesStatus> GetNodesStatus(const std::string& envID) = 0;
  /// 202 is success, 409 ErrScalingInProgress, another success status ErrUpdateCells.
  virtual errs::Result<> AddCells(const std::string& envID, const std::string& resourceGroupID, int64_t count,
                                  const std::string& location, const std::string& cellType) = 0;
  virtual errs::Result<> DeleteCells(const std::string& envID, const std::string& resourceGroupID, int64_t count,
                                     const std::string& location, const std::string& cellType) = 0;
  /// The service's catalog entry with its plans and their deployments.
  virtual errs::Result<models::Entry> GetServiceInformation() = 0;
  /// The datacenters of the standard plan whose tags hold the region, with display names in the language.
  virtual errs::Result<std::vector<models::Location>> GetLocations(const std::string& region,
                                                                   const std::string& language) = 0;
  /// The user's VLANs in the datacenter; the tokens of `auth` go in Authorization and X-Auth-Refresh-Token.
  virtual errs::Result<std::vector<models::VLAN>> GetVlans(const std::string& datacenter,
                                                           const models::AuthBody& auth) = 0;
  virtual errs::Result<> Provision(const models::ProvisionBody& body) = 0;
};

/// The display name of a datacenter: the first non-empty text of a matching "dc" node under the entry's
/// geographies, depth first; "" when none.
std::string getDisplayNameForDC(const std::string& language, const models::Entry& entry, const std::string& datacenter);

/// The repository over a client of the admin service's endpoint (CF_ADMIN_ENDPOINT or derived).
std::shared_ptr<CFAdminRepository> NewCFAdminRepository(std::shared_ptr<plugin::PluginContext> context);

}  // namespace kerrow::api
