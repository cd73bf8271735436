// Virtual server queries.
#include "plugins/dravine/managers/virtualserver.hpp"

#include <thread>
#include <utility>

#include "infra/datatypes/records/provisioning.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace managers {
namespace {

class steadyClock final : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::steady_clock::duration d) override { std::this_thread::sleep_for(d); }
};

}  // namespace

Clock::~Clock() = default;
VirtualServerManager::~VirtualServerManager() = default;

std::shared_ptr<Clock> SteadyClock() {
  static const std::shared_ptr<Clock> clock = std::make_shared<steadyClock>();
  return clock;
}

Clock::TimePoint DeadlineAfter(Clock::TimePoint now, std::chrono::seconds wait) {
  using D = Clock::TimePoint::duration;
  if (wait <= std::chrono::seconds::zero()) return now;
  const auto room = Clock::TimePoint::max() - now;
  // Compare in seconds first: converting a huge wait to the clock's ticks would overflow.
  if (wait >= std::chrono::duration_cast<std::chrono::seconds>(room)) return Clock::TimePoint::max();
  return now + std::chrono::duration_cast<D>(wait);
}

errs::Result<datatypes::Container_Virtual_Guest_Configuration> virtualServerManager::GetCreateOptions() {
  return VirtualGuestService.GetCreateObjectOptions();
}

errs::Result<datatypes::Virtual_DedicatedHost> virtualServerManager::GetDedicatedHost(std::int64_t hostId) {
  return DedicatedHostService.Id(hostId).GetObject();
}

errs::Result<datatypes::Virtual_Guest> virtualServerManager::GetInstance(std::int64_t id, const std::string& mask) {
  return VirtualGuestService.Id(id).Mask(mask.empty() ? kInstanceDefaultMask : mask).GetObject();
}

errs::Result<datatypes::Virtual_Guest> virtualServerManager::GetLikedInstance(datatypes::Virtual_Guest& virtualGuest,
                                                                              std::int64_t id) {
  auto liked = GetInstance(id, kLikedInstanceMask);
  if (!liked) return std::unexpected(liked.error());
  virtualGuest.id.reset();
  virtualGuest.hostname = liked->hostname;
  virtualGuest.domain = liked->domain;
  virtualGuest.datacenter = liked->datacenter;
  virtualGuest.startCpus = liked->maxCpu;
  virtualGuest.maxMemory = liked->maxMemory;
  virtualGuest.hourlyBillingFlag = liked->hourlyBillingFlag;
  virtualGuest.dedicatedAccountHostOnlyFlag = liked->dedicatedAccountHostOnlyFlag;
  virtualGuest.privateNetworkOnlyFlag = liked->privateNetworkOnlyFlag;
  virtualGuest.postInstallScriptUri = liked->postInstallScriptUri;
  virtualGuest.userData = liked->userData;
  virtualGuest.operatingSystemReferenceCode = liked->operatingSystemReferenceCode;
  virtualGuest.localDiskFlag = liked->localDiskFlag;
  if (liked->networkComponents && !liked->networkComponents->empty()) {
    virtualGuest.networkComponents = std::vector{liked->networkComponents->front()};
  }
  return virtualGuest;
}

std::tuple<bool, std::string, std::optional<errs::Error>> virtualServerManager::InstanceIsReady(
    std::int64_t id, Clock::TimePoint until) {
  const text::Map values{{"Id", id}};
  for (;;) {
    auto guest = GetInstance(id, kReadinessMask);
    if (!guest) return {false, dravine::i18n::T("Failed to get this virtual guest instance."), guest.error()};
    const auto* active = guest->activeTransaction.get();
    const auto* reload = guest->lastOperatingSystemReload.get();
    const bool reloading = active != nullptr && reload != nullptr && active->id && reload->id && *active->id == *reload->id;
    if (guest->provisionDate && !reloading) {
      const auto* power = guest->powerState.get();
      const std::string key = power != nullptr ? power->keyName.value_or("") : "";
      if (key == "HALTED") return {false, dravine::i18n::T("Virtual guest instance {{.Id}} is power off.", values), {}};
      if (key == "PAUSED") return {false, dravine::i18n::T("Virtual guest instance {{.Id}} is paused.", values), {}};
      auto pingable = VirtualGuestService.Id(id).IsPingable();
      if (!pingable) {
        return {false, dravine::i18n::T("Failed to reach virtual guest instance {{.Id}}.", values), pingable.error()};
      }
      if (*pingable) return {true, "", {}};
      return {false, dravine::i18n::T("Virtual guest instance {{.Id}} is not reachable.", values), {}};
    }
    const auto now = Clock->Now();
    if (now >= until) {  // at the deadline a wait of nothing would spin
      return {false, dravine::i18n::T("Virtual guest instance {{.Id}} is loading operating system.", values), {}};
    }
    Clock->Sleep(std::min<Clock::TimePoint::duration>(std::chrono::seconds(1), until - now));
  }
}

