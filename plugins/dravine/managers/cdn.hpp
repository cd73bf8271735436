// Content delivery accounts: listings, origins, content load and purge, cancellation and orders.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/datatypes/records/product.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/network.hpp"
#include "infra/services/product.hpp"
#include "infra/session/session.hpp"

namespace managers {

/// The first price of the first CDN bandwidth (storage) item of the size, from package 0.
errs::Result<datatypes::Product_Item_Price> findBandwidthPrice(const services::Product_Package& packages,
                                                               std::int64_t bandwidth);
errs::Result<datatypes::Product_Item_Price> findStoragePrice(const services::Product_Package& packages,
                                                             std::int64_t storage);

class CDNManager {
 public:
  virtual ~CDNManager();
  virtual errs::Result<> AddOrigin(std::int64_t accountId, const std::string& mediaType, const std::string& originURL,
                                   const std::string& cname, bool secure) = 0;
  virtual errs::Result<> CancelCDNAccount(std::int64_t accountId, bool immediate, const std::string& reason) = 0;
  virtual errs::Result<datatypes::Network_ContentDelivery_Account> GetAccount(std::int64_t accountId,
                                                                              const std::string& mask) = 0;
  /// "bandwidth" and "storage": the orderable sizes, ascending.
  virtual errs::Result<std::map<std::string, std::vector<std::int64_t>>> GetCDNOrderOptions() = 0;
  virtual errs::Result<std::vector<datatypes::Container_Network_ContentDelivery_OriginPull_Mapping>> GetOrigins(
      std::int64_t accountId) = 0;
  virtual errs::Result<std::vector<datatypes::Network_ContentDelivery_Account>> ListAccounts(std::int64_t orderId) = 0;
  /// In groups of five; the first failing group ends it.
  virtual errs::Result<> LoadContent(std::int64_t accountId, const std::vector<std::string>& urls) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> OrderCDNAccount(std::int64_t bandwidth,
                                                                                   std::int64_t storage) = 0;
  virtual errs::Result<> PurgeContent(std::int64_t accountId, const std::vector<std::string>& urls) = 0;
  virtual errs::Result<> RemoveOrigin(std::int64_t accountId, const std::string& originId) = 0;
};

struct cdnManager final : CDNManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Network_ContentDelivery_Account CDNAccountService;
  services::Product_Package PackageService;
  services::Product_Order OrderService;
  services::Account AccountService;
  services::Billing_Item BillingService;

  errs::Result<> AddOrigin(std::int64_t accountId, const std::string& mediaType, const std::string& originURL,
                           const std::string& cname, bool secure) override;
  errs::Result<> CancelCDNAccount(std::int64_t accountId, bool immediate, const std::string& reason) override;
  errs::Result<datatypes::Network_ContentDelivery_Account> GetAccount(std::int64_t accountId,
                                                                      const std::string& mask) override;
  errs::Result<std::map<std::string, std::vector<std::int64_t>>> GetCDNOrderOptions() override;
  errs::Result<std::vector<datatypes::Container_Network_ContentDelivery_OriginPull_Mapping>> GetOrigins(
      std::int64_t accountId) override;
  errs::Result<std::vector<datatypes::Network_ContentDelivery_Account>> ListAccounts(std::int64_t orderId) override;
  errs::Result<> LoadContent(std::int64_t accountId, const std::vector<std::string>& urls) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> OrderCDNAccount(std::int64_t bandwidth,
                                                                           std::int64_t storage) override;
  errs::Result<> PurgeContent(std::int64_t accountId, const std::vector<std::string>& urls) override;
  errs::Result<> RemoveOrigin(std::int64_t accountId, const std::string& originId) override;
};

std::shared_ptr<CDNManager> NewCDNManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
