// The rated-usage (v2) client and repository.
#include "api/bss/metering/usagev2/usagev2.hpp"

#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "errors/errors.hpp"

namespace usagev2 {
namespace {

class usageRepository : public UsageRepository {
 public:
  explicit usageRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

}  // namespace

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  UsageError record;
  if (jsonrec::Unmarshal(body, record) && !record.Description.empty()) {
    return errors::NewServerError(statusCode, record.Description);
  }
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<clients::APIClient> NewUsageAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  client->BaseURL = clients::EndpointGetter(config, &endpoints::EndpointLocator::V2UsageEndpoint);
  client->TokenProvider = clients::NewUAATokenProviderFromConfig(config->CFConfig());
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<UsageRepository> NewUsageRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<usageRepository>(std::move(client));
}

}  // namespace usagev2
