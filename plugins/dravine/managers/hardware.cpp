// Bare-metal servers.
#include "plugins/dravine/managers/hardware.hpp"

#include <utility>

#include "infra/datatypes/records/billing.hpp"
#include "infra/datatypes/records/container.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace managers {
namespace {

// The flag of a call dropped, its error kept.
template <class T>
errs::Result<> dropped(const errs::Result<T>& result) {
  if (!result) return std::unexpected(result.error());
  return {};
}

std::map<std::string, std::string> cancellationReasons() {
  return {{"unneeded", "No longer needed"},
          {"closing", "Business closing down"},
          {"cost", "Server / Upgrade Costs"},
          {"migrate_larger", "Migrating to larger server"},
          {"migrate_smaller", "Migrating to smaller server"},
          {"datacenter", "Migrating to a different Dravine datacenter"},
          {"performance", "Network performance / latency"},
          {"support", "Support response / timing"},
          {"sales", "Sales process / upgrades"},
          {"moving", "Moving to competitor"}};
}

}  // namespace

HardwareServerManager::~HardwareServerManager() = default;

errs::Result<> hardwareServerManager::CancelHardware(std::int64_t id, const std::string& reason,
                                                     const std::string& comment, bool immediate) {
  const auto reasons = cancellationReasons();
  const auto found = reasons.find(reason);
  const std::string text = found != reasons.end() ? found->second : reasons.at("unneeded");
  const text::Map values{{"ID", id}};
  auto server = GetHardware(id, "id,billingItem.id");
  if (!server) {
    return errs::Fail(dravine::i18n::T("Failed to get hardware {{.ID}}.\n", values) + server.error().Text());
  }
  const auto* item = server->billingItem.get();
  if (item == nullptr || !item->id) return errs::Fail(ManagerError("No billing item found for hardware {{.ID}}.", values));
  return dropped(BillingService.Id(*item->id).CancelItem(immediate, false, text, comment));
}

EditOutcome hardwareServerManager::Edit(std::int64_t id, const std::string& userData, const std::string& hostname,
                                        const std::string& domain, const std::string& notes, const std::string& tags,
                                        std::int64_t publicSpeed, std::int64_t privateSpeed) {
  EditOutcome out;
  const text::Map values{{"ID", id}};
  auto record = [&](bool ok, const char* message, const std::string& cause = "") {
    out.first.push_back(ok);
    out.second.push_back(dravine::i18n::T(message, values) + cause);
  };
  const auto server = HardwareService.Id(id);
  // Each step runs on its own; a failed one does not stop the later ones.
  auto step = [&](const auto& result, const char* success, const char* failure) {
    if (result) {
      record(true, success);
    } else {
      record(false, failure, result.error().Text());
    }
  };
  if (!userData.empty()) {
    step(server.SetUserMetadata(std::vector{userData}), "The user data of hardware server: {{.ID}} was updated.",
         "Failed to update the user data of hardware server: {{.ID}}.\n");
  }
  if (!tags.empty()) {
    step(server.SetTags(tags), "The tags of hardware server: {{.ID}} was updated.",
         "Failed to update the tags of hardware server: {{.ID}}.\n");
  }
  if (!hostname.empty() || !domain.empty() || !notes.empty()) {
    datatypes::Hardware_Server change;
    if (!hostname.empty()) change.hostname = hostname;
    if (!domain.empty()) change.domain = domain;
    if (!notes.empty()) change.notes = notes;
    auto edited = server.EditObject(change);
    if (!edited) {
      record(false, "Failed to update the hostname/domain of hardware server: {{.ID}}.\n", edited.error().Text());
    } else {
      if (!hostname.empty()) record(true, "The hostname of hardware server: {{.ID}} was updated.");
      if (!domain.empty()) record(true, "The domain of hardware server: {{.ID}} was updated.");
      if (!notes.empty()) record(true, "The note of hardware server: {{.ID}} was updated.");
    }
  }
  if (publicSpeed > 0) {
    step(server.SetPublicNetworkInterfaceSpeed(publicSpeed),
         "The public network speed of hardware server: {{.ID}} was updated.",
         "Failed to update the public network speed of hardware server: {{.ID}}.\n");
  }
  if (privateSpeed > 0) {
    step(server.SetPrivateNetworkInterfaceSpeed(privateSpeed),
         "The private network speed of hardware server: {{.ID}} was updated.",
         "Failed to update the private network speed of hardware server: {{.ID}}.\n");
  }
  return out;
}

std::map<std::string, std::string> hardwareServerManager::GetCancellationReasons() { return cancellationReasons(); }

