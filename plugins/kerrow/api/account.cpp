// The account-management repository: user look-up and invitation.
#include "common/rest/json.hpp"
#include "net/url/url.hpp"
#include "plugins/kerrow/api/api.hpp"
#include "plugins/kerrow/api/endpoints/endpoints.hpp"
#include "plugins/kerrow/i18n/i18n.hpp"

namespace kerrow::api {
namespace {

struct AccountUserQueryResponse {
  std::vector<models::V1AccountUserResource> AccountUsers;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{Field{"resources", &AccountUserQueryResponse::AccountUsers}};
  }
};

jsonrec::Json one(const std::string& email) { return jsonrec::Json::array({email}); }

class accountRepository : public AccountRepository {
 public:
  explicit accountRepository(std::shared_ptr<Client> client) : apiClient(std::move(client)) {}

  errs::Result<std::optional<models::AccountUser>> FindAccountUserByUserId(const std::string& accountID,
                                                                           const std::string& userID) override {
    auto segment = net::url::PathSegment(accountID);
    if (!segment) return errs::Fail(segment.error());
    auto request = rest::GetRequest(apiClient->URL("/v1/accounts/" + *segment + "/users"));
    request.Query("user_id", userID);
    AccountUserQueryResponse response;
    rest::JSONTarget<AccountUserQueryResponse> target(response);
    auto reply = apiClient->Send(request, &target);
    if (reply.Error) {
      if (reply.Response && reply.Response->StatusCode == 404) return std::optional<models::AccountUser>();
      return errs::Fail(*reply.Error);
    }
    if (response.AccountUsers.empty()) return std::optional<models::AccountUser>();
    return std::optional<models::AccountUser>(response.AccountUsers.front().ToModel());
  }

  errs::Result<> InviteUser(const std::string& accountID, const std::string& email, const models::OrganizationID& org,
                            const std::string& orgRole, const std::string& spaceGUID,
                            const std::string& spaceRole) override {
    auto body = inviteBody(email, org, orgRole, spaceGUID, spaceRole);
    if (!body) return errs::Fail(body.error());
    auto segment = net::url::PathSegment(accountID);
    if (!segment) return errs::Fail(segment.error());
    auto reply = apiClient->Post("/v1/accounts/" + *segment + "/users", *body, nullptr);
    if (reply.Error) return errs::Fail(*reply.Error);
    return {};
  }

 private:
  std::shared_ptr<Client> apiClient;
};

}  // namespace

errs::Result<jsonrec::Json> inviteBody(const std::string& email, const models::OrganizationID& org,
                                       const std::string& orgRole, const std::string& spaceGUID,
                                       const std::string& spaceRole) {
  jsonrec::Json body = jsonrec::Json::object();
  jsonrec::Json user = jsonrec::Json::object();
  jsonrec::SetMember(user, "email", email);
  jsonrec::SetMember(user, "account_role", "MEMBER");
  jsonrec::SetMember(body, "users", jsonrec::Json::array({std::move(user)}));
  if (org.OrgGUID.empty()) return body;
  jsonrec::Json entry = jsonrec::Json::object();
  jsonrec::SetMember(entry, "id", org.OrgGUID);
  jsonrec::SetMember(entry, "region", org.Region);
  jsonrec::SetMember(entry, "users", one(email));
  if (orgRole == "OrgManager") {
    jsonrec::SetMember(entry, "managers", one(email));
  } else if (orgRole == "BillingManager") {
    jsonrec::SetMember(entry, "billing_managers", one(email));
  } else if (orgRole == "OrgAuditor") {
    jsonrec::SetMember(entry, "auditors", one(email));
  } else if (orgRole != "OrgUser") {
    return errs::Fail(i18n::T("Unrecognized org role '{{.Role}}'.", text::Map{{"Role", orgRole}}));
  }
  if (!spaceGUID.empty()) {
    jsonrec::Json space = jsonrec::Json::object();
    jsonrec::SetMember(space, "id", spaceGUID);
    const char* list = spaceRole == "SpaceAuditor"     ? "auditors"
                       : spaceRole == "SpaceManager"   ? "managers"
                       : spaceRole == "SpaceDeveloper" ? "developers"
                                                       : nullptr;
    if (list == nullptr) {
      return errs::Fail(i18n::T("Unrecognized space role '{{.Role}}'.", text::Map{{"Role", spaceRole}}));
    }
    jsonrec::SetMember(space, list, one(email));
    jsonrec::SetMember(entry, "spaces", jsonrec::Json::array({std::move(space)}));
  }
  jsonrec::SetMember(body, "organization_roles", jsonrec::Json::array({std::move(entry)}));
  return body;
}

std::shared_ptr<AccountRepository> NewAccountRepository(std::shared_ptr<plugin::PluginContext> context) {
  auto locator = endpoints::NewEndpointLocator(context);
  return std::make_shared<accountRepository>(
      NewClient(locator->AccountManagementEndpoint(), std::move(context), "ACCOUNT_MANAGEMENT_ENDPOINT"));
}

}  // namespace kerrow::api
