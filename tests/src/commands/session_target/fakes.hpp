// Test doubles for the target machinery: repositories, a command-line context with given options, and
// a configuration in a throw-away folder.
#pragma once

#include <gmock/gmock.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/accounts.hpp"
#include "api/regions.hpp"
#include "api/resource_catalog.hpp"
#include "command_registry/context.hpp"
#include "common/encoding/encoding.hpp"
#include "configuration/core_config/repository.hpp"
#include "support/scoped_env.hpp"

namespace session_target_test {

class MockAccountRepository : public api::AccountRepository {
 public:
  MOCK_METHOD(errs::Result<std::optional<models::AccountUser>>, FindAccountUserByUserId,
              (const std::string&, const std::string&), (override));
  MOCK_METHOD(errs::Result<std::vector<models::AccountUser>>, GetAccountUsers, (const std::string&), (override));
  MOCK_METHOD(errs::Result<std::int64_t>, GetLinkedAccountID, (const std::string&), (override));
  MOCK_METHOD(errs::Result<>, InviteUser,
              (const std::string&, const std::string&, const models::OrganizationID&, const std::string&,
               const std::string&, const std::string&),
              (override));
  MOCK_METHOD(errs::Result<>, ReinviteUser, (const std::string&, const std::string&), (override));
  MOCK_METHOD(errs::Result<>, RemoveAccountUser, (const std::string&, const std::string&), (override));
  MOCK_METHOD(errs::Result<models::Account>, V1Account, (const std::string&), (override));
  MOCK_METHOD(errs::Result<models::Account>, V1AccountOfOrigin, (const std::string&, const models::AccountOrigin&),
              (override));
  MOCK_METHOD(clients::Listing<models::Account>, V1Accounts, (), (override));
  MOCK_METHOD(errs::Result<std::vector<models::Account>>, V1AccountsOfOrigin, (const models::AccountOrigin&),
              (override));
  MOCK_METHOD(errs::Result<models::V2Account>, V2Account, (const std::string&), (override));
  MOCK_METHOD(errs::Result<std::optional<models::V2Account>>, V2AccountByOrg, (const std::string&, const std::string&),
              (override));
  MOCK_METHOD(errs::Result<models::V2Account>, V2AccountByOwner, (const std::string&), (override));
  MOCK_METHOD(clients::Listing<models::V2Account>, V2Accounts, (), (override));
  MOCK_METHOD(errs::Result<std::vector<models::V2Account>>, V2AccountsByOwner, (const std::string&), (override));
};

class MockZIDORegionRepository : public api::ZIDORegionRepository {
 public:
  MOCK_METHOD(errs::Result<std::vector<api::ZIDORegion>>, Regions, (), (override));
  MOCK_METHOD(errs::Result<std::optional<api::ZIDORegion>>, FindRegionByName, (const std::string&), (override));
  MOCK_METHOD(errs::Result<std::vector<api::ZIDORegion>>, PublicRegions, (), (override));
  MOCK_METHOD(errs::Result<std::optional<api::ZIDORegion>>, FindRegionById, (const std::string&), (override));
};

class MockResourceCatalogRepository : public api::ResourceCatalogRepository {
 public:
  using Service = models::resource::Service;
  using ServicePlan = models::resource::ServicePlan;
  using Template = models::resource::Template;
  MOCK_METHOD(errs::Result<Service>, FindServiceByName, (const std::string&, bool), (override));
  MOCK_METHOD(errs::Result<ServicePlan>, FindServicePlanByName, (const std::string&, const Service&), (override));
  MOCK_METHOD(errs::Result<Template>, GetRuntime, (const std::string&), (override));
  MOCK_METHOD(clients::Listing<Template>, GetRuntimes, (), (override));
  MOCK_METHOD(errs::Result<Service>, GetService, (const std::string&, bool), (override));
  MOCK_METHOD(errs::Result<std::optional<models::resource::ServiceDeploymentAlias>>, GetServiceDeploymentAlias,
              (const std::string&, const std::string&, const std::string&), (override));
  MOCK_METHOD(errs::Result<std::string>, GetServiceID, (const std::string&), (override));
  MOCK_METHOD(errs::Result<std::string>, GetServiceName, (const std::string&), (override));
  MOCK_METHOD(errs::Result<ServicePlan>, GetServicePlan, (const std::string&), (override));
  MOCK_METHOD(errs::Result<std::string>, GetServicePlanID, (const Service&, const std::string&), (override));
  MOCK_METHOD(errs::Result<std::string>, GetServicePlanName, (const std::string&), (override));
  MOCK_METHOD(errs::Result<Template>, GetTemplate, (const std::string&), (override));
  MOCK_METHOD(clients::Listing<Template>, GetTemplates, (), (override));
  MOCK_METHOD(clients::Listing<models::resource::ServiceDeploymentAlias>, ListServiceDeploymentAliases,
              (const std::string&), (override));
  MOCK_METHOD(clients::Listing<models::resource::ServiceDeployment>, ListServiceDeployments, (const std::string&),
              (override));
  MOCK_METHOD(errs::Result<>, ListServicePlans, (const ServicePlanVisitor&, const Service&), (override));
  MOCK_METHOD(errs::Result<>, ListServices, (const ServiceVisitor&), (override));
  MOCK_METHOD(errs::Result<models::resource::Region>, PublicRegionByName, (const std::string&), (override));
  MOCK_METHOD(errs::Result<std::vector<models::resource::Region>>, PublicRegions, (), (override));
  MOCK_METHOD(errs::Result<models::resource::Region>, RegionByName, (const std::string&), (override));
  MOCK_METHOD(errs::Result<std::vector<models::resource::Region>>, Regions, (), (override));
};

/// A parsed command line: the options that stand on it, with their values ("" for switches).
class OptionsContext : public command_registry::Context {
 public:
  explicit OptionsContext(std::map<std::string, std::string, std::less<>> given) : given_(std::move(given)) {}

