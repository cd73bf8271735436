// IPsec tunnel contexts.
#include "plugins/dravine/managers/ipsec.hpp"

#include <utility>

#include "infra/datatypes/records/billing.hpp"
#include "infra/dv/dv.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/managers/storage_utils.hpp"

namespace managers {
namespace {

// The API's not-found kind, worded as the manager's own message.
errs::Error notFound(std::int64_t id, const char* message, const char* placeholder) {
  return dv::MakeError(0, std::string(dv::kObjectNotFound), "", ManagerError(message, text::Map{{placeholder, id}}));
}

}  // namespace

IPSECManager::~IPSECManager() = default;

errs::Result<> ipsecManager::AddInternalSubnet(std::int64_t contextId, std::int64_t subnetId) {
  return Dropped(ContextService.Id(contextId).AddPrivateSubnetToNetworkTunnel(subnetId));
}
errs::Result<> ipsecManager::AddRemoteSubnet(std::int64_t contextId, std::int64_t subnetId) {
  return Dropped(ContextService.Id(contextId).AddCustomerSubnetToNetworkTunnel(subnetId));
}
errs::Result<> ipsecManager::AddServiceSubnet(std::int64_t contextId, std::int64_t subnetId) {
  return Dropped(ContextService.Id(contextId).AddServiceSubnetToNetworkTunnel(subnetId));
}
errs::Result<> ipsecManager::ApplyConfiguration(std::int64_t contextId) {
  return Dropped(ContextService.Id(contextId).ApplyConfigurationsToDevice());
}
errs::Result<> ipsecManager::RemoveInternalSubnet(std::int64_t contextId, std::int64_t subnetId) {
  return Dropped(ContextService.Id(contextId).RemovePrivateSubnetFromNetworkTunnel(subnetId));
}
errs::Result<> ipsecManager::RemoveRemoteSubnet(std::int64_t contextId, std::int64_t subnetId) {
  return Dropped(ContextService.Id(contextId).RemoveCustomerSubnetFromNetworkTunnel(subnetId));
}
errs::Result<> ipsecManager::DeleteRemoteSubnet(std::int64_t contextId, std::int64_t subnetId) {
  return RemoveRemoteSubnet(contextId, subnetId);
}
errs::Result<> ipsecManager::RemoveServiceSubnet(std::int64_t contextId, std::int64_t subnetId) {
  return Dropped(ContextService.Id(contextId).RemoveServiceSubnetFromNetworkTunnel(subnetId));
}
errs::Result<> ipsecManager::RemoveTranslation(std::int64_t contextId, std::int64_t translationId) {
  return Dropped(ContextService.Id(contextId).DeleteAddressTranslation(translationId));
}

errs::Result<datatypes::Network_Customer_Subnet> ipsecManager::CreateRemoteSubnet(std::int64_t accountId,
                                                                                  const std::string& networkIdentifier,
                                                                                  std::int64_t cidr) {
  datatypes::Network_Customer_Subnet subnet;
  subnet.accountId = accountId;
  subnet.networkIdentifier = networkIdentifier;
  subnet.cidr = cidr;
  return RemoteSubnetService.CreateObject(subnet);
}

errs::Result<Translation> ipsecManager::CreateTranslation(std::int64_t contextId, const std::string& staticIP,
                                                          const std::string& remoteIP, const std::string& notes) {
  Translation translation;
  translation.internalIpAddress = staticIP;
  translation.customerIpAddress = remoteIP;
  translation.notes = notes;
  return ContextService.Id(contextId).CreateAddressTranslation(translation);
}

errs::Result<TunnelContext> ipsecManager::GetTunnelContext(std::int64_t contextId, const std::string& mask) {
  auto contexts = AccountService.Mask(mask.empty() ? kTunnelContextDefaultMask : mask)
                      .Filter(filter::Build({filter::Path("networkTunnelContexts.id").Eq(contextId)}))
                      .GetNetworkTunnelContexts();
  if (!contexts) return std::unexpected(contexts.error());
  if (contexts->empty()) {
    return errs::Fail(notFound(contextId, "Dravine_Exception_ObjectNotFound: Unable to find object with id {{.ContextID}}",
                               "ContextID"));
  }
  return std::move(contexts->front());
}

errs::Result<std::vector<TunnelContext>> ipsecManager::GetTunnelContexts(std::int64_t orderId, const std::string& mask) {
  auto account = AccountService.Mask(mask.empty() ? kTunnelContextDefaultMask : mask);
  if (orderId != 0) {
    account = account.Filter(filter::Build({filter::Path("networkTunnelContexts.billingItem.orderItem.order.id").Eq(orderId)}));
  }
  return account.GetNetworkTunnelContexts();
}

errs::Result<std::vector<Translation>> ipsecManager::GetTranslations(std::int64_t contextId) {
  auto context = GetTunnelContext(contextId, "addressTranslations[customerIpAddressRecord,internalIpAddressRecord]");
  if (!context) return std::unexpected(context.error());
  std::vector<Translation> translations;
  if (context->addressTranslations) translations = std::move(*context->addressTranslations);
  for (auto& t : translations) {
    if (const auto* customer = t.customerIpAddressRecord.get()) {
      t.customerIpAddress = customer->ipAddress;
      t.customerIpAddressRecord.reset();
    }
    if (const auto* internal = t.internalIpAddressRecord.get()) {
      t.internalIpAddress = internal->ipAddress;
      t.internalIpAddressRecord.reset();
    }
  }
  return translations;
}

errs::Result<Translation> ipsecManager::GetTranslation(std::int64_t contextId, std::int64_t translationId) {
  auto translations = GetTranslations(contextId);
  if (!translations) return std::unexpected(translations.error());
  for (auto& t : *translations) {
    if (t.id == translationId) return std::move(t);
  }
  return errs::Fail(notFound(translationId,
                             "Dravine_Exception_ObjectNotFound: Unable to find object with id {{.TranslationID}}",
                             "TranslationID"));
}

errs::Result<Translation> ipsecManager::UpdateTranslation(std::int64_t contextId, std::int64_t translationId,
                                                          const std::string& staticIP, const std::string& remoteIP,
                                                          const std::string& notes) {
  auto translation = GetTranslation(contextId, translationId);
  if (!translation) return std::unexpected(translation.error());
  if (!staticIP.empty()) {
    translation->internalIpAddress = staticIP;
    translation->internalIpAddressId.reset();
  }
  if (!remoteIP.empty()) {
    translation->customerIpAddress = remoteIP;
    translation->customerIpAddressId.reset();
  }
  if (!notes.empty()) translation->notes = notes;
  return ContextService.Id(contextId).EditAddressTranslation(*translation);
}

errs::Result<TunnelContext> ipsecManager::UpdateTunnelContext(std::int64_t contextId, const TunnelSettings& s) {
  auto context = GetTunnelContext(contextId, "");
  if (!context) return std::unexpected(context.error());
  auto text = [](std::optional<std::string>& property, const std::string& value) {
    if (!value.empty()) property = value;
  };
  text(context->friendlyName, s.FriendlyName);
  text(context->customerPeerIpAddress, s.RemotePeer);
  text(context->presharedKey, s.PresharedKey);
  text(context->phaseOneAuthentication, s.PhaseOneAuthentication);
  text(context->phaseOneEncryption, s.PhaseOneEncryption);
  if (s.PhaseOneDiffieHellmanGroup) context->phaseOneDiffieHellmanGroup = *s.PhaseOneDiffieHellmanGroup;
  if (s.PhaseOneKeylife) context->phaseOneKeylife = *s.PhaseOneKeylife;
  text(context->phaseTwoAuthentication, s.PhaseTwoAuthentication);
  text(context->phaseTwoEncryption, s.PhaseTwoEncryption);
  if (s.PhaseTwoDiffieHellmanGroup) context->phaseTwoDiffieHellmanGroup = *s.PhaseTwoDiffieHellmanGroup;
  if (s.PhaseTwoPerfectForwardSecrecy) context->phaseTwoPerfectForwardSecrecy = *s.PhaseTwoPerfectForwardSecrecy;
  if (s.PhaseTwoKeylife) context->phaseTwoKeylife = *s.PhaseTwoKeylife;
  if (auto edited = ContextService.Id(contextId).EditObject(*context); !edited) return std::unexpected(edited.error());
  return context;
}

errs::Result<datatypes::Container_Product_Order_Receipt> ipsecManager::OrderTunnelContext(const std::string& datacenter) {
  auto items =
      PackageService.Id(0).Filter(filter::Build({filter::Path("items.itemCategory.categoryCode").Eq("network_tunnel")})).GetItems();
  if (!items) return std::unexpected(items.error());
  if (items->empty()) return errs::Fail(ManagerError("Failed to find product package for this IPSEC."));
  const auto& item = items->front();
  if (!item.prices || item.prices->empty() || !item.prices->front().id) {
    return errs::Fail(ManagerError("The IPSEC product has no price."));
  }
  auto location = GetLocationId(LocationService, datacenter);
  if (!location) return std::unexpected(location.error());
  datatypes::Container_Product_Order_Network_Tunnel_Ipsec order;
  order.packageId = 0;
  order.location = std::to_string(*location);
  order.quantity = 1;
  datatypes::Product_Item_Price price;
  price.id = item.prices->front().id;
  order.prices = std::vector{std::move(price)};
  return OrderService.PlaceOrder(&order, false);
}

errs::Result<> ipsecManager::CancelTunnelContext(std::int64_t contextId, bool immediate, const std::string& reason) {
  auto context = GetTunnelContext(contextId, "id,billingItem.id");
  if (!context) return std::unexpected(context.error());
  const auto* item = context->billingItem.get();
  if (item == nullptr || !item->id) return errs::Fail(ManagerError("No billing item is found to cancel."));
  return Dropped(BillingService.Id(*item->id).CancelItem(immediate, true, reason, ""));
}

std::shared_ptr<IPSECManager> NewIPSECManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<ipsecManager>();
  manager->AccountService = services::GetAccountService(*sess);
  manager->ContextService = services::GetNetworkTunnelModuleContextService(*sess);
  manager->RemoteSubnetService = services::GetNetworkCustomerSubnetService(*sess);
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->LocationService = services::GetLocationDatacenterService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->BillingService = services::GetBillingItemService(*sess);
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
