// Firewalls: dedicated (VLAN) and standard (one server) firewalls, their identifiers, rules,
// billing items, products and orders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/errs/errs.hpp"
#include "infra/datatypes/records/billing.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/datatypes/records/product.hpp"
#include "infra/services/account.hpp"
#include "infra/services/billing.hpp"
#include "infra/services/hardware.hpp"
#include "infra/services/network.hpp"
#include "infra/services/product.hpp"
#include "infra/services/virtual.hpp"
#include "infra/session/session.hpp"

namespace managers {

// Declares the firewall manager as an abstract interface, FirewallManager, with one
// implementation, firewallManager, that callers get from NewFirewallManager. Two kinds of firewall
// run side by side through the interface: dedicated ones, whose rules are
// Network_Vlan_Firewall_Rule records, and standard ones, whose rules are
// Network_Component_Firewall_Rule records. Edits take either rule type and answer with an update
// request, the form that the two conversion functions build. Failures travel in errs::Result. The
// literals of this mask join into one comma-separated string, so the comma at the end of each
// broken line must stay.
inline constexpr const char* kFirewallRuleMask =
    "orderValue,action,destinationIpAddress,destinationIpSubnetMask,protocol,destinationPortRangeStart,"
    "destinationPortRangeEnd,sourceIpAddress,sourceIpSubnetMask,version,notes";

/// The update-request form of rules, in input order; id, firewall and status dropped.
std::vector<datatypes::Network_Firewall_Update_Request_Rule> ComponentRulesToUpdateRequestRules(
    const std::vector<datatypes::Network_Component_Firewall_Rule>& rules);
std::vector<datatypes::Network_Firewall_Update_Request_Rule> VlanRulesToUpdateRequestRules(
    const std::vector<datatypes::Network_Vlan_Firewall_Rule>& rules);

class FirewallManager {
 public:
  // Virtual, so that an object deleted through a FirewallManager pointer runs the destructor of
  // the implementation and releases its session and handles.
  virtual ~FirewallManager();
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> AddStandardFirewall(std::int64_t serverId,
                                                                                       bool isVirtual) = 0;
  virtual errs::Result<datatypes::Container_Product_Order_Receipt> AddVlanFirewall(std::int64_t vlanId, bool ha) = 0;
  // The flag says which kind of firewall the id belongs to; the id alone does not tell, so it has
  // to come from the same source as the id. GetFirewallBillingItem takes the same pair.
  virtual errs::Result<> CancelFirewall(std::int64_t firewallId, bool dedicated) = 0;
  /// The rules replace those of the firewall's inbound access control list.
  virtual errs::Result<datatypes::Network_Firewall_Update_Request> EditDedicatedFirewallRules(
      std::int64_t firewallId, const std::vector<datatypes::Network_Vlan_Firewall_Rule>& rules) = 0;
  virtual errs::Result<datatypes::Network_Firewall_Update_Request> EditStandardFirewallRules(
      std::int64_t firewallId, const std::vector<datatypes::Network_Component_Firewall_Rule>& rules) = 0;
  // Gives the same record type that EditDedicatedFirewallRules takes, so a rule set can be read,
  // changed and sent back. As an edit replaces the rules, adding one to a firewall that has three
  // means passing all four.
  virtual errs::Result<std::vector<datatypes::Network_Vlan_Firewall_Rule>> GetDedicatedFirewallRules(
      std::int64_t firewallId) = 0;
  virtual errs::Result<std::vector<datatypes::Product_Item>> GetDedicatedPackage(bool ha) = 0;
  virtual errs::Result<datatypes::Billing_Item> GetFirewallBillingItem(std::int64_t firewallId, bool dedicated) = 0;
  virtual errs::Result<std::int64_t> GetFirewallPortSpeed(std::int64_t serverId, bool isVirtual) = 0;
  // The result holds VLAN records, not firewall records; HasFirewall takes one such record.
  virtual errs::Result<std::vector<datatypes::Network_Vlan>> GetFirewalls() = 0;
  // The standard counterpart of GetDedicatedFirewallRules: its records have the type that
  // EditStandardFirewallRules takes, and the two rule types cannot be mixed.
  virtual errs::Result<std::vector<datatypes::Network_Component_Firewall_Rule>> GetStandardFirewallRules(
      std::int64_t firewallId) = 0;
  virtual errs::Result<std::vector<datatypes::Product_Item>> GetStandardPackage(std::int64_t serverId,
                                                                                bool isVirtual) = 0;
  // Answers a plain bool on a record the caller already has, so unlike the methods around it, it
  // has no way to report an error.
  virtual bool HasFirewall(const datatypes::Network_Vlan& vlan) = 0;
  /// "vlan:12", "vs:3", "server:7": the type and the id.
  virtual errs::Result<std::pair<std::string, std::int64_t>> ParseFirewallID(const std::string& id) = 0;
};

// Callers hold this type through the interface, so its public handles stay out of their reach.
// Each method is marked override, so a signature changed in the interface alone fails to compile
// here.
struct firewallManager final : FirewallManager {
  std::shared_ptr<session::Session> Session;  // keeps the handles' session alive
  services::Network_Vlan_Firewall VlanFirewallService;
  services::Network_Component_Firewall ComponentFirewallService;
  services::Account AccountService;
  services::Product_Package PackageService;
  services::Network_Firewall_Update_Request UpdateService;
  services::Billing_Item BillingService;
  services::Virtual_Guest VirtualGuestService;
  services::Hardware_Server HardwareService;
  services::Product_Order OrderService;

  errs::Result<datatypes::Container_Product_Order_Receipt> AddStandardFirewall(std::int64_t serverId,
                                                                               bool isVirtual) override;
  errs::Result<datatypes::Container_Product_Order_Receipt> AddVlanFirewall(std::int64_t vlanId, bool ha) override;
  errs::Result<> CancelFirewall(std::int64_t firewallId, bool dedicated) override;
  errs::Result<datatypes::Network_Firewall_Update_Request> EditDedicatedFirewallRules(
      std::int64_t firewallId, const std::vector<datatypes::Network_Vlan_Firewall_Rule>& rules) override;
  errs::Result<datatypes::Network_Firewall_Update_Request> EditStandardFirewallRules(
      std::int64_t firewallId, const std::vector<datatypes::Network_Component_Firewall_Rule>& rules) override;
  errs::Result<std::vector<datatypes::Network_Vlan_Firewall_Rule>> GetDedicatedFirewallRules(
      std::int64_t firewallId) override;
  errs::Result<std::vector<datatypes::Product_Item>> GetDedicatedPackage(bool ha) override;
  errs::Result<datatypes::Billing_Item> GetFirewallBillingItem(std::int64_t firewallId, bool dedicated) override;
  errs::Result<std::int64_t> GetFirewallPortSpeed(std::int64_t serverId, bool isVirtual) override;
  errs::Result<std::vector<datatypes::Network_Vlan>> GetFirewalls() override;
  errs::Result<std::vector<datatypes::Network_Component_Firewall_Rule>> GetStandardFirewallRules(
      std::int64_t firewallId) override;
  errs::Result<std::vector<datatypes::Product_Item>> GetStandardPackage(std::int64_t serverId, bool isVirtual) override;
  bool HasFirewall(const datatypes::Network_Vlan& vlan) override;
  errs::Result<std::pair<std::string, std::int64_t>> ParseFirewallID(const std::string& id) override;
};

// Takes the session pointer by value, so the manager can keep its own share of it.
std::shared_ptr<FirewallManager> NewFirewallManager(std::shared_ptr<session::Session> sess);

}  // namespace managers
