// IPsec tunnel contexts: reads and settings, subnets, address translations, configuration push,
// orders and cancellation.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/location.hpp"
#include "infra/services/network.hpp"
#include "infra/services/product.hpp"
#include "infra/session/session.hpp"

namespace managers {

using TunnelContext = datatypes::Network_Tunnel_Module_Context;
using Translation = datatypes::Network_Tunnel_Module_Context_Address_Translation;

inline constexpr const char* kTunnelContextDefaultMask = "id,name,friendlyName,internalPeerIpAddress,customerPeerIpAddress,createDate";

/// The settings of UpdateTunnelContext: empty texts and absent integers leave a property as read; a
/// given 0 is sent.
struct TunnelSettings {
  std::string FriendlyName, RemotePeer, PresharedKey, PhaseOneAuthentication, PhaseOneEncryption;
  std::optional<std::int64_t> PhaseOneDiffieHellmanGroup, PhaseOneKeylife;
  std::string PhaseTwoAuthentication, PhaseTwoEncryption;
  std::optional<std::int64_t> PhaseTwoDiffieHellmanGroup, PhaseTwoPerfectForwardSecrecy, PhaseTwoKeylife;
};

class IPSECManager {
 public:
  virtual ~IPSECManager();
  virtual errs::Result<> AddInternalSubnet(std::int64_t contextId, std::int64_t subnetId) = 0;
  virtual errs::Result<> AddRemoteSubnet(std::int64_t contextId, std::int64_t subnetId) = 0;
  virtual errs::Result<> AddServiceSubnet(std::int64_t contextId, std::int64_t subnetId) = 0;
  virtual errs::Result<> ApplyConfiguration(std::int64_t contextId) = 0;
  virtual errs::Result<> CancelTunnelContext(std::int64_t contextId, bool immediate, const std::string& reason) = 0;
  virtual errs::Result<datatypes::Network_Customer_Subnet> CreateRemoteSubnet(std::int64_t accountId,
                                                                              const std::string& networkIdentifier,
                                                                              std::int64_t cidr) = 0;
  virtual errs::Result<Translation> CreateTranslation(std::int64_t contextId, const std::string& staticIP,
                                                      const std::string& remoteIP, const std::string& notes) = 0;
  virtual errs::Result<> DeleteRemoteSubnet(std::int64_t contextId, std::int64_t subnetId) = 0;
  virtual errs::Result<Translation> GetTranslation(std::int64_t contextId, std::int64_t translationId) = 0;
  virtual errs::Result<std::vector<Translation>> GetTranslations(std::int64_t contextId) = 0;
  virtual errs::Result<TunnelContext> GetTunnelContext(std::int64_t contextId, const std::string& mask) = 0;
  virtual errs::Result<std::vector<TunnelContext>> GetTunnelContexts(std::int64_t orderId, const std::string& mask) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> OrderTunnelContext(const std::string& datacenter) = 0;
  virtual errs::Result<> RemoveInternalSubnet(std::int64_t contextId, std::int64_t subnetId) = 0;
  virtual errs::Result<> RemoveRemoteSubnet(std::int64_t contextId, std::int64_t subnetId) = 0;
  virtual errs::Result<> RemoveServiceSubnet(std::int64_t contextId, std::int64_t subnetId) = 0;
  virtual errs::Result<> RemoveTranslation(std::int64_t contextId, std::int64_t translationId) = 0;
  virtual errs::Result<Translation> UpdateTranslation(std::int64_t contextId, std::int64_t translationId,
                                                      const std::string& staticIP, const std::string& remoteIP,
                                                      const std::string& notes) = 0;
  virtual errs::Result<TunnelContext> UpdateTunnelContext(std::int64_t contextId, const TunnelSettings& settings) = 0;
};

struct ipsecManager final : IPSECManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Account AccountService;
  services::Network_Tunnel_Module_Context ContextService;
  services::Network_Customer_Subnet RemoteSubnetService;
  services::Product_Package PackageService;
  services::Location_Datacenter LocationService;
  services::Product_Order OrderService;
  services::Billing_Item BillingService;

  errs::Result<> AddInternalSubnet(std::int64_t contextId, std::int64_t subnetId) override;
  errs::Result<> AddRemoteSubnet(std::int64_t contextId, std::int64_t subnetId) override;
  errs::Result<> AddServiceSubnet(std::int64_t contextId, std::int64_t subnetId) override;
  errs::Result<> ApplyConfiguration(std::int64_t contextId) override;
  errs::Result<> CancelTunnelContext(std::int64_t contextId, bool immediate, const std::string& reason) override;
  errs::Result<datatypes::Network_Customer_Subnet> CreateRemoteSubnet(std::int64_t accountId,
                                                                      const std::string& networkIdentifier,
                                                                      std::int64_t cidr) override;
  errs::Result<Translation> CreateTranslation(std::int64_t contextId, const std::string& staticIP,
                                              const std::string& remoteIP, const std::string& notes) override;
  errs::Result<> DeleteRemoteSubnet(std::int64_t contextId, std::int64_t subnetId) override;
  errs::Result<Translation> GetTranslation(std::int64_t contextId, std::int64_t translationId) override;
  errs::Result<std::vector<Translation>> GetTranslations(std::int64_t contextId) override;
  errs::Result<TunnelContext> GetTunnelContext(std::int64_t contextId, const std::string& mask) override;
  errs::Result<std::vector<TunnelContext>> GetTunnelContexts(std::int64_t orderId, const std::string& mask) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> OrderTunnelContext(const std::string& datacenter) override;
  errs::Result<> RemoveInternalSubnet(std::int64_t contextId, std::int64_t subnetId) override;
  errs::Result<> RemoveRemoteSubnet(std::int64_t contextId, std::int64_t subnetId) override;
  errs::Result<> RemoveServiceSubnet(std::int64_t contextId, std::int64_t subnetId) override;
  errs::Result<> RemoveTranslation(std::int64_t contextId, std::int64_t translationId) override;
  errs::Result<Translation> UpdateTranslation(std::int64_t contextId, std::int64_t translationId,
                                              const std::string& staticIP, const std::string& remoteIP,
                                              const std::string& notes) override;
  errs::Result<TunnelContext> UpdateTunnelContext(std::int64_t contextId, const TunnelSettings& settings) override;
};

std::shared_ptr<IPSECManager> NewIPSECManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
