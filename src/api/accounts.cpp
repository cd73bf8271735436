// Accounts, account users and invitations of the account-management service.
#include "api/accounts.hpp"

#include <charconv>
#include <limits>
#include <tuple>

#include "api/clients/paging.hpp"
#include "api/resources/json.hpp"
#include "common/rest/json.hpp"
#include "common/text/strconv.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

struct AccountQueryResponse {
  api_resources::Metadata Metadata;
  std::vector<api_resources::V2AccountResource> Resources;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &AccountQueryResponse::Metadata},
                           jsonrec::Field{"resources", &AccountQueryResponse::Resources}};
  }
};

struct AccountUserQueryResponse {
  api_resources::Metadata Metadata;
  std::vector<api_resources::V1AccountUserResource> Resources;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"metadata", &AccountUserQueryResponse::Metadata},
                           jsonrec::Field{"resources", &AccountUserQueryResponse::Resources}};
  }
};

struct accountQuery {
  std::vector<models::AccountOrganization> OrganizationsRegion;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"organizations_region", &accountQuery::OrganizationsRegion}};
  }
};

struct userEntity {
  std::string Email;
  std::string AccountRole;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"email", &userEntity::Email},
                           jsonrec::Field{"account_role", &userEntity::AccountRole}};
  }
};

struct spaceRoles {
  std::string ID;
  std::vector<std::string> Managers;
  std::vector<std::string> Developers;
  std::vector<std::string> Auditors;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &spaceRoles::ID},
                           jsonrec::Field{"managers", &spaceRoles::Managers, jsonrec::kOmitEmpty},
                           jsonrec::Field{"developers", &spaceRoles::Developers, jsonrec::kOmitEmpty},
                           jsonrec::Field{"auditors", &spaceRoles::Auditors, jsonrec::kOmitEmpty}};
  }
};

struct orgRoles {
  std::string ID;
  std::string Region;
  std::vector<std::string> Users;
  std::vector<std::string> Managers;
  std::vector<std::string> BillingManagers;
  std::vector<std::string> Auditors;
  std::vector<spaceRoles> Spaces;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"id", &orgRoles::ID},
                           jsonrec::Field{"region", &orgRoles::Region},
                           jsonrec::Field{"users", &orgRoles::Users},
                           jsonrec::Field{"managers", &orgRoles::Managers, jsonrec::kOmitEmpty},
                           jsonrec::Field{"billing_managers", &orgRoles::BillingManagers, jsonrec::kOmitEmpty},
                           jsonrec::Field{"auditors", &orgRoles::Auditors, jsonrec::kOmitEmpty},
                           jsonrec::Field{"spaces", &orgRoles::Spaces, jsonrec::kOmitEmpty}};
  }
};

struct invitation {
  std::vector<userEntity> Users;
  std::vector<orgRoles> OrganizationRoles;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"users", &invitation::Users},
                           jsonrec::Field{"organization_roles", &invitation::OrganizationRoles, jsonrec::kOmitEmpty}};
  }
};

/// A whole number: an optional sign and decimal digits; the error reads "strconv.Atoi: parsing \"x\": <reason>".
errs::Result<std::int64_t> atoi(const std::string& s) {
  auto fail = [&](const char* reason) { return errs::Fail("strconv.Atoi: parsing " + text::Quote(s) + ": " + reason); };
  std::string_view digits = s;
  bool negative = false;
  if (!digits.empty() && (digits[0] == '+' || digits[0] == '-')) {
    negative = digits[0] == '-';
    digits.remove_prefix(1);
  }
  std::uint64_t magnitude = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), magnitude);
  if (ec == std::errc::result_out_of_range) return fail("value out of range");
  if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return fail("invalid syntax");
  const std::uint64_t limit =
      static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1u : 0u);
  if (magnitude > limit) return fail("value out of range");
  return negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
}

class accountRepository : public AccountRepository {
 public:
  accountRepository(std::shared_ptr<clients::APIClient> v2client, std::shared_ptr<clients::APIClient> v1client)
      : v2client_(std::move(v2client)), v1client_(std::move(v1client)) {}

  errs::Result<std::optional<models::AccountUser>> FindAccountUserByUserId(const std::string& accountId,
                                                                           const std::string& userId) override {
    auto path = usersPath(accountId);
    if (!path) return errs::Fail(path.error());
    const std::string base = v1client_->BaseURL ? v1client_->BaseURL() : std::string();
    rest::Request request = rest::GetRequest(base + *path);
    request.Query("user_id", userId);
    AccountUserQueryResponse reply;
    rest::JSONTarget<AccountUserQueryResponse> target(reply);
    clients::SendResult sent = v1client_->SendRequest(request, &target);
    if (sent.Error) {
      if (sent.Response.StatusCode == 404) return std::optional<models::AccountUser>();
      return errs::Fail(*sent.Error);
    }
    if (reply.Resources.empty()) return std::optional<models::AccountUser>();
    return std::optional<models::AccountUser>(reply.Resources.front().ToModel());
  }