errs::Result<std::vector<datatypes::Virtual_DedicatedHost>> virtualServerManager::ListDedicatedHost(
    const std::string& name, const std::string& datacenter, const std::string& owner, std::int64_t orderId) {
  filter::Filters filters;
  if (!name.empty()) filters.push_back(filter::Path("dedicatedHosts.name").Eq(name));
  if (!datacenter.empty()) filters.push_back(filter::Path("dedicatedHosts.datacenter.name").Eq(datacenter));
  if (!owner.empty()) {
    filters.push_back(filter::Path("dedicatedHosts.billingItem.orderItem.order.userRecord.username").Eq(owner));
  }
  if (orderId != 0) filters.push_back(filter::Path("dedicatedHosts.billingItem.orderItem.order.id").Eq(orderId));
  auto handle = AccountService.Mask(kDedicatedHostListMask).Filter(filter::Build(filters));
  return ReadAllPages<datatypes::Virtual_DedicatedHost>(handle, [](const services::Account& page) {
    return page.GetDedicatedHosts();
  });
}

errs::Result<std::vector<datatypes::Virtual_Guest>> virtualServerManager::ListInstances(const InstanceQuery& query) {
  filter::Filters filters;
  auto search = [&](const std::string& value, const char* path) {
    if (!value.empty()) filters.push_back(utils::QueryFilter(value, path));
  };
  search(query.Domain, "virtualGuests.domain");
  search(query.Hostname, "virtualGuests.hostname");
  search(query.Datacenter, "virtualGuests.datacenter.name");
  search(query.PublicIP, "virtualGuests.primaryIpAddress");
  search(query.PrivateIP, "virtualGuests.primaryBackendIpAddress");
  if (!query.Owner.empty()) {
    filters.push_back(filter::Path("virtualGuests.billingItem.orderItem.order.userRecord.username").Eq(query.Owner));
  }
  if (query.CPU != 0) filters.push_back(filter::Path("virtualGuests.maxCpu").Eq(query.CPU));
  if (query.Memory != 0) filters.push_back(filter::Path("virtualGuests.maxMemory").Eq(query.Memory));
  if (query.Network != 0) filters.push_back(filter::Path("virtualGuests.networkComponents.maxSpeed").Eq(query.Network));
  if (query.OrderId != 0) filters.push_back(filter::Path("virtualGuests.billingItem.orderItem.order.id").Eq(query.OrderId));
  if (!query.Tags.empty()) {
    std::vector<text::Value> tags(query.Tags.begin(), query.Tags.end());
    filters.push_back(filter::Path("virtualGuests.tagReferences.tag.name").In(std::move(tags)));
  }
  auto handle = AccountService.Mask(kInstanceDefaultMask).Filter(filter::Build(filters));
  const bool hourly = query.Hourly && !query.Monthly;
  const bool monthly = query.Monthly && !query.Hourly;
  return ReadAllPages<datatypes::Virtual_Guest>(handle, [&](const services::Account& page) {
    if (hourly) return page.GetHourlyVirtualGuests();
    if (monthly) return page.GetMonthlyVirtualGuests();
    return page.GetVirtualGuests();
  });
}

std::shared_ptr<VirtualServerManager> NewVirtualServerManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<virtualServerManager>();
  manager->VirtualGuestService = services::GetVirtualGuestService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->DedicatedHostService = services::GetVirtualDedicatedHostService(*sess);
  manager->Clock = SteadyClock();
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
