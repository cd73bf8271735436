// The policy administration service's client and repository.
#include "api/iampap/iampapv1/iampapv1.hpp"

#include "api/clients/service_clients.hpp"
#include "api/iampap/errors.hpp"
#include "errors/errors.hpp"

namespace iampapv1 {
namespace {

class v1PolicyRepository : public V1PolicyRepository {
 public:
  explicit v1PolicyRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  if (auto err = iampap::UnmarshalAPIError(body)) return *err;
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewIAMPAPV1Client(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  client->BaseURL = clients::EndpointGetter(config, &endpoints::EndpointLocator::IAMPAPEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<V1PolicyRepository> NewV1PolicyRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<v1PolicyRepository>(std::move(client));
}

}  // namespace iampapv1
