// Virtual server queries.
#include "plugins/dravine/managers/virtualserver.hpp"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

#include "common/file_helpers/file_helpers.hpp"
#include "common/platform/local_time.hpp"
#include "common/platform/utf8_path.hpp"
#include "infra/datatypes/json.hpp"
#include "infra/datatypes/records/hardware.hpp"
#include "infra/datatypes/records/network.hpp"
#include "infra/datatypes/records/provisioning.hpp"
#include "infra/datatypes/records/security.hpp"
#include "infra/datatypes/record.hpp"
#include "plugins/dravine/managers/hardware.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/i18n/i18n.hpp"
#include "plugins/dravine/managers/frame.hpp"
#include "plugins/dravine/utils/utils.hpp"

namespace managers {
namespace {

// The real clock behind the Clock interface. It is monotonic, so setting the system time neither
// shortens nor lengthens a wait measured against a deadline. Sleep blocks the calling thread.
class steadyClock final : public Clock {
 public:
  TimePoint Now() override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::steady_clock::duration d) override { std::this_thread::sleep_for(d); }
};

// A parameter that is missing or present without a value counts as not given.
const text::Value* given(const text::Map& params, const char* key) {
  // The pointer handed back refers to the value inside `params`, so it is good just as long as the
  // map keeps that entry.
  const auto found = params.find(key);
  return found == params.end() || found->second.IsNil() ? nullptr : &found->second;
}

// A value of another kind counts as not given and raises no error: a number under "hostname"
// leaves the host name as it was.
std::optional<std::string> textOf(const text::Map& params, const char* key) {
  const auto* v = given(params, key);
  if (v == nullptr || v->kind() != text::Value::Kind::String) return std::nullopt;
  return v->AsString();
}

// Signed and unsigned numbers are both taken, other kinds count as not given. A given 0 comes back
// as 0, not as missing, so it does overwrite an earlier value.
std::optional<std::int64_t> intOf(const text::Map& params, const char* key) {
  const auto* v = given(params, key);
  if (v == nullptr) return std::nullopt;
  if (v->kind() == text::Value::Kind::Int) return v->AsInt();
  if (v->kind() == text::Value::Kind::Uint) return static_cast<std::int64_t>(v->AsUint());
  return std::nullopt;
}

// Keeps "not given" apart from false. A "billing" of false sets the hourly flag to false, while a
// missing one leaves the value of the template file or the liked server.
std::optional<bool> flagOf(const text::Map& params, const char* key) {
  const auto* v = given(params, key);
  if (v == nullptr || v->kind() != text::Value::Kind::Bool) return std::nullopt;
  return v->AsBool();
}

// Elements that are not integers are dropped, so a list of 1, "x", 3 gives {1, 3}. An empty list
// gives an empty vector rather than nullopt, so an empty "sshkeys" still replaces the keys of the
// template file.
std::optional<std::vector<std::int64_t>> intsOf(const text::Map& params, const char* key) {
  const auto* v = given(params, key);
  if (v == nullptr || v->kind() != text::Value::Kind::List) return std::nullopt;
  std::vector<std::int64_t> ids;
  for (const auto& item : v->AsList()) {
    if (item.kind() == text::Value::Kind::Int) ids.push_back(item.AsInt());
    if (item.kind() == text::Value::Kind::Uint) ids.push_back(static_cast<std::int64_t>(item.AsUint()));
  }
  return ids;
}

// A component that carries nothing but the id of its VLAN.
datatypes::Virtual_Guest_Network_Component onVlan(std::int64_t vlanId) {
  datatypes::Virtual_Guest_Network_Component component;
  component.networkVlan.emplace().id = vlanId;
  return component;
}

void bindSecurityGroups(datatypes::Box<datatypes::Virtual_Guest_Network_Component>& component,
                        const std::vector<std::int64_t>& groups) {
  // Made only when there is none yet, so that a VLAN set before on the same component is kept.
  // This is why the VLAN parameters are applied ahead of the security groups.
  if (!component.get()) component.emplace();
  std::vector<datatypes::Virtual_Network_SecurityGroup_NetworkComponentBinding> bindings;
  for (std::int64_t id : groups) {
    datatypes::Virtual_Network_SecurityGroup_NetworkComponentBinding binding;
    binding.securityGroup.emplace().id = id;
    bindings.push_back(std::move(binding));
  }
  // Replaces the bindings that a template file may have brought; the groups are not added to them.
  // Order and duplicates of `groups` are kept.
  component->securityGroupBindings = std::move(bindings);
}

errs::Error usage(const char* message) { return ManagerError(message); }

// Now in UTC to the second, RFC 3339: "2024-05-01T12:00:00Z".
std::string nowUTC() {
  const std::time_t now = std::time(nullptr);
  const std::tm utc = platform::UTCTime(now).value_or(std::tm{});
  char text[32];
  // The text is 20 characters long and fits with its terminator in the 32 bytes. The "Z" is a
  // literal, true because the parts were made in UTC.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

}  // namespace

const std::map<std::string, std::string>& FlavorClassNames() {
  // Built once, on the first call, and shared from then on. The names therefore stay in the
  // language that was active at that call, even if the language changes later.
  static const std::map<std::string, std::string> names = {
      {"B1", dravine::i18n::T("balanced")},
      {"BL1", dravine::i18n::T("balanced local - hdd")},
      {"BL2", dravine::i18n::T("balanced local - ssd")},
      {"C1", dravine::i18n::T("compute")},
      {"M1", dravine::i18n::T("memory")},
  };
  return names;
}

// Gives the first price, in the order of the items and their prices, that fits both the billing
// and the region. An item with the right key name but no fitting price does not end the search;
// later items are still tried.
errs::Result<std::int64_t> GetDedicatedHostPriceId(const std::vector<datatypes::Product_Item>& items,
                                                   const std::string& size, bool hourly,
                                                   const datatypes::Location_Region& region) {
  for (const auto& item : items) {
    // The key name is compared exactly, case included. Items without a key name or without prices
    // are passed over, which also guards the dereferences here and in the loop below.
    if (!item.keyName || *item.keyName != size || !item.prices) continue;
    for (const auto& price : *item.prices) {
      if (matchesBilling(price, hourly) && matchesLocation(price, region)) return price.id.value_or(0);
    }
  }
  return errs::Fail(ManagerError("Could not find valid price for dedicated host with size= {{.KeyName}}",
                                 text::Map{{"KeyName", size}}));
}

// Fills the caller's `virtualGuest` in place and also returns a copy of it;
// GenerateInstanceCreationTemplate uses just the error. A file that cannot be read or parsed
// leaves the guest as it was.
errs::Result<datatypes::Virtual_Guest> getParamsFromTemplate(datatypes::Virtual_Guest& virtualGuest,
                                                             const std::string& path) {
  auto text = file_helpers::ReadUserText(path);
  if (!text) return std::unexpected(text.error());
  auto document = datatypes::ReadJSON(*text);
  if (!document) return std::unexpected(document.error());
  // Members of the wrong kind are skipped; the others still apply.
  datatypes::DecodeState state;
  datatypes::DecodeRecord(document->Root(), virtualGuest, state);
  return virtualGuest;
}

// Picks the block devices that an image capture should hold, as copies in their original order.
// With disks "0" and "2", a swap disk "1" and a CD "3", `allDisks` gives "0" and "2", and without
// it just "0" is left.
std::vector<datatypes::Virtual_Guest_Block_Device> getDisks(const datatypes::Virtual_Guest& virtualGuest,
                                                            bool allDisks) {
  std::vector<datatypes::Virtual_Guest_Block_Device> disks;
  if (!virtualGuest.blockDevices) return disks;
  for (const auto& device : *virtualGuest.blockDevices) {
    // A device without a disk image skips both image checks and is judged by its mount type and
    // number alone. A missing metadata flag counts as false.
    if (const auto* image = device.diskImage.get()) {
      if (image->metadataFlag.value_or(false)) continue;
      if (const auto* type = image->type.get(); type != nullptr && type->keyName == "SWAP") continue;
    }
    // An optional without a value equals no text, so a device without a mount type passes this
    // test, and one without a number is taken only with `allDisks`.
    if (device.mountType == "CD") continue;
    if (allDisks || device.device == "0") disks.push_back(device);
  }
  return disks;
}

// Searches items, then their prices, then the categories of each price, and gives the id of the
// first price that fits, or -1. `isPublic` has a say for "guest_core" alone.
std::int64_t getPriceIdForUpgrade(const std::vector<datatypes::Product_Item>& items, const std::string& option,
                                  std::int64_t value, bool isPublic) {
  const std::string wanted = std::to_string(value);
  for (const auto& item : items) {
    const std::string description = item.description.value_or("");
    // Whether a core is private is read from the start of the item's description, in this exact
    // spelling. An item without a description counts as not private.
    const bool isPrivate = description.starts_with("Private");
    if (!item.prices) continue;
    for (const auto& price : *item.prices) {
      if (price.locationGroupId || !price.categories) continue;  // only standard prices
      for (const auto& category : *price.categories) {
        if (!item.capacity || category.categoryCode != option) continue;
        char capacity[64];
        // Capacities are floating-point, so they are rounded to whole numbers and compared as
        // text: 16.0 becomes "16" and matches a value of 16, and 15.6 would match it too.
        std::snprintf(capacity, sizeof capacity, "%.0f", *item.capacity);
        if (capacity != wanted) continue;
        if (option == "guest_core") {
          // True when the wanted kind and the item's kind agree. For a public core, an item
          // described as "Private 4 x 2.0 GHz Cores" is passed over and the search goes on; with
          // `isPublic` false it is the other way round.
          if (isPublic == !isPrivate) return price.id.value_or(0);
        } else if (option == "port_speed") {
          // Here "Public" may stand anywhere in the description. Port speeds whose description
          // lacks the word are never chosen, whatever `isPublic` says.
          if (description.find("Public") != std::string::npos) return price.id.value_or(0);
        } else {
          return price.id.value_or(0);
        }
      }
    }
  }
  // -1 and not 0, because a fitting price without an id already yields 0. UpgradeInstance tests
  // for exactly this value.
  return -1;
}

Clock::~Clock() = default;
VirtualServerManager::~VirtualServerManager() = default;

std::shared_ptr<Clock> SteadyClock() {
  // One clock serves the whole process, made on the first call. It holds no state, so managers can
  // share it.
  static const std::shared_ptr<Clock> clock = std::make_shared<steadyClock>();
  return clock;
}

Clock::TimePoint DeadlineAfter(Clock::TimePoint now, std::chrono::seconds wait) {
  using D = Clock::TimePoint::duration;
  // A wait of zero or less makes the deadline now, with which InstanceIsReady looks at the server
  // once and does not sleep.
  if (wait <= std::chrono::seconds::zero()) return now;
  // The time left before the clock's largest value. The cast to seconds below drops the fraction:
  // with 10.7 seconds of room, a wait of 10 already gives the maximum, while 9 is added as usual.
  // A wait that gets past the test thus always fits in the sum.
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

// An empty mask stands for kInstanceDefaultMask, which EditInstance relies on when it passes "".
errs::Result<datatypes::Virtual_Guest> virtualServerManager::GetInstance(std::int64_t id, const std::string& mask) {
  return VirtualGuestService.Id(id).Mask(mask.empty() ? kInstanceDefaultMask : mask).GetObject();
}

// Makes `virtualGuest` resemble an existing server. The assigned fields are overwritten even when
// the liked server lacks them: a start CPU count from a template file is cleared if the liked
// server has no `maxCpu`. Fields not named here keep their values. If the read fails, nothing has
// been changed.
errs::Result<datatypes::Virtual_Guest> virtualServerManager::GetLikedInstance(datatypes::Virtual_Guest& virtualGuest,
                                                                              std::int64_t id) {
  auto liked = GetInstance(id, kLikedInstanceMask);
  if (!liked) return std::unexpected(liked.error());
  // The record describes a server still to be created, so an id brought in by a template file must
  // not stay.
  virtualGuest.id.reset();
  virtualGuest.hostname = liked->hostname;
  virtualGuest.domain = liked->domain;
  virtualGuest.datacenter = liked->datacenter;
  // What the existing server reports as its maximum becomes the start count of the new one, the
  // field that the later steps set and check.
  virtualGuest.startCpus = liked->maxCpu;
  virtualGuest.maxMemory = liked->maxMemory;
  virtualGuest.hourlyBillingFlag = liked->hourlyBillingFlag;
  virtualGuest.dedicatedAccountHostOnlyFlag = liked->dedicatedAccountHostOnlyFlag;
  virtualGuest.privateNetworkOnlyFlag = liked->privateNetworkOnlyFlag;
  virtualGuest.postInstallScriptUri = liked->postInstallScriptUri;
  virtualGuest.userData = liked->userData;
  virtualGuest.operatingSystemReferenceCode = liked->operatingSystemReferenceCode;
  virtualGuest.localDiskFlag = liked->localDiskFlag;
  // Just the first component is taken over. With none on the liked server, the components that
  // `virtualGuest` already has are kept.
  if (liked->networkComponents && !liked->networkComponents->empty()) {
    virtualGuest.networkComponents = std::vector{liked->networkComponents->front()};
  }
  return virtualGuest;
}

// Waits until the server is provisioned and not reloading, then judges it once. The tuple holds
// whether it is ready, a translated message (empty when ready) and an error. The error is set only
// when a service call failed; a server that is off, paused, unreachable or still loading gives
// false with a message and no error.
std::tuple<bool, std::string, std::optional<errs::Error>> virtualServerManager::InstanceIsReady(
    std::int64_t id, Clock::TimePoint until) {
  const text::Map values{{"Id", id}};
  for (;;) {
    // The server is read before the deadline is looked at, so there is at least one look even when
    // `until` has already passed.
    auto guest = GetInstance(id, kReadinessMask);
    if (!guest) return {false, dravine::i18n::T("Failed to get this virtual guest instance."), guest.error()};
    const auto* active = guest->activeTransaction.get();
    const auto* reload = guest->lastOperatingSystemReload.get();
    // A reload is running when the active transaction is the last reload itself. With both ids 77
    // the server is reloading; with 78 active and 77 as the last reload, some other transaction is
    // running and does not hold up the answer. Both ids must be present.
    const bool reloading = active != nullptr && reload != nullptr && active->id && reload->id && *active->id == *reload->id;
    if (guest->provisionDate && !reloading) {
      const auto* power = guest->powerState.get();
      const std::string key = power != nullptr ? power->keyName.value_or("") : "";
      // Waiting longer is not expected to help a server that is off or paused, so these states
      // answer at once instead of using up the time.
      if (key == "HALTED") return {false, dravine::i18n::T("Virtual guest instance {{.Id}} is power off.", values), {}};
      if (key == "PAUSED") return {false, dravine::i18n::T("Virtual guest instance {{.Id}} is paused.", values), {}};
      // Asked a single time. A server that does not answer the ping ends the wait as not
      // reachable, even if time is left.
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
    // Sleeps a second, or less when the deadline is nearer. With 0.4 seconds left it sleeps 0.4,
    // reads the server once more and then gives up. The type is spelled out for std::min because
    // its two arguments may be durations of different units.
    Clock->Sleep(std::min<Clock::TimePoint::duration>(std::chrono::seconds(1), until - now));
  }
}

errs::Result<std::vector<datatypes::Virtual_DedicatedHost>> virtualServerManager::ListDedicatedHost(
    const std::string& name, const std::string& datacenter, const std::string& owner, std::int64_t orderId) {
  // An empty text or an order id of 0 adds no condition. The given ones are compared with Eq, not
  // through utils::QueryFilter as in the server listing.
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

// Matches a member of the reply by name and lets Take decode it according to the field's type. A
// name without a line here is reported with false, so a new field needs its line as well as its
// declaration.
bool ListedInstance::DecodeMember(std::string_view key_, const datatypes::Source& in_, datatypes::DecodeState& st_) {
  using datatypes::Take;
  if (key_ == "id") return Take(in_, id, st_);
  if (key_ == "globalIdentifier") return Take(in_, globalIdentifier, st_);
  if (key_ == "hostname") return Take(in_, hostname, st_);
  if (key_ == "domain") return Take(in_, domain, st_);
  if (key_ == "maxCpu") return Take(in_, maxCpu, st_);
  if (key_ == "maxMemory") return Take(in_, maxMemory, st_);
  if (key_ == "primaryIpAddress") return Take(in_, primaryIpAddress, st_);
  if (key_ == "primaryBackendIpAddress") return Take(in_, primaryBackendIpAddress, st_);
  if (key_ == "datacenter") return Take(in_, datacenter, st_);
  if (key_ == "activeTransaction") return Take(in_, activeTransaction, st_);
  if (key_ == "powerState") return Take(in_, powerState, st_);
  if (key_ == "billingItem") return Take(in_, billingItem, st_);
  if (key_ == "tagReferences") return Take(in_, tagReferences, st_);
  return false;
}

namespace {

// The handle of ListInstances' read, its filter and mask set, and the method it reads.
std::pair<services::Account, std::string_view> instanceListing(const services::Account& account,
                                                               const InstanceQuery& query) {
  filter::Filters filters;
  // These five values go through utils::QueryFilter, which builds the condition from the text,
  // while the owner and the numbers below are compared with Eq. An empty text adds no condition.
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
  // 0 means "not asked for" in this and the next three conditions, so a search for the value 0
  // itself cannot be expressed.
  if (query.CPU != 0) filters.push_back(filter::Path("virtualGuests.maxCpu").Eq(query.CPU));
  if (query.Memory != 0) filters.push_back(filter::Path("virtualGuests.maxMemory").Eq(query.Memory));
  if (query.Network != 0) filters.push_back(filter::Path("virtualGuests.networkComponents.maxSpeed").Eq(query.Network));
  if (query.OrderId != 0) filters.push_back(filter::Path("virtualGuests.billingItem.orderItem.order.id").Eq(query.OrderId));
  if (!query.Tags.empty()) {
    // The tags are gathered into one In condition rather than one condition each.
    std::vector<text::Value> tags(query.Tags.begin(), query.Tags.end());
    filters.push_back(filter::Path("virtualGuests.tagReferences.tag.name").In(std::move(tags)));
  }
  auto handle = account.Mask(kInstanceDefaultMask).Filter(filter::Build(filters));
  // Asking for both kinds is the same as asking for neither: with Hourly and Monthly both set, the
  // two flags are false and "getVirtualGuests" is read. One alone selects its own method.
  const bool hourly = query.Hourly && !query.Monthly;
  const bool monthly = query.Monthly && !query.Hourly;
  // The method names are string literals, so the string_view stays valid after the return and
  // inside the page readers of the callers.
  return {handle, hourly ? "getHourlyVirtualGuests" : monthly ? "getMonthlyVirtualGuests" : "getVirtualGuests"};
}

}  // namespace

// Gathers the pages into one vector of full records. ListInstancePages runs the same query, built
// by the same helper, but decodes the smaller ListedInstance and hands the servers over page by
// page.
errs::Result<std::vector<datatypes::Virtual_Guest>> virtualServerManager::ListInstances(const InstanceQuery& query) {
  const auto [handle, method] = instanceListing(AccountService, query);
  return ReadAllPages<datatypes::Virtual_Guest>(handle, [method = method](const services::Account& page) {
    return services::Call<std::vector<datatypes::Virtual_Guest>>(page, method, {});
  });
}

// `take` gets each page as a vector it may change, so it can move the records out instead of
// copying them.
errs::Result<> virtualServerManager::ListInstancePages(const InstanceQuery& query,
                                                       const std::function<void(std::vector<ListedInstance>&)>& take) {
  const auto [handle, method] = instanceListing(AccountService, query);
  return ReadPages<ListedInstance>(
      handle,
      [method = method](const services::Account& page) {
        return services::Call<std::vector<ListedInstance>>(page, method, {});
      },
      take);
}

// Merges three sources, later ones winning: the template file, the liked server, then the single
// parameters. With 2 CPUs in the file, 4 on the liked server and a "cpu" of 8, the result has 8.
// `virtualGuest` is changed in place, and a failure on the way leaves it partly filled. The
// required fields are checked last.
errs::Result<datatypes::Virtual_Guest> virtualServerManager::GenerateInstanceCreationTemplate(
    datatypes::Virtual_Guest& virtualGuest, const text::Map& params) {
  if (auto path = textOf(params, "template")) {
    std::error_code ec;
    // With `ec` given, a path that cannot be checked does not throw; it counts as not existing.
    if (!std::filesystem::exists(platform::PathFromUTF8(*path), ec)) {
      return errs::Fail(ManagerError("Incorrect Usage: Template file: {{.Location}} does not exist.",
                                     text::Map{{"Location", *path}}));
    }
    if (auto read = getParamsFromTemplate(virtualGuest, *path); !read) return std::unexpected(read.error());
  }
  if (auto like = intOf(params, "like")) {
    if (auto liked = GetLikedInstance(virtualGuest, *like); !liked) return std::unexpected(liked.error());
  }
  auto& g = virtualGuest;
  if (auto v = textOf(params, "hostname")) g.hostname = *v;
  if (auto v = textOf(params, "domain")) g.domain = *v;
  // A flavor fixes the size, so "cpu", "memory" and "dedicated" are not even looked at when one is
  // given.
  if (auto flavor = textOf(params, "flavor")) {
    g.supplementalCreateObjectOptions.emplace().flavorKeyName = *flavor;
  } else {
    if (auto v = intOf(params, "cpu")) g.startCpus = *v;
    if (auto v = intOf(params, "memory")) g.maxMemory = *v;
    if (auto v = flagOf(params, "dedicated")) g.dedicatedAccountHostOnlyFlag = *v;
  }
  if (auto v = textOf(params, "datacenter")) g.datacenter.emplace().name = *v;
  if (auto v = textOf(params, "os")) g.operatingSystemReferenceCode = *v;
  if (auto v = textOf(params, "image")) g.blockDeviceTemplateGroup.emplace().globalIdentifier = *v;
  if (auto v = flagOf(params, "billing")) g.hourlyBillingFlag = *v;
  if (auto v = flagOf(params, "private")) g.privateNetworkOnlyFlag = *v;
  // Local disks unless the template file, the liked server or "san" says otherwise.
  if (!g.localDiskFlag) g.localDiskFlag = true;
  // The parameter is the opposite of the field: "san" true sets the flag to false, and "san" false
  // asks for local disks outright.
  if (auto v = flagOf(params, "san")) g.localDiskFlag = !*v;
  if (auto v = textOf(params, "i")) g.postInstallScriptUri = *v;
  if (auto ids = intsOf(params, "sshkeys")) {
    std::vector<datatypes::Security_Ssh_Key> keys;
    for (std::int64_t id : *ids) keys.emplace_back().id = id;
    g.sshKeys = std::move(keys);
  }
  // The flag decides the limit, so this must stay below the default and "san", which make sure
  // that it has a value. Three sizes fail with local disks but pass with SAN disks, whose limit is
  // five. An empty list passes and clears the devices.
  if (auto sizes = intsOf(params, "disks")) {
    if (*g.localDiskFlag && sizes->size() > 2) {
      return errs::Fail(usage("Incorrect Usage: Local disk number cannot excceed two."));
    }
    if (!*g.localDiskFlag && sizes->size() > 5) {
      return errs::Fail(usage("Incorrect Usage: San disk number cannot excceed five."));
    }
    std::vector<datatypes::Virtual_Guest_Block_Device> devices;
    for (std::size_t n = 0; n < sizes->size(); ++n) {
      auto& device = devices.emplace_back();
      // The first disk is "0" and the second "2", so the number "1" is never given out. Sizes of
      // 100, 200 and 300 become the devices "0", "2" and "3".
      device.device = n == 0 ? "0" : std::to_string(n + 1);
      device.diskImage.emplace().capacity = (*sizes)[n];
    }
    g.blockDevices = std::move(devices);
  }
  // Replaces the whole list, including the component that may have come from the liked server.
  if (auto v = intOf(params, "network")) {
    datatypes::Virtual_Guest_Network_Component component;
    component.maxSpeed = *v;
    g.networkComponents = std::vector{std::move(component)};
  }
  if (auto v = intOf(params, "vlan-public")) g.primaryNetworkComponent.emplace(onVlan(*v));
  if (auto v = intOf(params, "vlan-private")) g.primaryBackendNetworkComponent.emplace(onVlan(*v));
  if (auto v = intOf(params, "host-id")) g.dedicatedHost.emplace().id = *v;
  // Runs after the VLAN parameters: onVlan builds a new component, which would lose bindings set
  // before it.
  if (auto ids = intsOf(params, "public-security-group")) bindSecurityGroups(g.primaryNetworkComponent, *ids);
  if (auto ids = intsOf(params, "private-security-group")) bindSecurityGroups(g.primaryBackendNetworkComponent, *ids);
  if (auto v = textOf(params, "userdata")) {
    datatypes::Virtual_Guest_Attribute attribute;
    attribute.value = *v;
    g.userData = std::vector{std::move(attribute)};
  }
  // Writes the same field as "i" above and comes later, so "postURL" wins when both are given.
  if (auto v = textOf(params, "postURL")) g.postInstallScriptUri = *v;

  // The checks look at the merged record and not at `params`, so a template file or a liked server
  // can supply what is required. A flavor from the template file also stands in for CPU and
  // memory. The first missing field ends the checks.
  const auto* options = g.supplementalCreateObjectOptions.get();
  const bool flavored = options != nullptr && options->flavorKeyName.has_value();
  if (!g.hostname) return errs::Fail(usage("Incorrect Usage: [-H|--hostname] is required."));
  if (!g.domain) return errs::Fail(usage("Incorrect Usage: [-D|--domain] is required."));
  if (!g.startCpus && !flavored) return errs::Fail(usage("Incorrect Usage: either [-c|--cpu] or [--flavor] is required."));
  if (!g.maxMemory && !flavored) {
    return errs::Fail(usage("Incorrect Usage: either [-m|--memory] or [--flavor] is required."));
  }
  // The record alone is not enough, since a datacenter without a name does not count. The pointer
  // is tested first because the name is read through it.
  if (g.datacenter.get() == nullptr || !g.datacenter->name) {
    return errs::Fail(usage("Incorrect Usage: [--datacenter] is required."));
  }
  if (!g.operatingSystemReferenceCode && g.blockDeviceTemplateGroup.get() == nullptr) {
    return errs::Fail(usage("Incorrect Usage: either [-o|--os] or [--image] is required."));
  }
  return g;
}

errs::Result<datatypes::Container_Product_Order> virtualServerManager::VerifyInstanceCreation(
    const datatypes::Virtual_Guest& virtualGuest) {
  return VirtualGuestService.GenerateOrderTemplate(virtualGuest);
}

errs::Result<datatypes::Virtual_Guest> virtualServerManager::CreateInstance(const datatypes::Virtual_Guest& virtualGuest) {
  return VirtualGuestService.CreateObject(virtualGuest);
}

errs::Result<datatypes::Container_Product_Order_Receipt> virtualServerManager::CreateDedicatedHost(
    const std::string& size, const std::string& hostname, const std::string& domain, const std::string& datacenter,
    const std::string& billing, std::int64_t routerId) {
  auto packages = PackageService.Mask(kDedicatedHostPackageMask)
                      .Filter(filter::Build({filter::Path("keyName").Eq("DEDICATED_HOST")}))
                      .GetAllObjects();
  if (!packages) return std::unexpected(packages.error());
  // The filter should single out one package. With none or several there is no telling which to
  // order from, so both cases fail.
  if (packages->size() != 1) return errs::Fail(ManagerError("Ordering package is not found"));
  const auto& package = packages->front();
  // An exact comparison: any other text, "Hourly" included, is taken as not hourly. The same flag
  // picks the price and is written into the order, so the two agree.
  const bool hourly = billing == "hourly";
  auto region = GetLocation(package, datacenter);
  if (!region) return std::unexpected(region.error());
  // Stands in for a package without items, so that the search ends in its "no valid price" error
  // instead of reading an empty optional. As a named variable it also lets the choice below refer
  // to either list without copying it.
  const std::vector<datatypes::Product_Item> noItems;
  auto priceId = GetDedicatedHostPriceId(package.items ? *package.items : noItems, size, hourly, *region);
  if (!priceId) return std::unexpected(priceId.error());

  datatypes::Container_Product_Order_Virtual_DedicatedHost order;
  // The order wants the key name of the region found for the datacenter, not the datacenter name
  // that the caller gave.
  order.location = region->keyname;
  order.packageId = package.id;
  datatypes::Product_Item_Price price;
  price.id = *priceId;
  order.prices = std::vector{std::move(price)};
  order.useHourlyPricing = hourly;
  datatypes::Hardware host;
  host.hostname = hostname;
  host.domain = domain;
  host.primaryBackendNetworkComponent.emplace().router.emplace().id = routerId;
  order.hardware = std::vector{std::move(host)};
  return OrderService.PlaceOrder(&order, false);
}

errs::Result<> virtualServerManager::CancelInstance(std::int64_t id) {
  return Dropped(VirtualGuestService.Id(id).DeleteObject());
}
errs::Result<> virtualServerManager::PauseInstance(std::int64_t id) { return Dropped(VirtualGuestService.Id(id).Pause()); }
errs::Result<> virtualServerManager::ResumeInstance(std::int64_t id) { return Dropped(VirtualGuestService.Id(id).Resume()); }
errs::Result<> virtualServerManager::PowerOnInstance(std::int64_t id) { return Dropped(VirtualGuestService.Id(id).PowerOn()); }

errs::Result<> virtualServerManager::PowerOffInstance(std::int64_t id, bool soft, bool hard) {
  const auto guest = VirtualGuestService.Id(id);
  // `hard` wins when both flags are set, and without flags the power is cut the plain way.
  // RebootInstance differs: it rejects both flags together and has a default of its own.
  if (soft && !hard) return Dropped(guest.PowerOffSoft());
  return Dropped(guest.PowerOff());
}

errs::Result<> virtualServerManager::RebootInstance(std::int64_t id, bool soft, bool hard) {
  if (soft && hard) return errs::Fail(ManagerError("Can not specify both --hard and --soft"));
  const auto guest = VirtualGuestService.Id(id);
  if (soft) return Dropped(guest.RebootSoft());
  if (hard) return Dropped(guest.RebootHard());
  return Dropped(guest.RebootDefault());
}

errs::Result<> virtualServerManager::ReloadInstance(std::int64_t id, const std::string& postURI,
                                                    const std::vector<std::int64_t>& sshKeys, std::int64_t imageId) {
  datatypes::Container_Hardware_Server_Configuration config;
  // Just the options that were given are put into the configuration. An empty text, an empty list
  // or an image id of 0 leaves its member without a value.
  if (!postURI.empty()) config.customProvisionScriptUri = postURI;
  if (!sshKeys.empty()) config.sshKeyIds = sshKeys;
  if (imageId != 0) config.imageTemplateId = imageId;
  return Dropped(VirtualGuestService.Id(id).ReloadOperatingSystem("FORCE", config));
}

errs::Result<> virtualServerManager::RescueInstance(std::int64_t id) {
  return Dropped(VirtualGuestService.Id(id).ExecuteRescueLayer());
}

errs::Result<> virtualServerManager::SetNetworkPortSpeed(std::int64_t id, bool isPublic, std::int64_t speed) {
  const auto guest = VirtualGuestService.Id(id);
  if (isPublic) return Dropped(guest.SetPublicNetworkInterfaceSpeed(speed));
  return Dropped(guest.SetPrivateNetworkInterfaceSpeed(speed));
}

errs::Result<> virtualServerManager::SetTags(std::int64_t id, const std::string& tags) {
  return Dropped(VirtualGuestService.Id(id).SetTags(tags));
}

errs::Result<> virtualServerManager::SetUserMetadata(std::int64_t id, const std::vector<std::string>& userData) {
  return Dropped(VirtualGuestService.Id(id).SetUserMetadata(userData));
}

errs::Result<datatypes::Provisioning_Version1_Transaction> virtualServerManager::CaptureImage(
    std::int64_t id, const std::string& imageName, const std::string& note, bool allDisks) {
  // The server is read first because the capture call wants the list of its block devices, which
  // getDisks then narrows down. A failed read starts no capture.
  auto guest = GetInstance(id, kCaptureMask);
  if (!guest) return std::unexpected(guest.error());
  return VirtualGuestService.Id(id).CreateArchiveTransaction(imageName, getDisks(*guest, allDisks), note);
}

// Turns each wanted change into a price and places one order for them together. The first option
// without a price fails the call before anything is ordered, so an upgrade is never ordered in
// part. A 0 leaves that part of the server as it is.
errs::Result<datatypes::Container_Product_Order_Receipt> virtualServerManager::UpgradeInstance(
    std::int64_t id, std::int64_t cpu, std::int64_t memory, std::int64_t network, bool privateCPU) {
  // A fixed order, so that the prices and the first failure do not depend on a map's order.
  std::vector<std::pair<std::string, std::int64_t>> options;
  if (cpu != 0) options.emplace_back("guest_core", cpu);
  // The catalogue's capacity is compared in units of 1024, so a memory of 8192 is looked up as 8.
  // The division is on integers and drops a remainder.
  if (memory != 0) options.emplace_back("ram", memory / 1024);
  if (network != 0) options.emplace_back("port_speed", network);

  const char* packageType = "VIRTUAL_SERVER_INSTANCE";
  auto packages = PackageService.Mask(kUpgradePackageMask)
                      .Filter(filter::Build({filter::Path("type.keyName").Eq(packageType)}))
                      .GetAllObjects();
  if (!packages) return std::unexpected(packages.error());
  if (packages->empty()) {
    return errs::Fail(ManagerError("No package found for type: {{.PackageType}}.", text::Map{{"PackageType", packageType}}));
  }
  // Takes the first package of the type, even if there are more. Its id is needed for the read of
  // the items and again for the order.
  const auto& package = packages->front();
  if (!package.id) return errs::Fail(ManagerError("No package found for type: {{.PackageType}}.", text::Map{{"PackageType", packageType}}));
  auto items = PackageService.Id(*package.id).Mask(kUpgradeItemMask).GetItems();
  if (!items) return std::unexpected(items.error());

  std::vector<datatypes::Product_Item_Price> prices;
  for (const auto& [option, value] : options) {
    // `privateCPU` is turned round because the search asks whether the core is public. It has no
    // effect on memory and port speed.
    const std::int64_t priceId = getPriceIdForUpgrade(*items, option, value, !privateCPU);
    if (priceId == -1) {
      return errs::Fail(ManagerError("Unable to find {{.Option}} option with value {{.Value}}.",
                                     text::Map{{"Option", option}, {"Value", value}}));
    }
    datatypes::Product_Item_Price price;
    price.id = priceId;
    prices.push_back(std::move(price));
  }
  // Reached when CPU, memory and network are all 0, as each other case has added a price or failed
  // in the loop.
  if (prices.empty()) return errs::Fail(ManagerError("Unable to find price for upgrade."));

  datatypes::Container_Product_Order_Virtual_Guest_Upgrade order;
  order.complexType = "Dravine_Container_Product_Order_Virtual_Guest_Upgrade";
  order.prices = std::move(prices);
  datatypes::Container_Product_Order_Property window;
  window.name = "MAINTENANCE_WINDOW";
  // The window is the moment of the order, in UTC.
  window.value = nowUTC();
  order.properties = std::vector{std::move(window)};
  // Names the server to upgrade by its id alone; the wanted changes are in the prices.
  datatypes::Virtual_Guest target;
  target.id = id;
  order.virtualGuests = std::vector{std::move(target)};
  order.packageId = package.id;
  return OrderService.PlaceOrder(&order, false);
}

// Applies each given change and notes how it went in two parallel lists: entry n of `first` tells
// whether it worked, entry n of `second` is its message. A failed change does not stop the next.
// If the host name is updated and the tags fail, `first` is {true, false}. With nothing given,
// both lists are empty.
ChangeOutcome virtualServerManager::EditInstance(std::int64_t id, const std::string& hostname, const std::string& domain,
                                                 const std::string& userData, const std::string& tags,
                                                 std::int64_t publicSpeed, std::int64_t privateSpeed) {
  ChangeOutcome out;
  const text::Map values{{"VsId", id}};
  // The cause is added after the translation, so a service's error text is shown as it came. The
  // failure messages end in a line break to put it on a line of its own.
  auto record = [&](bool ok, const char* message, const std::string& cause = "") {
    out.first.push_back(ok);
    out.second.push_back(dravine::i18n::T(message, values) + cause);
  };
  auto step = [&](const errs::Result<>& result, const char* success, const char* failure) {
    if (result) {
      record(true, success);
    } else {
      record(false, failure, result.error().Text());
    }
  };
  // Host name and domain travel in one edit. A success notes an entry for each of the two that was
  // given, a failure a single entry for both.
  if (!hostname.empty() || !domain.empty()) {
    auto guest = GetInstance(id, "");
    // Unlike a failed change, a failed read ends the call: the one entry is its error, and user
    // data, tags and speeds are not tried.
    if (!guest) return {{false}, {guest.error().Text()}};
    // The record just read is the one sent back, with the given fields replaced, so a name that
    // was not given goes out with its present value.
    if (!hostname.empty()) guest->hostname = hostname;
    if (!domain.empty()) guest->domain = domain;
    auto edited = VirtualGuestService.Id(id).EditObject(*guest);
    if (!edited) {
      record(false, "Failed to update the hostname/domain of virtual server instance: {{.VsId}}.\n", edited.error().Text());
    } else {
      if (!hostname.empty()) record(true, "The hostname of virtual server instance: {{.VsId}} was updated.");
      if (!domain.empty()) record(true, "The domain of virtual server instance: {{.VsId}} was updated.");
    }
  }
  if (!userData.empty()) {
    // The service takes a list of texts; the user data is sent as its single element.
    step(SetUserMetadata(id, {userData}), "The user data of virtual server instance: {{.VsId}} was updated.",
         "Failed to update the user data of virtual server instance: {{.VsId}}.\n");
  }
  if (!tags.empty()) {
    step(SetTags(id, tags), "The tags of virtual server instance: {{.VsId}} was updated.",
         "Failed to update the tags of virtual server instance: {{.VsId}}.\n");
  }
  // 0 means that the speed stays as it is. Each side is a call and an entry of its own, so one can
  // fail while the other works.
  if (publicSpeed != 0) {
    step(SetNetworkPortSpeed(id, true, publicSpeed),
         "The public network speed of virtual server instance: {{.VsId}} was updated.",
         "Failed to update the public network speed of virtual server instance: {{.VsId}}.\n");
  }
  if (privateSpeed != 0) {
    step(SetNetworkPortSpeed(id, false, privateSpeed),
         "The private network speed of virtual server instance: {{.VsId}} was updated.",
         "Failed to update the private network speed of virtual server instance: {{.VsId}}.\n");
  }
  return out;
}

std::shared_ptr<VirtualServerManager> NewVirtualServerManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<virtualServerManager>();
  manager->VirtualGuestService = services::GetVirtualGuestService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->DedicatedHostService = services::GetVirtualDedicatedHostService(*sess);
  // InstanceIsReady reads the time and sleeps through this member, so it must be set before that
  // is called.
  manager->Clock = SteadyClock();
  // Moved last, since the handles above are made from `*sess`, which therefore must not be null.
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