errs::Result<datatypes::Hardware_Server> hardwareServerManager::GetHardware(std::int64_t id, const std::string& mask) {
  return HardwareService.Id(id).Mask(mask.empty() ? kHardwareDetailMask : mask).GetObject();
}

errs::Result<std::vector<datatypes::Hardware_Server>> hardwareServerManager::ListHardware(const HardwareQuery& query) {
  filter::Filters filters;
  auto search = [&](const std::string& value, const char* path) {
    if (!value.empty()) filters.push_back(utils::QueryFilter(value, path));
  };
  if (!query.Tags.empty()) {
    std::vector<text::Value> tags(query.Tags.begin(), query.Tags.end());
    filters.push_back(filter::Path("hardware.tagReferences.tag.name").In(std::move(tags)));
  }
  if (query.Cores > 0) filters.push_back(filter::Path("hardware.processorPhysicalCoreAmount").Eq(query.Cores));
  if (query.Memory > 0) filters.push_back(filter::Path("hardware.memoryCapacity").Eq(query.Memory));
  search(query.Hostname, "hardware.hostname");
  search(query.Domain, "hardware.domain");
  search(query.Datacenter, "hardware.datacenter.name");
  if (query.PortSpeed > 0) filters.push_back(filter::Path("hardware.networkComponents.maxSpeed").Eq(query.PortSpeed));
  search(query.PublicIP, "hardware.primaryIpAddress");
  search(query.PrivateIP, "hardware.primaryBackendIpAddress");
  if (!query.Owner.empty()) {
    filters.push_back(filter::Path("hardware.billingItem.orderItem.order.userRecord.username").Eq(query.Owner));
  }
  if (query.OrderId != 0) filters.push_back(filter::Path("hardware.billingItem.orderItem.order.id").Eq(query.OrderId));
  auto hardware = AccountService.Mask(query.Mask.empty() ? kHardwareListMask : query.Mask)
                      .Filter(filter::Build(filters))
                      .GetHardware();
  if (!hardware) return std::unexpected(hardware.error());
  std::vector<datatypes::Hardware_Server> servers;
  servers.reserve(hardware->size());
  for (auto& record : *hardware) {
    datatypes::Hardware_Server server;
    static_cast<datatypes::Hardware&>(server) = std::move(record);
    servers.push_back(std::move(server));
  }
  return servers;
}

errs::Result<> hardwareServerManager::PowerCycle(std::int64_t id) { return dropped(HardwareService.Id(id).PowerCycle()); }
errs::Result<> hardwareServerManager::PowerOff(std::int64_t id) { return dropped(HardwareService.Id(id).PowerOff()); }
errs::Result<> hardwareServerManager::PowerOn(std::int64_t id) { return dropped(HardwareService.Id(id).PowerOn()); }

errs::Result<> hardwareServerManager::Reboot(std::int64_t id, bool soft, bool hard) {
  if (soft && hard) return errs::Fail(ManagerError("Can not specify both --hard and --soft"));
  const auto server = HardwareService.Id(id);
  if (soft) return dropped(server.RebootSoft());
  if (hard) return dropped(server.RebootHard());
  return dropped(server.RebootDefault());
}

errs::Result<> hardwareServerManager::Reload(std::int64_t id, const std::string& postURI,
                                             const std::vector<std::int64_t>& sshKeys, bool upgradeBIOS,
                                             bool upgradeFirmware) {
  datatypes::Container_Hardware_Server_Configuration config;
  config.upgradeBios = upgradeBIOS ? 1 : 0;
  config.upgradeHardDriveFirmware = upgradeFirmware ? 1 : 0;
  if (!postURI.empty()) config.customProvisionScriptUri = postURI;
  if (!sshKeys.empty()) config.sshKeyIds = sshKeys;
  return dropped(HardwareService.Id(id).ReloadOperatingSystem("FORCE", config));
}

errs::Result<> hardwareServerManager::Rescure(std::int64_t id) {
  return dropped(HardwareService.Id(id).BootToRescueLayer(std::nullopt));
}

errs::Result<> hardwareServerManager::UpdateFirmware(std::int64_t id, bool ipmi, bool raidController, bool bios,
                                                     bool hardDrive) {
  auto flag = [](bool set) -> std::int64_t { return set ? 1 : 0; };
  return dropped(HardwareService.Id(id).CreateFirmwareUpdateTransaction(flag(ipmi), flag(raidController), flag(bios),
                                                                        flag(hardDrive)));
}

std::shared_ptr<HardwareServerManager> NewHardwareServerManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<hardwareServerManager>();
  manager->HardwareService = services::GetHardwareServerService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->LocationService = services::GetLocationDatacenterService(*sess);
  manager->BillingService = services::GetBillingItemService(*sess);
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
