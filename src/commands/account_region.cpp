// Account fetchers and wrappers over both account APIs; regions of the catalog and of the ZIDO proxy.
#include "commands/account_region.hpp"

#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace commands {
namespace {

// Puts accounts from two API generations, and regions from two sources, behind common interfaces
// so that callers need not know which one answered. Fetchers and region services query a
// repository, pass its errors on and wrap each record found; the wrappers then answer from that
// record and go back to a repository only for what it lacks. The account variant is picked once,
// from the configuration, when the fetcher is created. An account look-up by organization can
// succeed with a null pointer, so callers must test the pointer as well as the result.
constexpr std::string_view kOriginBSS = "BSS";
constexpr std::string_view kOriginOrvid = "Orvid";

}  // namespace

accountInfo v1accountWrapper::accountInfo() const {
  return commands::accountInfo{.GUID = account_.Guid,
                               .Name = account_.Name,
                               .LinkedOrvidAccountID = account_.LinkedAccount(std::string(kOriginOrvid)).Guid,
                               .OwnerUserID = account_.OwnerUserId};
}

// The first-generation record is not used for organizations; the second-generation account with
// the same GUID is fetched on each call, so this can fail where the other wrapper cannot.
errs::Result<std::vector<models::AccountOrganization>> v1accountWrapper::accountOrganizations() const {
  auto v2 = repo_->V2Account(account_.Guid);
  if (!v2) return errs::Fail(errs::Wrap("Could not get account owned organizations: ", v2.error()));
  return v2->Organizations;
}

// The linked account ID is left empty here, so callers must be ready for an account without one.
accountInfo v2accountWrapper::accountInfo() const {
  return commands::accountInfo{
      .GUID = account_.Guid, .Name = account_.Name, .LinkedOrvidAccountID = {}, .OwnerUserID = account_.OwnerUserId};
}

errs::Result<std::vector<models::AccountOrganization>> v2accountWrapper::accountOrganizations() const {
  return account_.Organizations;
}

errs::Result<std::shared_ptr<account>> v1accountFetcher::account(const std::string& accountID) {
  auto found = repo_->V1AccountOfOrigin(accountID, std::string(kOriginBSS));
  if (!found) return errs::Fail(found.error());
  return std::make_shared<v1accountWrapper>(std::move(*found), repo_);
}

// Takes two steps: the second-generation API maps the organization to an account GUID, then
// account() fetches the first-generation record for it. An organization without an account ends
// after the first step with a null pointer, which is not an error.
errs::Result<std::shared_ptr<account>> v1accountFetcher::accountByOrg(const models::OrganizationID& org) {
  auto found = repo_->V2AccountByOrg(org.OrgGUID, org.Region);
  if (!found) return errs::Fail(found.error());
  // Qualified because inside this class the plain word account names the method, not the type.
  if (!found->has_value()) return std::shared_ptr<commands::account>();
  return account((*found)->Guid);
}

errs::Result<std::vector<std::shared_ptr<account>>> v1accountFetcher::accounts() {
  auto found = repo_->V1AccountsOfOrigin(std::string(kOriginBSS));
  if (!found) return errs::Fail(found.error());
  std::vector<std::shared_ptr<commands::account>> out;
  out.reserve(found->size());
  for (auto& acc : *found) out.push_back(std::make_shared<v1accountWrapper>(std::move(acc), repo_));
  return out;
}

errs::Result<std::shared_ptr<account>> v2accountFetcher::account(const std::string& accountID) {
  auto found = repo_->V2Account(accountID);
  if (!found) return errs::Fail(found.error());
  return std::make_shared<v2accountWrapper>(std::move(*found));
}

errs::Result<std::shared_ptr<account>> v2accountFetcher::accountByOrg(const models::OrganizationID& org) {
  auto found = repo_->V2AccountByOrg(org.OrgGUID, org.Region);
  if (!found) return errs::Fail(found.error());
  if (!found->has_value()) return std::shared_ptr<commands::account>();
  // The first star opens the result and the second the optional, which is known to be filled after
  // the two checks above.
  return std::make_shared<v2accountWrapper>(std::move(**found));
}

