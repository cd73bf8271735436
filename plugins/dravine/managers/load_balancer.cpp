// Local load balancers.
#include "plugins/dravine/managers/load_balancer.hpp"

#include <utility>

#include "infra/datatypes/records/billing.hpp"
#include "infra/datatypes/records/location.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {
namespace {

using VirtualServer = datatypes::Network_Application_Delivery_Controller_LoadBalancer_VirtualServer;
using ServiceGroup = datatypes::Network_Application_Delivery_Controller_LoadBalancer_Service_Group;
using Service = datatypes::Network_Application_Delivery_Controller_LoadBalancer_Service;

errs::Error groupNotFound(std::int64_t groupId) {
  return ManagerError("Service group is {{.GroupID}} not found.", text::Map{{"GroupID", groupId}});
}

errs::Error serviceNotFound(std::int64_t serviceId) {
  return ManagerError("Service {{.ServiceID}} is not found.", text::Map{{"ServiceID", serviceId}});
}

}  // namespace

LoadBalancerManager::~LoadBalancerManager() = default;

errs::Result<std::vector<datatypes::Product_Item>> loadBalancerManager::GetLBPackages() {
  auto items = ProductService.Id(0).Filter(filter::Build({filter::Path("items.description").Contains("Load Balancer")})).GetItems();
  if (!items) return std::unexpected(items.error());
  std::vector<datatypes::Product_Item> described;
  for (auto& item : *items) {
    if (item.description) described.push_back(std::move(item));
  }
  if (described.empty()) return errs::Fail(ManagerError("No product item found for load balancer"));
  return described;
}

errs::Result<std::int64_t> loadBalancerManager::GetLocation(const std::string& datacenter) {
  auto datacenters = LocationService.GetDatacenters();
  if (!datacenters) return std::unexpected(datacenters.error());
  for (const auto& location : *datacenters) {
    if (location.name && *location.name == datacenter && location.id) return *location.id;
  }
  return errs::Fail(ManagerError("No data center is found with name {{.Name}}", text::Map{{"Name", datacenter}}));
}

errs::Result<datatypes::Container_Product_Order_Receipt> loadBalancerManager::AddLocalLoadBalancer(
    std::int64_t priceId, const std::string& datacenter) {
  auto location = GetLocation(datacenter);
  if (!location) return std::unexpected(location.error());
  datatypes::Container_Product_Order_Network_LoadBalancer order;
  order.complexType = "Dravine_Container_Product_Order_Network_LoadBalancer";
  order.packageId = 0;
  order.location = std::to_string(*location);
  order.quantity = 1;
  datatypes::Product_Item_Price price;
  price.id = priceId;
  order.prices = std::vector{std::move(price)};
  return OrderService.PlaceOrder(&order, false);
}

errs::Result<> loadBalancerManager::CancelLoadBalancer(std::int64_t loadBalancerId) {
  auto item = LoadBalancerService.Id(loadBalancerId).GetBillingItem();
  if (!item) return std::unexpected(item.error());
  if (!item->id) {
    return errs::Fail(ManagerError("No billing item is found with load balancer with ID: {{.ID}}",
                                   text::Map{{"ID", loadBalancerId}}));
  }
  return Dropped(BillingService.Id(*item->id).CancelService());
}

errs::Result<std::vector<LoadBalancer>> loadBalancerManager::GetLocalLoadBalancers(const std::string& datacenter,
                                                                                   std::int64_t orderId,
                                                                                   const std::string& ipAddress) {
  filter::Filters filters;
  if (!datacenter.empty()) filters.push_back(filter::Path("adcLoadBalancers.loadBalancerHardware.datacenter.name").Eq(datacenter));
  if (orderId != 0) filters.push_back(filter::Path("adcLoadBalancers.billingItem.orderItem.order.id").Eq(orderId));
  if (!ipAddress.empty()) filters.push_back(filter::Path("adcLoadBalancers.ipAddress.ipAddress").Eq(ipAddress));
  return AccountService.Mask("loadBalancerHardware[datacenter.name],billingItem.orderItem.order.id,ipAddress")
      .Filter(filter::Build(filters))
      .GetAdcLoadBalancers();
}

errs::Result<LoadBalancer> loadBalancerManager::GetLocalLoadBalancer(std::int64_t loadBalancerId, const std::string& mask) {
  return LoadBalancerService.Id(loadBalancerId).Mask(mask.empty() ? kLoadBalancerDefaultMask : mask).GetObject();
}

