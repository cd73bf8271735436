// The usage-report (v4) client and repository.
#include "api/bss/metering/usagev4/usagev4.hpp"

#include <vector>

#include "api/clients/error_decoders.hpp"
#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/text/format.hpp"
#include "errors/errors.hpp"

namespace usagev4 {
namespace {

class usageRepository : public UsageRepository {
 public:
  explicit usageRepository(std::shared_ptr<clients::APIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<clients::APIClient> client_;
};

std::string entry(const UsageError& err) {
  return text::Sprintf("{code: %s, message: %s}", err.ErrorCode, err.Message);
}

}  // namespace

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  UsageErrorResponse response;
  if (!jsonrec::Unmarshal(body, response)) response.Errors.reset();
  if (!response.Errors) return errors::NewServerError(statusCode, std::string(body));
  std::vector<std::string> entries;
  for (const auto& e : *response.Errors) entries.push_back(entry(e));
  return errors::NewServerError(statusCode, clients::ErrorListMessage(entries));
}

std::shared_ptr<clients::APIClient> NewUsageAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  client->BaseURL = clients::EndpointGetter(config, &endpoints::EndpointLocator::UsageV4Endpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<UsageRepository> NewUsageRepository(std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<usageRepository>(std::move(client));
}

}  // namespace usagev4
