// The global search client and repository.
#include "api/diror/diror.hpp"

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
  const auto& list = *response.Errors;
  std::string message;
  if (list.size() == 1) {
    message = "error: " + entry(list.front());
  } else if (list.size() > 1) {
    message = "multiple errors: [";
    for (size_t i = 0; i < list.size(); ++i) message += (i > 0 ? ", " : "") + entry(list[i]);
    message += "]";
  }
  return errors::NewServerError(statusCode, message);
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
