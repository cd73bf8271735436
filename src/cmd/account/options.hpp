// The region, organisation and account options of the account tree's commands, and the resolution of a
// region into a proxy client and a cloud controller client that carry a UAA token for it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "api/cf/cloudcontroller/cloudcontroller.hpp"
#include "api/zido/zido.hpp"
#include "authentication/token.hpp"
#include "cmd/dependency/dependency.hpp"
#include "cmdtree/command.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"

namespace cmd::account {

/// The clients of one resolution; CC is null exactly when no single region was resolved.
struct RegionClients {
  std::shared_ptr<zido::Client> ZIDO;
  std::shared_ptr<cloudcontroller::Client> CC;
};

/// -r, --region. After resolution RegionName is the proxy's name of the region, or "all".
struct RegionOption {
  std::string RegionName;
  bool RegionRequired = false;

  void AddFlag(cmdtree::Command& command);
  /// The region the option or the configuration names; nullopt for every region.
  errs::Result<std::optional<zido::Region>> DetermineRegion(dependency::Dependency& dep);
  /// The proxy client (on the region's proxy when one region applies) and the region's cloud controller
  /// client, sharing one token provider; the stored IAM token is exchanged for a UAA token kept in memory
  /// unless a public Cloud Foundry is targeted and logged in.
  errs::Result<RegionClients> DetermineRegionAndClients(dependency::Dependency& dep);
  /// The region choice over a region repository.
  errs::Result<std::optional<zido::Region>> getRegion(zido::RegionRepository& regions,
                                                      const core_config::Repository& config);
};

/// -o, --org.
struct OrgOption {
  std::string OrgName;

  void AddFlag(cmdtree::Command& command);
  /// The organisation of -o, else the targeted one of a targeted public Cloud Foundry.
  errs::Result<zido::OrganizationFields> DetermineOrg(const core_config::Repository& config, zido::OrgRepository& orgs,
                                                      const std::string& region);
};

/// A region's clients and an organisation in that region.
struct RegionOrg {
  RegionClients Clients;
  zido::OrganizationFields Org;
};

/// The region's clients, then the organisation of `org` through the region's proxy client; the first
/// failure is returned as it is.
errs::Result<RegionOrg> DetermineRegionAndOrg(dependency::Dependency& dep, RegionOption& region, OrgOption& org);

/// -c, --account-id.
struct AccountOption {
  std::string AccountID;
  bool AccountRequired = false;

  void AddFlag(cmdtree::Command& command);
  /// -c, else the targeted account; none is an error only when AccountRequired.
  errs::Result<std::string> DetermineAccountID(const core_config::Repository& config);
};

/// The tip naming -r and the target command.
std::string setRegionTipMessage();
using authentication::trimTokenType;
/// FindByName of the region repository; a miss is the "was either not found" error with the tip.
errs::Result<zido::Region> getRegion(zido::RegionRepository& regions, const std::string& name);

}  // namespace cmd::account