errs::Result<> loadBalancerManager::AddServiceGroup(std::int64_t loadBalancerId, const ServiceGroupOptions& options) {
  const auto handle = LoadBalancerService.Id(loadBalancerId);
  auto record = handle.Mask("virtualServers[serviceGroups[services[groupReferences]]]").GetObject();
  if (!record) return std::unexpected(record.error());
  VirtualServer server;
  server.allocation = options.Allocation.value_or(100);
  server.port = options.Port.value_or(80);
  ServiceGroup group;
  group.routingMethodId = options.RoutingMethodId.value_or(10);
  group.routingTypeId = options.RoutingTypeId.value_or(2);
  server.serviceGroups = std::vector{std::move(group)};
  if (!record->virtualServers) record->virtualServers.emplace();
  record->virtualServers->push_back(std::move(server));
  return Dropped(handle.EditObject(*record));
}

errs::Result<> loadBalancerManager::EditServiceGroup(std::int64_t loadBalancerId, std::int64_t groupId,
                                                     const ServiceGroupOptions& options) {
  const auto handle = LoadBalancerService.Id(loadBalancerId);
  auto record = handle.Mask("virtualServers[serviceGroups[services[groupReferences]]]").GetObject();
  if (!record) return std::unexpected(record.error());
  VirtualServer* server = nullptr;
  if (record->virtualServers) {
    for (auto& candidate : *record->virtualServers) {
      if (candidate.id == groupId) {
        server = &candidate;
        break;
      }
    }
  }
  if (server == nullptr) return errs::Fail(groupNotFound(groupId));
  const bool groupChange = options.RoutingTypeId || options.RoutingMethodId;
  if (groupChange && (!server->serviceGroups || server->serviceGroups->empty())) {
    return errs::Fail(ManagerError("No service group is found."));
  }
  if (options.Allocation) server->allocation = *options.Allocation;
  if (options.Port) server->port = *options.Port;
  if (groupChange) {
    auto& group = server->serviceGroups->front();
    if (options.RoutingTypeId) group.routingTypeId = *options.RoutingTypeId;
    if (options.RoutingMethodId) group.routingMethodId = *options.RoutingMethodId;
  }
  return Dropped(handle.EditObject(*record));
}

errs::Result<> loadBalancerManager::ResetServiceGroup(std::int64_t loadBalancerId, std::int64_t groupId) {
  auto servers = LoadBalancerService.Id(loadBalancerId)
                     .Mask("serviceGroups")
                     .Filter(filter::Build({filter::Path("virtualServers.id").Eq(groupId)}))
                     .GetVirtualServers();
  if (!servers) return std::unexpected(servers.error());
  if (servers->empty()) return errs::Fail(ManagerError("No virtual server is found."));
  const auto& first = servers->front();
  if (!first.serviceGroups || first.serviceGroups->empty() || !first.serviceGroups->front().id) {
    return errs::Fail(ManagerError("No service group is found."));
  }
  return Dropped(LoadBalancerServiceGroupService.Id(*first.serviceGroups->front().id).KickAllConnections());
}

errs::Result<> loadBalancerManager::AddService(std::int64_t loadBalancerId, std::int64_t groupId,
                                               const ServiceOptions& options) {
  const auto handle = LoadBalancerService.Id(loadBalancerId);
  auto record =
      handle.Mask("virtualServers[serviceGroups[services[enabled,port,ipAddressId,healthChecks,groupReferences.weight]]]")
          .GetObject();
  if (!record) return std::unexpected(record.error());
  bool added = false;
  if (record->virtualServers) {
    for (auto& server : *record->virtualServers) {
      if (server.id != groupId || !server.serviceGroups || server.serviceGroups->empty()) continue;
      Service service;
      service.enabled = options.Enabled.value_or(true) ? 1 : 0;
      service.port = options.Port.value_or(80);
      service.ipAddressId = options.IPAddressId;
      datatypes::Network_Application_Delivery_Controller_LoadBalancer_Health_Check check;
      check.healthCheckTypeId = options.HealthCheckTypeId.value_or(21);
      service.healthChecks = std::vector{std::move(check)};
      datatypes::Network_Application_Delivery_Controller_LoadBalancer_Service_Group_CrossReference reference;
      reference.weight = options.Weight.value_or(1);
      service.groupReferences = std::vector{std::move(reference)};
      auto& group = server.serviceGroups->front();
      if (!group.services) group.services.emplace();
      group.services->push_back(std::move(service));
      added = true;
    }
  }
  // Nothing to add to: the record is not sent back unchanged.
  if (!added) return errs::Fail(groupNotFound(groupId));
  return Dropped(handle.EditObject(*record));
}