  errs::Result<std::vector<models::AccountUser>> GetAccountUsers(const std::string& accountId) override {
    auto path = usersPath(accountId);
    if (!path) return errs::Fail(path.error());
    auto users = list<api_resources::V1AccountUserResource, models::AccountUser>(*v1client_, *path);
    if (users.Error) return errs::Fail(*users.Error);
    return std::move(users.Items);
  }

  errs::Result<> ForEachAccountUser(const std::string& accountId,
                                    const std::function<void(const models::AccountUser&)>& step) override {
    auto path = usersPath(accountId);
    if (!path) return errs::Fail(path.error());
    auto handler = clients::NewAccountPaginatedResources<api_resources::V1AccountUserResource>();
    clients::SendResult last = v1client_->GetPaginated<api_resources::V1AccountUserResource>(
        *path, *handler, [&](const api_resources::V1AccountUserResource& item) {
          step(item.ToModel());
          return true;
        });
    if (last.Response.StatusCode == 404) return {};
    if (last.Error) return errs::Fail(*last.Error);
    return {};
  }

  errs::Result<std::int64_t> GetLinkedAccountID(const std::string& accountGuid) override {
    auto accounts = V1Accounts();
    if (accounts.Error) return errs::Fail(*accounts.Error);
    bool found = false;
    std::string candidate;
    for (const auto& account : accounts.Items) {
      if (account.Guid != accountGuid) continue;
      found = true;
      if (account.Origin == "Orvid") {
        candidate = account.Guid;
      } else if (account.Origin == "BSS") {
        std::string linked = account.LinkedAccount("Orvid").Guid;
        if (!linked.empty()) candidate = std::move(linked);
      }
    }
    if (!found) return errs::Fail(errors::NewModelNotFoundError("Account", accountGuid));
    if (candidate.empty()) return errs::Fail(errs::Make<LinkedOrvidAccountNotFoundError>());
    return atoi(candidate);
  }

  errs::Result<> InviteUser(const std::string& accountId, const std::string& email, const models::OrganizationID& org,
                            const std::string& orgRole, const std::string& spaceGuid,
                            const std::string& spaceRole) override {
    invitation body;
    body.Users.push_back(userEntity{email, "MEMBER"});
    if (!org.OrgGUID.empty()) {
      orgRoles entry;
      entry.ID = org.OrgGUID;
      entry.Region = org.Region;
      entry.Users.push_back(email);
      if (orgRole == "OrgManager") {
        entry.Managers.push_back(email);
      } else if (orgRole == "BillingManager") {
        entry.BillingManagers.push_back(email);
      } else if (orgRole == "OrgAuditor") {
        entry.Auditors.push_back(email);
      } else if (orgRole != "OrgUser") {
        return errs::Fail(i18n::T("Unrecognized org role '{{.Role}}'.", text::Map{{"Role", orgRole}}));
      }
      if (!spaceGuid.empty()) {
        spaceRoles space;
        space.ID = spaceGuid;
        if (spaceRole == "SpaceManager") {
          space.Managers.push_back(email);
        } else if (spaceRole == "SpaceDeveloper") {
          space.Developers.push_back(email);
        } else if (spaceRole == "SpaceAuditor") {
          space.Auditors.push_back(email);
        } else {
          return errs::Fail(i18n::T("Unrecognized space role '{{.Role}}'.", text::Map{{"Role", spaceRole}}));
        }
        entry.Spaces.push_back(std::move(space));
      }
      body.OrganizationRoles.push_back(std::move(entry));
    }
    auto path = usersPath(accountId);
    if (!path) return errs::Fail(path.error());
    auto sent = v1client_->Post(*path, rest::JSONBody(std::move(body)));
    if (sent.Error) return errs::Fail(*sent.Error);
    return {};
  }

  errs::Result<> ReinviteUser(const std::string& accountId, const std::string& userId) override {
    auto path = userPath(accountId, userId);
    if (!path) return errs::Fail(path.error());
    auto sent = v1client_->Post(*path + "/invitation/emails", {});
    if (sent.Error) return errs::Fail(*sent.Error);
    return {};
  }

  errs::Result<> RemoveAccountUser(const std::string& accountId, const std::string& userId) override {
    auto path = userPath(accountId, userId);
    if (!path) return errs::Fail(path.error());
    auto sent = v1client_->Delete(*path);
    if (sent.Error) return errs::Fail(*sent.Error);
    return {};
  }

  errs::Result<models::Account> V1Account(const std::string& accountGuid) override {
    auto accounts = V1Accounts();
    if (accounts.Error) return errs::Fail(*accounts.Error);
    for (auto& account : accounts.Items) {
      if (account.Guid == accountGuid) return std::move(account);
    }
    return errs::Fail(errors::NewModelNotFoundError("Account", accountGuid));
  }

