// The dedicated-environment admin client and repositories.
#include "api/cfadmin/cfadmin.hpp"

#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "errors/errors.hpp"

namespace cfadmin {
namespace {

/// A repository over the admin client, keeping nothing else.
template <class Interface>
class overClient : public Interface {
 public:
  explicit overClient(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

errs::Error unmarshalCFAdminError(int statusCode, std::string_view body) {
  CFAdminError record;
  if (jsonrec::Unmarshal(body, record) && !record.Description.empty()) {
    return errors::NewServerError(statusCode, record.Description);
  }
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewCFAdminAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                        std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  client->BaseURL = clients::EndpointGetter(config, &endpoints::EndpointLocator::CFAdminEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = unmarshalCFAdminError;
  return client;
}

std::shared_ptr<KerrowInstanceRepository> NewKerrowInstanceRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<overClient<KerrowInstanceRepository>>(std::move(client));
}
std::shared_ptr<OrgRepository> NewKerrowOrgRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<overClient<OrgRepository>>(std::move(client));
}
std::shared_ptr<SpaceRepository> NewKerrowSpaceRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<overClient<SpaceRepository>>(std::move(client));
}
std::shared_ptr<UserRepository> NewKerrowUserRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<overClient<UserRepository>>(std::move(client));
}

}  // namespace cfadmin
