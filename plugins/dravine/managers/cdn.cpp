// Content delivery accounts.
#include "plugins/dravine/managers/cdn.hpp"

#include <algorithm>
#include <utility>

#include "infra/datatypes/records/billing.hpp"
#include "infra/filter/filter.hpp"
#include "plugins/dravine/managers/frame.hpp"

namespace managers {
namespace {

// Fetches the items of one category from package 0. An empty reply becomes an error carrying the
// caller's `empty` text, so a successful result holds at least one item.
errs::Result<std::vector<datatypes::Product_Item>> itemsOf(const services::Product_Package& packages,
                                                           const std::string& category, const char* empty) {
  auto items = packages.Id(0).Filter(filter::Build({filter::Path("items.itemCategory.categoryCode").Eq(category)})).GetItems();
  if (!items) return std::unexpected(items.error());
  if (items->empty()) return errs::Fail(ManagerError(empty));
  return items;
}

// The first price of the first item whose whole capacity is the size. An item without a capacity
// or without a price is passed over, so no order goes out with a missing price.
errs::Result<datatypes::Product_Item_Price> findPrice(const services::Product_Package& packages, const char* category,
                                                      std::int64_t size, const char* empty, const char* none,
                                                      const char* placeholder) {
  // The two failures keep separate texts: `empty` when the category has no items at all, `none`
  // when it has items but no priced one of this size.
  auto items = itemsOf(packages, category, empty);
  if (!items) return std::unexpected(items.error());
  for (const auto& item : *items) {
    // The cast drops a fraction before comparing. For size 1000, an item of 500 is skipped, an
    // item of 1000 without prices is skipped by the next test, and a later priced item of 1000 is
    // taken.
    if (!item.capacity || static_cast<std::int64_t>(*item.capacity) != size) continue;
    if (!item.prices || item.prices->empty()) continue;
    return item.prices->front();
  }
  // `placeholder` has to equal the name inside the braces of `none`, or the size is not filled
  // into the message.
  return errs::Fail(ManagerError(none, text::Map{{placeholder, size}}));
}

// One call per group of at most five URLs; the first failure ends it.
template <class Send>
errs::Result<> inGroups(const std::vector<std::string>& urls, Send send) {
  // Twelve URLs go out as groups of 5, 5 and 2; an empty list sends nothing and succeeds.
  for (std::size_t from = 0; from < urls.size(); from += 5) {
    // std::min keeps the last group inside the vector: with 7 URLs and `from` at 5, the end is 7
    // and not 10.
    const std::vector<std::string> group(urls.begin() + static_cast<std::ptrdiff_t>(from),
                                         urls.begin() + static_cast<std::ptrdiff_t>(std::min(urls.size(), from + 5)));
    // Groups sent before the failing one are not undone, so an error can mean that part of the
    // list was already processed.
    if (auto sent = send(group); !sent) return sent;
  }
  return {};
}

}  // namespace

errs::Result<datatypes::Product_Item_Price> findBandwidthPrice(const services::Product_Package& packages,
                                                               std::int64_t bandwidth) {
  return findPrice(packages, "cdn_bandwidth", bandwidth, "Failed to find product package for CDN bandwidth.",
                   "Unable to find price for CDN bandwith {{.Bandwidth}}.", "Bandwidth");
}

errs::Result<datatypes::Product_Item_Price> findStoragePrice(const services::Product_Package& packages,
                                                             std::int64_t storage) {
  return findPrice(packages, "cdn_storage", storage, "Failed to find product package for CDN storage.",
                   "Unable to find price for CDN storage {{.Storage}}.", "Storage");
}

CDNManager::~CDNManager() = default;

// An empty `cname` leaves that member unset instead of sending an empty string. The caller learns
// only whether the call succeeded, not the mapping created.
errs::Result<> cdnManager::AddOrigin(std::int64_t accountId, const std::string& mediaType, const std::string& originURL,
                                     const std::string& cname, bool secure) {
  datatypes::Container_Network_ContentDelivery_OriginPull_Mapping mapping;
  mapping.mediaType = mediaType;
  mapping.originUrl = originURL;
  mapping.isSecureContent = secure;
  if (!cname.empty()) mapping.cname = cname;
  return Dropped(CDNAccountService.Id(accountId).CreateOriginPullMapping(mapping));
}

errs::Result<> cdnManager::CancelCDNAccount(std::int64_t accountId, bool immediate, const std::string& reason) {
  // The mask has to name billingItem.id explicitly, since the default mask of GetAccount asks for
  // the status alone.
  auto account = GetAccount(accountId, "id,billingItem.id");
  if (!account) return std::unexpected(account.error());
  // `item` points into `account`, which therefore has to outlive the cancellation below. An
  // account without a billing item, or whose item has no id, is refused before any cancel request.
  const auto* item = account->billingItem.get();
  if (item == nullptr || !item->id) return errs::Fail(ManagerError("No billing item is found to cancel."));
  return Dropped(BillingService.Id(*item->id).CancelItem(immediate, true, reason, ""));
}

// An empty `mask` stands for "status"; callers that need other members must list them.
errs::Result<datatypes::Network_ContentDelivery_Account> cdnManager::GetAccount(std::int64_t accountId,
                                                                                const std::string& mask) {
  return CDNAccountService.Id(accountId).Mask(mask.empty() ? "status" : mask).GetObject();
}

// Returns the sizes under the keys "bandwidth" and "storage". If either category fails or has no
// items, the whole call fails and no partial map is returned.
errs::Result<std::map<std::string, std::vector<std::int64_t>>> cdnManager::GetCDNOrderOptions() {
  std::map<std::string, std::vector<std::int64_t>> options;
  const std::pair<const char*, const char*> kinds[] = {
      {"cdn_bandwidth", "Failed to find product package for CDN bandwidth."},
      {"cdn_storage", "Failed to find product package for CDN storage."}};
  for (const auto& [category, empty] : kinds) {
    auto items = itemsOf(PackageService, category, empty);
    if (!items) return std::unexpected(items.error());
    std::vector<std::int64_t> sizes;
    for (const auto& item : *items) {
      // Items without a capacity are left out; equal capacities are not merged, so a size can
      // appear twice. Prices are not looked at, so a size listed here can still be refused by
      // findPrice.
      if (item.capacity) sizes.push_back(static_cast<std::int64_t>(*item.capacity));
    }
    std::sort(sizes.begin(), sizes.end());
    // The conversion to std::string makes this compare text; comparing the two character pointers
    // would compare addresses.
    options[std::string(category) == "cdn_bandwidth" ? "bandwidth" : "storage"] = std::move(sizes);
  }
  return options;
}

errs::Result<std::vector<datatypes::Container_Network_ContentDelivery_OriginPull_Mapping>> cdnManager::GetOrigins(
    std::int64_t accountId) {
  return CDNAccountService.Id(accountId).GetOriginPullMappingInformation();
}

// Order id 0 means no filter, so the accounts of every order are listed.
errs::Result<std::vector<datatypes::Network_ContentDelivery_Account>> cdnManager::ListAccounts(std::int64_t orderId) {
  auto account = AccountService.Mask("id,createDate,cdnAccountName,cdnSolutionName,cdnAccountNote,status");
  if (orderId != 0) {
    account = account.Filter(filter::Build({filter::Path("cdnAccounts.billingItem.orderItem.order.id").Eq(orderId)}));
  }
  return account.GetCdnAccounts();
}

// Shares the grouping with PurgeContent: each group is its own request, and the lambda may borrow
// `account` because inGroups finishes all calls before returning.
errs::Result<> cdnManager::LoadContent(std::int64_t accountId, const std::vector<std::string>& urls) {
  const auto account = CDNAccountService.Id(accountId);
  return inGroups(urls, [&](const std::vector<std::string>& group) { return Dropped(account.LoadContent(group)); });
}

errs::Result<> cdnManager::PurgeContent(std::int64_t accountId, const std::vector<std::string>& urls) {
  const auto account = CDNAccountService.Id(accountId);
  return inGroups(urls, [&](const std::vector<std::string>& group) { return Dropped(account.PurgeCache(group)); });
}

errs::Result<> cdnManager::RemoveOrigin(std::int64_t accountId, const std::string& originId) {
  return Dropped(CDNAccountService.Id(accountId).DeleteOriginPullRule(originId));
}

// Looks up three prices in turn, for the account itself, the bandwidth and the storage, and places
// the order only once all are found; a failure at any look-up returns before anything is ordered.
errs::Result<datatypes::Container_Product_Order_Receipt> cdnManager::OrderCDNAccount(std::int64_t bandwidth,
                                                                                     std::int64_t storage) {
  auto items = PackageService.Id(0)
                   .Filter(filter::Build({filter::Path("items.keyName").Eq("CDN_ACCOUNT_PAY_AS_YOU_GROW"),
                                          filter::Path("items.itemCategory.categoryCode").Eq("cdn")}))
                   .GetItems();
  if (!items) return std::unexpected(items.error());
  // Only the first item returned is considered, so a first item without prices fails the order
  // even if a later one has some.
  if (items->empty() || !items->front().prices || items->front().prices->empty()) {
    return errs::Fail(ManagerError("Failed to find product package for CDN."));
  }
  const auto accountPrice = items->front().prices->front();
  auto bandwidthPrice = findBandwidthPrice(PackageService, bandwidth);
  if (!bandwidthPrice) return std::unexpected(bandwidthPrice.error());
  auto storagePrice = findStoragePrice(PackageService, storage);
  if (!storagePrice) return std::unexpected(storagePrice.error());
  datatypes::Container_Product_Order_Network_ContentDelivery_Account order;
  order.packageId = 0;
  order.quantity = 1;
  // The optional prices were checked above, which is what allows them to be dereferenced here.
  order.prices = std::vector{accountPrice, *bandwidthPrice, *storagePrice};
  return OrderService.PlaceOrder(&order, false);
}

std::shared_ptr<CDNManager> NewCDNManager(std::shared_ptr<session::Session> sess) {
  auto manager = std::make_shared<cdnManager>();
  manager->CDNAccountService = services::GetNetworkContentDeliveryAccountService(*sess);
  manager->PackageService = services::GetProductPackageService(*sess);
  manager->OrderService = services::GetProductOrderService(*sess);
  manager->AccountService = services::GetAccountService(*sess);
  manager->BillingService = services::GetBillingItemService(*sess);
  // The session is moved last because every service above is built from `*sess`; moving it earlier
  // would leave that pointer null.
  manager->Session = std::move(sess);
  return manager;
}

}  // namespace managers