errs::Result<std::vector<std::shared_ptr<account>>> v2accountFetcher::accounts() {
  auto found = repo_->V2Accounts();
  // This call returns items and error side by side. When the error is set, any items that came
  // with it are discarded, so callers do not mistake a partial list for a full one.
  if (found.Error) return errs::Fail(*found.Error);
  std::vector<std::shared_ptr<commands::account>> out;
  out.reserve(found.Items.size());
  for (auto& acc : found.Items) out.push_back(std::make_shared<v2accountWrapper>(std::move(acc)));
  return out;
}

std::shared_ptr<accountFetcher> createAccountFetcher(std::shared_ptr<api::AccountRepository> repo,
                                                     const core_config::Repository& config) {
  // Both conditions must hold: without an IAM token, or on a "dedicated" cloud even with one, the
  // second-generation fetcher is used. A later change of the configuration does not affect a
  // fetcher already made.
  if (!config.IAMToken().empty() && config.CloudType() != "dedicated") {
    return std::make_shared<v1accountFetcher>(std::move(repo));
  }
  return std::make_shared<v2accountFetcher>(std::move(repo));
}

errs::Result<std::optional<api::ZIDORegion>> rcRegion::GetZIDORegion() {
  // A separate flag is needed because an empty cache_ is a valid answer: the region has no ZIDO
  // counterpart.
  if (cacheSet_) return cache_;
  auto found = zidoRepo_->FindRegionByName(r_.Name);
  if (!found) {
    // Only "not found" is turned into an empty answer, and it is cached like a hit. Any other
    // error returns before the cache is set, so the next call asks again.
    if (!found.error().Is<errors::ModelNotFoundError>()) return errs::Fail(found.error());
    found = std::optional<api::ZIDORegion>();
  }
  cache_ = std::move(*found);
  cacheSet_ = true;
  return cache_;
}

errs::Result<std::shared_ptr<Region>> regionServicePublic::FindByName(const std::string& name) {
  auto found = catalog_->RegionByName(name);
  if (!found) return errs::Fail(found.error());
  // The region carries the ZIDO repository along so that it can look up its counterpart later,
  // when GetZIDORegion() is first called.
  return std::make_shared<rcRegion>(std::move(*found), zido_);
}

errs::Result<std::vector<std::shared_ptr<Region>>> regionServicePublic::List() {
  auto found = catalog_->Regions();
  if (!found) return errs::Fail(found.error());
  std::vector<std::shared_ptr<Region>> out;
  out.reserve(found->size());
  for (auto& r : *found) out.push_back(std::make_shared<rcRegion>(std::move(r), zido_));
  return out;
}

errs::Result<std::shared_ptr<Region>> regionServiceNonPublic::FindByName(const std::string& name) {
  auto found = zido_->FindRegionByName(name);
  if (!found) return errs::Fail(found.error());
  // The repository may succeed with an empty optional. That becomes a not-found error here, so a
  // successful result holds a region and not a null pointer.
  if (!found->has_value()) return errs::Fail(errors::NewModelNotFoundError(i18n::T("Region"), name));
  return std::make_shared<zidoRegion>(std::move(**found));
}

errs::Result<std::vector<std::shared_ptr<Region>>> regionServiceNonPublic::List() {
  auto found = zido_->Regions();
  if (!found) return errs::Fail(found.error());
  std::vector<std::shared_ptr<Region>> out;
  out.reserve(found->size());
  // Each record is moved into its wrapper, so the list found is spent after the loop; the order of
  // the regions is kept.
  for (auto& r : *found) out.push_back(std::make_shared<zidoRegion>(std::move(r)));
  return out;
}

}  // namespace commands
