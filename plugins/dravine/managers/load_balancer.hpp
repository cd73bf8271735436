// Local load balancers: products, datacenters, orders and cancellation, listings, and the service
// groups and services inside a load balancer.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/datatypes/records/product.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/location.hpp"
#include "infra/services/network.hpp"
#include "infra/services/product.hpp"
#include "infra/session/session.hpp"

namespace managers {

using LoadBalancer = datatypes::Network_Application_Delivery_Controller_LoadBalancer_VirtualIpAddress;

inline constexpr const char* kLoadBalancerDefaultMask =
    "loadBalancerHardware[datacenter],ipAddress,virtualServers[serviceGroups[routingMethod,routingType,"
    "services[healthChecks[type],groupReferences,ipAddress]]]";

/// The optional settings of a service; absent ones take defaults (add) or stay as read (edit).
struct ServiceOptions {
  std::optional<std::int64_t> IPAddressId, Port;
  std::optional<bool> Enabled;
  std::optional<std::int64_t> HealthCheckTypeId, Weight;
};

/// The optional settings of a service group (a virtual server and its first group).
struct ServiceGroupOptions {
  std::optional<std::int64_t> Allocation, Port, RoutingTypeId, RoutingMethodId;
};

class LoadBalancerManager {
 public:
  virtual ~LoadBalancerManager();
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> AddLocalLoadBalancer(std::int64_t priceId,
                                                                                        const std::string& datacenter) = 0;
  /// Fails unsent when no virtual server of the load balancer has the group id.
  virtual errs::Result<> AddService(std::int64_t loadBalancerId, std::int64_t groupId, const ServiceOptions& options) = 0;
  virtual errs::Result<> AddServiceGroup(std::int64_t loadBalancerId, const ServiceGroupOptions& options) = 0;
  virtual errs::Result<> CancelLoadBalancer(std::int64_t loadBalancerId) = 0;
  virtual errs::Result<> DeleteService(std::int64_t serviceId) = 0;
  virtual errs::Result<> DeleteServiceGroup(std::int64_t groupId) = 0;
  /// Finds the service by id anywhere in the reply; fails unsent when it is not there.
  virtual errs::Result<> EditService(std::int64_t loadBalancerId, std::int64_t serviceId,
                                     const ServiceOptions& options) = 0;
  virtual errs::Result<> EditServiceGroup(std::int64_t loadBalancerId, std::int64_t groupId,
                                          const ServiceGroupOptions& options) = 0;
  virtual errs::Result<std::vector<datatypes::Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type>>
  GetHealthCheckTypes() = 0;
  virtual errs::Result<std::vector<datatypes::Product_Item>> GetLBPackages() = 0;
  virtual errs::Result<LoadBalancer> GetLocalLoadBalancer(std::int64_t loadBalancerId, const std::string& mask) = 0;
  virtual errs::Result<std::vector<LoadBalancer>> GetLocalLoadBalancers(const std::string& datacenter,
                                                                        std::int64_t orderId,
                                                                        const std::string& ipAddress) = 0;
  virtual errs::Result<std::int64_t> GetLocation(const std::string& datacenter) = 0;
  virtual errs::Result<std::vector<datatypes::Network_Application_Delivery_Controller_LoadBalancer_Routing_Method>>
  GetRoutingMethods() = 0;
  virtual errs::Result<std::vector<datatypes::Network_Application_Delivery_Controller_LoadBalancer_Routing_Type>>
  GetRoutingTypes() = 0;
  virtual errs::Result<> ResetServiceGroup(std::int64_t loadBalancerId, std::int64_t groupId) = 0;
  virtual errs::Result<> ToggleServiceStatus(std::int64_t serviceId) = 0;
};

struct loadBalancerManager final : LoadBalancerManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Account AccountService;
  services::Product_Package ProductService;
  services::Network_Application_Delivery_Controller_LoadBalancer_VirtualIpAddress LoadBalancerService;
  services::Network_Application_Delivery_Controller_LoadBalancer_Service LoadBalancerServiceService;
  services::Network_Application_Delivery_Controller_LoadBalancer_VirtualServer LoadBalancerVirtualServerService;
  services::Network_Application_Delivery_Controller_LoadBalancer_Service_Group LoadBalancerServiceGroupService;
  services::Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type HealthCheckTypeService;
  services::Network_Application_Delivery_Controller_LoadBalancer_Routing_Method RoutingMethodService;
  services::Network_Application_Delivery_Controller_LoadBalancer_Routing_Type RoutingTypeService;
  services::Location LocationService;
  services::Billing_Item BillingService;
  services::Product_Order OrderService;

  errs::Result<datatypes::Container_Product_Order_Receipt> AddLocalLoadBalancer(std::int64_t priceId,
                                                                                const std::string& datacenter) override;
  errs::Result<> AddService(std::int64_t loadBalancerId, std::int64_t groupId, const ServiceOptions& options) override;
  errs::Result<> AddServiceGroup(std::int64_t loadBalancerId, const ServiceGroupOptions& options) override;
  errs::Result<> CancelLoadBalancer(std::int64_t loadBalancerId) override;
  errs::Result<> DeleteService(std::int64_t serviceId) override;
  errs::Result<> DeleteServiceGroup(std::int64_t groupId) override;
  errs::Result<> EditService(std::int64_t loadBalancerId, std::int64_t serviceId, const ServiceOptions& options) override;
  errs::Result<> EditServiceGroup(std::int64_t loadBalancerId, std::int64_t groupId,
                                  const ServiceGroupOptions& options) override;
  errs::Result<std::vector<datatypes::Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type>>
  GetHealthCheckTypes() override;
  errs::Result<std::vector<datatypes::Product_Item>> GetLBPackages() override;
  errs::Result<LoadBalancer> GetLocalLoadBalancer(std::int64_t loadBalancerId, const std::string& mask) override;
  errs::Result<std::vector<LoadBalancer>> GetLocalLoadBalancers(const std::string& datacenter, std::int64_t orderId,
                                                                const std::string& ipAddress) override;
  errs::Result<std::int64_t> GetLocation(const std::string& datacenter) override;
  errs::Result<std::vector<datatypes::Network_Application_Delivery_Controller_LoadBalancer_Routing_Method>>
  GetRoutingMethods() override;
  errs::Result<std::vector<datatypes::Network_Application_Delivery_Controller_LoadBalancer_Routing_Type>>
  GetRoutingTypes() override;
  errs::Result<> ResetServiceGroup(std::int64_t loadBalancerId, std::int64_t groupId) override;
  errs::Result<> ToggleServiceStatus(std::int64_t serviceId) override;
};

std::shared_ptr<LoadBalancerManager> NewLoadBalancerManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
