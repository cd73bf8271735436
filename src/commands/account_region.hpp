// Accounts and regions as the target and login steps see them, whichever service they come from.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/accounts.hpp"
#include "api/regions.hpp"
#include "api/resource_catalog.hpp"
#include "common/errs/errs.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/account.hpp"
#include "models/cf.hpp"
#include "models/resource/catalog.hpp"

namespace commands {

/// What every account offers, whichever generation of the account API it came from.
struct accountInfo {
  std::string GUID;
  std::string Name;
  /// Empty when no classic-infrastructure account is linked, or when that is unknown.
  std::string LinkedOrvidAccountID;
  std::string OwnerUserID;
};

class account {
 public:
  virtual ~account() = default;
  virtual commands::accountInfo accountInfo() const = 0;
  /// The Cloud Foundry organisations that the account owns.
  virtual errs::Result<std::vector<models::AccountOrganization>> accountOrganizations() const = 0;
};

class accountFetcher {
 public:
  virtual ~accountFetcher() = default;
  virtual errs::Result<std::shared_ptr<commands::account>> account(const std::string& accountID) = 0;
  /// The account that owns the organisation; nullptr (and no error) when none is known.
  virtual errs::Result<std::shared_ptr<commands::account>> accountByOrg(const models::OrganizationID& org) = 0;
  /// Every account the user can see.
  virtual errs::Result<std::vector<std::shared_ptr<commands::account>>> accounts() = 0;
};

/// A first-generation account; its organisations are read from the second-generation record.
class v1accountWrapper final : public account {
 public:
  v1accountWrapper(models::Account acc, std::shared_ptr<api::AccountRepository> repo)
      : account_(std::move(acc)), repo_(std::move(repo)) {}
  commands::accountInfo accountInfo() const override;
  errs::Result<std::vector<models::AccountOrganization>> accountOrganizations() const override;

 private:
  models::Account account_;
  std::shared_ptr<api::AccountRepository> repo_;
};

/// A second-generation account: it carries its organisations and no linked infrastructure id.
class v2accountWrapper final : public account {
 public:
  explicit v2accountWrapper(models::V2Account acc) : account_(std::move(acc)) {}
  commands::accountInfo accountInfo() const override;
  errs::Result<std::vector<models::AccountOrganization>> accountOrganizations() const override;

 private:
  models::V2Account account_;
};

/// Accounts of origin "BSS" from the first-generation API (identity-service logins to public clouds).
class v1accountFetcher final : public accountFetcher {
 public:
  explicit v1accountFetcher(std::shared_ptr<api::AccountRepository> repo) : repo_(std::move(repo)) {}
  errs::Result<std::shared_ptr<commands::account>> account(const std::string& accountID) override;
  errs::Result<std::shared_ptr<commands::account>> accountByOrg(const models::OrganizationID& org) override;
  errs::Result<std::vector<std::shared_ptr<commands::account>>> accounts() override;

 private:
  std::shared_ptr<api::AccountRepository> repo_;
};

/// Accounts from the second-generation API.
class v2accountFetcher final : public accountFetcher {
 public:
  explicit v2accountFetcher(std::shared_ptr<api::AccountRepository> repo) : repo_(std::move(repo)) {}
  errs::Result<std::shared_ptr<commands::account>> account(const std::string& accountID) override;
  errs::Result<std::shared_ptr<commands::account>> accountByOrg(const models::OrganizationID& org) override;
  errs::Result<std::vector<std::shared_ptr<commands::account>>> accounts() override;

 private:
  std::shared_ptr<api::AccountRepository> repo_;
};

/// The first-generation fetcher when an identity-service token is stored and the cloud is not
/// dedicated; the second-generation one otherwise.
std::shared_ptr<accountFetcher> createAccountFetcher(std::shared_ptr<api::AccountRepository> repo,
                                                     const core_config::Repository& config);

/// A region as the target steps handle it.
class Region {
 public:
  virtual ~Region() = default;
  /// The region's record in the ZIDO proxy; nullopt when the proxy does not know it.
  virtual errs::Result<std::optional<api::ZIDORegion>> GetZIDORegion() = 0;
  /// The region id that the configuration stores with the region.
  virtual std::string ZIDOID() const = 0;
  /// The name as the user types it (us-south).
  virtual std::string Name() const = 0;
};

/// A global-catalog region; its ZIDO record is looked up on first use and kept, also when the proxy
/// does not know it. A failed lookup is not kept, so the next call asks again.
class rcRegion final : public Region {
 public:
  rcRegion(models::resource::Region r, std::shared_ptr<api::ZIDORegionRepository> zidoRepo)
      : r_(std::move(r)), zidoRepo_(std::move(zidoRepo)) {}
  errs::Result<std::optional<api::ZIDORegion>> GetZIDORegion() override;
  std::string ZIDOID() const override { return r_.ZIDOID; }
  std::string Name() const override { return r_.Name; }

 private:
  models::resource::Region r_;
  std::shared_ptr<api::ZIDORegionRepository> zidoRepo_;
  bool cacheSet_ = false;
  std::optional<api::ZIDORegion> cache_;
};

/// A region as the ZIDO proxy lists it.
class zidoRegion final : public Region {
 public:
  explicit zidoRegion(api::ZIDORegion r) : r_(std::move(r)) {}
  errs::Result<std::optional<api::ZIDORegion>> GetZIDORegion() override { return r_; }
  std::string ZIDOID() const override { return r_.ID; }
  std::string Name() const override { return r_.Name; }

 private:
  api::ZIDORegion r_;
};

/// A configured region that the ZIDO proxy does not know.
class nonZIDORegion final : public Region {
 public:
  nonZIDORegion(std::string name, std::string zidoid) : name_(std::move(name)), zidoid_(std::move(zidoid)) {}
  errs::Result<std::optional<api::ZIDORegion>> GetZIDORegion() override { return std::nullopt; }
  std::string ZIDOID() const override { return zidoid_; }
  std::string Name() const override { return name_; }

 private:
  std::string name_;
  std::string zidoid_;
};

/// Finds and lists regions. An unknown name is a ModelNotFoundError of type "Region" naming it.
class RegionService {
 public:
  virtual ~RegionService() = default;
  virtual errs::Result<std::shared_ptr<Region>> FindByName(const std::string& name) = 0;
  virtual errs::Result<std::vector<std::shared_ptr<Region>>> List() = 0;
};

/// Regions of the global catalog (public clouds), each able to reach its ZIDO record.
class regionServicePublic final : public RegionService {
 public:
  regionServicePublic(std::shared_ptr<api::ResourceCatalogRepository> catalog,
                      std::shared_ptr<api::ZIDORegionRepository> zido)
      : catalog_(std::move(catalog)), zido_(std::move(zido)) {}
  errs::Result<std::shared_ptr<Region>> FindByName(const std::string& name) override;
  errs::Result<std::vector<std::shared_ptr<Region>>> List() override;

 private:
  std::shared_ptr<api::ResourceCatalogRepository> catalog_;
  std::shared_ptr<api::ZIDORegionRepository> zido_;
};

/// Regions of the ZIDO proxy (other clouds).
class regionServiceNonPublic final : public RegionService {
 public:
  explicit regionServiceNonPublic(std::shared_ptr<api::ZIDORegionRepository> zido) : zido_(std::move(zido)) {}
  errs::Result<std::shared_ptr<Region>> FindByName(const std::string& name) override;
  errs::Result<std::vector<std::shared_ptr<Region>>> List() override;

 private:
  std::shared_ptr<api::ZIDORegionRepository> zido_;
};

}  // namespace commands