errs::Result<> loadBalancerManager::EditService(std::int64_t loadBalancerId, std::int64_t serviceId,
                                                const ServiceOptions& options) {
  const auto handle = LoadBalancerService.Id(loadBalancerId);
  auto servers = handle.Mask("serviceGroups[services[id,enabled,port,ipAddressId,healthChecks.healthCheckTypeId,"
                             "groupReferences.weight]]")
                     .Filter(filter::Build({filter::Path("virtualServers.serviceGroups.services.id").Eq(serviceId)}))
                     .GetVirtualServers();
  if (!servers) return std::unexpected(servers.error());
  if (servers->empty()) return errs::Fail(ManagerError("No virtual server is found."));
  // The service by its id, wherever the reply holds it.
  Service* service = nullptr;
  for (auto& server : *servers) {
    if (!server.serviceGroups) continue;
    for (auto& group : *server.serviceGroups) {
      if (!group.services) continue;
      for (auto& candidate : *group.services) {
        if (service == nullptr && candidate.id == serviceId) service = &candidate;
      }
    }
  }
  if (service == nullptr) return errs::Fail(serviceNotFound(serviceId));
  const bool noReference = !service->groupReferences || service->groupReferences->empty();
  const bool noCheck = !service->healthChecks || service->healthChecks->empty();
  if ((options.Weight && noReference) || (options.HealthCheckTypeId && noCheck)) {
    return errs::Fail(ManagerError("The service {{.ServiceID}} has no group reference or health check to change.",
                                   text::Map{{"ServiceID", serviceId}}));
  }
  if (options.Enabled) service->enabled = *options.Enabled ? 1 : 0;
  if (options.Port) service->port = *options.Port;
  if (options.Weight) service->groupReferences->front().weight = *options.Weight;
  if (options.HealthCheckTypeId) service->healthChecks->front().healthCheckTypeId = *options.HealthCheckTypeId;
  if (options.IPAddressId) service->ipAddressId = *options.IPAddressId;
  LoadBalancer record;
  record.virtualServers = std::move(*servers);
  return Dropped(handle.EditObject(record));
}

errs::Result<> loadBalancerManager::DeleteService(std::int64_t serviceId) {
  return Dropped(LoadBalancerServiceService.Id(serviceId).DeleteObject());
}

errs::Result<> loadBalancerManager::DeleteServiceGroup(std::int64_t groupId) {
  return Dropped(LoadBalancerVirtualServerService.Id(groupId).DeleteObject());
}

errs::Result<> loadBalancerManager::ToggleServiceStatus(std::int64_t serviceId) {
  return Dropped(LoadBalancerServiceService.Id(serviceId).ToggleStatus());
}

errs::Result<std::vector<datatypes::Network_Application_Delivery_Controller_LoadBalancer_Health_Check_Type>>
loadBalancerManager::GetHealthCheckTypes() {
  return HealthCheckTypeService.GetAllObjects();
}

errs::Result<std::vector<datatypes::Network_Application_Delivery_Controller_LoadBalancer_Routing_Method>>
loadBalancerManager::GetRoutingMethods() {
  return RoutingMethodService.GetAllObjects();
}

errs::Result<std::vector<datatypes::Network_Application_Delivery_Controller_LoadBalancer_Routing_Type>>
loadBalancerManager::GetRoutingTypes() {
  return RoutingTypeService.GetAllObjects();
}

std::shared_ptr<LoadBalancerManager> NewLoadBalancerManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<loadBalancerManager>();
  manager->AccountService = services::GetAccountService(*sess);
  manager->ProductService = services::GetProductPackageService(*sess);
  manager->LoadBalancerService = services::GetNetworkApplicationDeliveryControllerLoadBalancerVirtualIpAddressService(*sess);
  manager->LoadBalancerServiceService = services::GetNetworkApplicationDeliveryControllerLoadBalancerServiceService(*sess);
  manager->LoadBalancerVirtualServerService =
      services::GetNetworkApplicationDeliveryControllerLoadBalancerVirtualServerService(*sess);
  manager->LoadBalancerServiceGroupService =
      services::GetNetworkApplicationDeliveryControllerLoadBalancerServiceGroupService(*sess);
  manager->HealthCheckTypeService = services::GetNetworkApplicationDeliveryControllerLoadBalancerHealthCheckTypeService(*sess);
  manager->RoutingMethodService = services::GetNetworkApplicationDeliveryControllerLoadBalancerRoutingMethodService(*sess);
  manager->RoutingTypeService = services::GetNetworkApplicationDeliveryControllerLoadBalancerRoutingTypeService(*sess);
  manager->LocationService = services::GetLocationService(*sess);
  manager->BillingService = services::GetBillingItemService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