  bool IsSet(std::string_view name) const override { return given_.contains(name); }
  std::string String(std::string_view name) const override {
    auto it = given_.find(name);
    return it == given_.end() ? std::string() : it->second;
  }
  int64_t Int(std::string_view) const override { return 0; }
  bool Bool(std::string_view name) const override { return IsSet(name) && String(name) != "false"; }
  std::vector<std::string> Args() const override { return {}; }
  std::string CommandName() const override { return "target"; }
  std::string CommandFullName() const override { return "target"; }
  std::vector<std::string> CommandFlagNames() const override { return {}; }
  std::string AppName() const override { return "vt"; }
  std::vector<std::string> ParentArgs() const override { return {}; }

 private:
  std::map<std::string, std::string, std::less<>> given_;
};

/// A stored access token ("bearer" and an unsigned token) whose payload is the JSON claims.
inline std::string Token(const std::string& claims) {
  return "bearer " + encoding::Base64RawURLEncode(R"({"alg":"none"})") + "." + encoding::Base64RawURLEncode(claims) +
         ".sig";
}

inline sdk::models::ResourceGroup Group(std::string guid, std::string name) {
  sdk::models::ResourceGroup g;
  g.GUID = std::move(guid);
  g.Name = std::move(name);
  return g;
}
inline sdk::models::OrganizationFields Org(std::string guid, std::string name) {
  sdk::models::OrganizationFields o;
  o.GUID = std::move(guid);
  o.Name = std::move(name);
  return o;
}
inline sdk::models::SpaceFields Space(std::string guid, std::string name) {
  sdk::models::SpaceFields s;
  s.GUID = std::move(guid);
  s.Name = std::move(name);
  return s;
}

/// Both configuration documents in a temporary folder that lives as long as the value.
struct TempConfig {
  test_support::ScopedTempDir dir;
  std::shared_ptr<core_config::Repository> config =
      core_config::NewCoreConfigFromPath(dir.Sub(".cf/config.json"), dir.Sub("config.json"), nullptr);
};

}  // namespace session_target_test
