// Service and platform roles of the policy service.
#include "api/service_roles.hpp"

#include <tuple>

#include "common/rest/json.hpp"
#include "crn/json.hpp"
#include "net/url/url.hpp"

namespace api {
namespace {

// The nested part of a service's reply that holds the platform roles, kept apart from the
// service's own roles until ListServiceRoles() joins them.
struct platformExtensions {
  std::vector<models::Role> SupportedRoles;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"supportedRoles", &platformExtensions::SupportedRoles}};
  }
};

// Both role lists use the key "supportedRoles", one at the top level and one inside
// "platformExtensions", hence the two types.
struct serviceRoles {
  std::vector<models::Role> SupportedRoles;
  platformExtensions PlatformExtensions;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"supportedRoles", &serviceRoles::SupportedRoles},
                           jsonrec::Field{"platformExtensions", &serviceRoles::PlatformExtensions}};
  }
};

// The reply when no service is named; its roles come under a different key, "systemDefinedRoles".
struct systemRoles {
  std::vector<models::Role> SystemDefinedRoles;

  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"systemDefinedRoles", &systemRoles::SystemDefinedRoles}};
  }
};

class serviceRoleRepository : public ServiceRoleRepository {
 public:
  explicit serviceRoleRepository(std::shared_ptr<clients::APIClient> apiClient) : apiClient_(std::move(apiClient)) {}

  errs::Result<std::vector<models::Role>> ListServiceRoles(const std::string& serviceName) override {
    serviceRoles reply;
    rest::JSONTarget<serviceRoles> target(reply);
    // The name is escaped so that a character such as "&" cannot start another query parameter.
    auto sent = apiClient_->Get("/acms/v1/roles?serviceName=" + net::url::QueryEscape(serviceName), &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    std::vector<models::Role> roles = std::move(reply.SupportedRoles);
    auto& platform = reply.PlatformExtensions.SupportedRoles;
    // Two own roles and three platform roles give five entries, the platform ones at positions 2
    // to 4. A role present in both lists appears twice.
    roles.insert(roles.end(), std::make_move_iterator(platform.begin()), std::make_move_iterator(platform.end()));
    return roles;
  }

  errs::Result<std::vector<models::Role>> ListSystemDefinedRoles() override {
    systemRoles reply;
    rest::JSONTarget<systemRoles> target(reply);
    auto sent = apiClient_->Get("/acms/v1/roles", &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    // The explicit move is needed because a member of a local object is not moved implicitly on
    // return; without it the vector would be copied.
    return std::move(reply.SystemDefinedRoles);
  }

 private:
  std::shared_ptr<clients::APIClient> apiClient_;
};

}  // namespace

std::shared_ptr<ServiceRoleRepository> NewServiceRoleRepository(std::shared_ptr<clients::APIClient> apiClient) {
  return std::make_shared<serviceRoleRepository>(std::move(apiClient));
}

}  // namespace api