  errs::Result<models::Account> V1AccountOfOrigin(const std::string& accountGuid,
                                                  const models::AccountOrigin& origin) override {
    auto accounts = V1Accounts();
    if (accounts.Error) return errs::Fail(*accounts.Error);
    for (auto& account : accounts.Items) {
      if (account.Guid == accountGuid && account.Origin == origin) return std::move(account);
    }
    return errs::Fail(errors::NewModelNotFoundError(origin + " Account", accountGuid));
  }

  clients::Listing<models::Account> V1Accounts() override {
    return list<api_resources::V1AccountResource, models::Account>(*v1client_, "/v1/accounts");
  }

  errs::Result<std::vector<models::Account>> V1AccountsOfOrigin(const models::AccountOrigin& origin) override {
    auto accounts = V1Accounts();
    if (accounts.Error) return errs::Fail(*accounts.Error);
    std::vector<models::Account> kept;
    for (auto& account : accounts.Items) {
      if (account.Origin == origin) kept.push_back(std::move(account));
    }
    return kept;
  }

  errs::Result<models::V2Account> V2Account(const std::string& accountGuid) override {
    auto accounts = V2Accounts();
    if (accounts.Error) return errs::Fail(*accounts.Error);
    for (auto& account : accounts.Items) {
      if (account.Guid == accountGuid) return std::move(account);
    }
    return errs::Fail(errors::NewModelNotFoundError("Account", accountGuid));
  }

  errs::Result<std::optional<models::V2Account>> V2AccountByOrg(const std::string& orgGuid,
                                                                const std::string& region) override {
    accountQuery query{{models::AccountOrganization{orgGuid, region}}};
    AccountQueryResponse reply;
    rest::JSONTarget<AccountQueryResponse> target(reply);
    auto sent = v2client_->Post("/coe/v2/getaccounts", rest::JSONBody(std::move(query)), &target);
    if (sent.Error) {
      if (sent.Response.StatusCode == 404) return std::optional<models::V2Account>();
      return errs::Fail(*sent.Error);
    }
    if (reply.Resources.empty()) return std::optional<models::V2Account>();
    return std::optional<models::V2Account>(reply.Resources.front().ToModel());
  }

  errs::Result<models::V2Account> V2AccountByOwner(const std::string& ownerUserId) override {
    auto accounts = V2Accounts();
    if (accounts.Error) return errs::Fail(*accounts.Error);
    for (auto& account : accounts.Items) {
      if (account.OwnerUserId == ownerUserId) return std::move(account);
    }
    return errs::Fail(errors::NewModelNotFoundError("Account owned by", ownerUserId));
  }

  clients::Listing<models::V2Account> V2Accounts() override {
    return list<api_resources::V2AccountResource, models::V2Account>(*v2client_, "/coe/v2/accounts");
  }

  errs::Result<std::vector<models::V2Account>> V2AccountsByOwner(const std::string& ownerUserId) override {
    auto accounts = V2Accounts();
    if (accounts.Error) return errs::Fail(*accounts.Error);
    std::vector<models::V2Account> kept;
    for (auto& account : accounts.Items) {
      if (account.OwnerUserId == ownerUserId) kept.push_back(std::move(account));
    }
    return kept;
  }

 private:
  /// "/v1/accounts/<account>/users", the account ID as one path segment.
  static errs::Result<std::string> usersPath(const std::string& accountId) {
    return net::url::SegmentPath("/v1/accounts/", accountId, "/users");
  }

  /// "/v1/accounts/<account>/users/<user>", both IDs as path segments.
  static errs::Result<std::string> userPath(const std::string& accountId, const std::string& userId) {
    auto users = usersPath(accountId);
    if (!users) return users;
    return net::url::SegmentPath(*users + "/", userId);
  }

  /// Every page of a "resources"/"next_url" collection, each item converted; a final 404 is an empty list.
  /// On another error the items of the pages read before it come with it.
  template <class Resource, class Model>
  static clients::Listing<Model> list(const clients::APIClient& client, const std::string& path) {
    clients::Listing<Model> listing;
    auto handler = clients::NewAccountPaginatedResources<Resource>();
    clients::SendResult last = client.GetPaginated<Resource>(path, *handler, [&](const Resource& item) {
      listing.Items.push_back(item.ToModel());
      return true;
    });
    if (last.Response.StatusCode == 404) return {};
    listing.Error = std::move(last.Error);
    return listing;
  }

  std::shared_ptr<clients::APIClient> v2client_;
  std::shared_ptr<clients::APIClient> v1client_;
};

}  // namespace

std::string LinkedOrvidAccountNotFoundError::Error() const {
  return i18n::T("No Dravine account was found associated with target account.");
}

std::shared_ptr<AccountRepository> NewAccountRepository(std::shared_ptr<clients::APIClient> v2client,
                                                        std::shared_ptr<clients::APIClient> v1client) {
  return std::make_shared<accountRepository>(std::move(v2client), std::move(v1client));
}

}  // namespace api
