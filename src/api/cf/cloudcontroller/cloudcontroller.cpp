// The cloud controller client and its repository views.
#include "api/cf/cloudcontroller/cloudcontroller.hpp"

#include "common/jsonrec/codec.hpp"
#include "common/text/format.hpp"
#include "errors/errors.hpp"

namespace cloudcontroller {
namespace {

/// A repository view: a reference to the client and nothing else.
template <class Interface>
class view : public Interface {
 public:
  explicit view(std::shared_ptr<Client> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<Client> client_;
};

}  // namespace

errs::Error APIError::ToError(int statusCode) const {
  if (ErrorCode == "CF-NotAuthenticated") return errs::Make<errors::NotAuthenticateError>();
  return errors::NewServerError(statusCode, text::Sprintf("%d %s", Code, Description));
}

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  APIError record;
  if (jsonrec::Unmarshal(body, record) && record.Code != 0 && !record.Description.empty()) {
    return record.ToError(statusCode);
  }
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<AppRepository> Client::Apps() { return std::make_shared<view<AppRepository>>(shared_from_this()); }
std::shared_ptr<DomainRepository> Client::Domains() {
  return std::make_shared<view<DomainRepository>>(shared_from_this());
}
std::shared_ptr<OrgRepository> Client::Orgs() { return std::make_shared<view<OrgRepository>>(shared_from_this()); }
std::shared_ptr<QuotaRepository> Client::Quotas() {
  return std::make_shared<view<QuotaRepository>>(shared_from_this());
}
std::shared_ptr<SecurityGroupRepository> Client::SecurityGroups() {
  return std::make_shared<view<SecurityGroupRepository>>(shared_from_this());
}
std::shared_ptr<ServiceInstanceRepository> Client::ServiceInstances() {
  return std::make_shared<view<ServiceInstanceRepository>>(shared_from_this());
}
std::shared_ptr<ServicePlanRepository> Client::ServicePlans() {
  return std::make_shared<view<ServicePlanRepository>>(shared_from_this());
}
std::shared_ptr<ServiceRepository> Client::Services() {
  return std::make_shared<view<ServiceRepository>>(shared_from_this());
}
std::shared_ptr<SpaceRepository> Client::Spaces() {
  return std::make_shared<view<SpaceRepository>>(shared_from_this());
}
std::shared_ptr<UserRepository> Client::Users() { return std::make_shared<view<UserRepository>>(shared_from_this()); }

std::shared_ptr<Client> NewClient(clients::URLGetter baseURL, std::shared_ptr<core_config::ReadWriter> config,
                                  std::shared_ptr<rest::Client> restClient) {
  auto client = std::make_shared<Client>(std::move(restClient), config);
  client->BaseURL = std::move(baseURL);
  client->TokenProvider = clients::NewUAATokenProviderFromConfig(config->CFConfig());
  client->OnError = handleErrorResponse;
  return client;
}

}  // namespace cloudcontroller
