// The global search client and repository.
#include "api/diror/diror.hpp"

#include <vector>

#include "api/clients/error_decoders.hpp"
#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/text/format.hpp"
#include "errors/errors.hpp"

namespace diror {
namespace {

class searchRepository : public SearchRepository {
 public:
  searchRepository(std::shared_ptr<core_config::ReadWriter> config, std::shared_ptr<clients::APIClient> client)
      : config_(std::move(config)), client_(std::move(client)) {}

 private:
  std::shared_ptr<core_config::ReadWriter> config_;
  std::shared_ptr<clients::APIClient> client_;
};

std::string entry(const SearchError& err) {
  return text::Sprintf("{code: %s, message: %s, details: %s}", err.ErrorCode, err.Message, err.Details);
}

}  // namespace

errs::Error handleErrorResponse(int statusCode, std::string_view body) {
  SearchErrorResponse response;
  if (!jsonrec::Unmarshal(body, response)) response.Errors.reset();
  if (!response.Errors) return errors::NewServerError(statusCode, std::string(body));
  std::vector<std::string> entries;
  for (const auto& e : *response.Errors) entries.push_back(entry(e));
  return errors::NewServerError(statusCode, clients::ErrorListMessage(entries));
}

std::shared_ptr<clients::APIClient> NewSearchClient(std::shared_ptr<core_config::ReadWriter> config,
                                                    std::shared_ptr<rest::Client> restClient) {
  auto client = clients::NewAPIClient(std::move(restClient), config);
  client->BaseURL = clients::EndpointGetter(config, &endpoints::EndpointLocator::DIROREndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = handleErrorResponse;
  return client;
}

std::shared_ptr<SearchRepository> NewSearchRepository(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<clients::APIClient> client) {
  return std::make_shared<searchRepository>(std::move(config), std::move(client));
}

}  // namespace diror
