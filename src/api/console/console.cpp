// The console client and repositories.
#include "api/console/console.hpp"

#include "api/clients/service_clients.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/text/format.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace console {
namespace {

class v2DomainCertificateRepository : public V2DomainCertificateRepository {
 public:
  explicit v2DomainCertificateRepository(std::shared_ptr<ConsoleAPIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<ConsoleAPIClient> client_;
};

class v2TemplateRepository : public V2TemplateRepository {
 public:
  explicit v2TemplateRepository(std::shared_ptr<ConsoleAPIClient> client) : client_(std::move(client)) {}

 private:
  std::shared_ptr<ConsoleAPIClient> client_;
};

}  // namespace

std::string Error::Text() const { return text::Sprintf("{code: '%s', message: '%s'}", Code, Message); }

std::string ErrorResponse::Error() const {
  if (Errors.empty()) return i18n::T("Unknown error");
  if (Errors.size() == 1) return i18n::T("Error: {{.Error}}", text::Map{{"Error", Errors.front().Text()}});
  std::string joined;
  for (size_t i = 0; i < Errors.size(); ++i) joined += (i > 0 ? "\n" : "") + Errors[i].Text();
  return i18n::T("Multiple errors: [{{.Errors}}]", text::Map{{"Errors", joined}});
}

errs::Error unmarshalConsoleError(int statusCode, std::string_view body) {
  ErrorResponse response;
  if (jsonrec::Unmarshal(body, response) && !response.Trace.empty()) {
    return errs::Make<ErrorResponse>(std::move(response));
  }
  return errors::NewServerError(statusCode, std::string(body));
}

std::shared_ptr<ConsoleAPIClient> NewConsoleAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient) {
  auto client = std::make_shared<ConsoleAPIClient>(std::move(restClient), config);
  client->BaseURL = clients::EndpointGetter(config, &endpoints::EndpointLocator::ConsoleEndpoint);
  client->TokenProvider = clients::NewIAMTokenProviderFromConfig(config);
  client->OnError = unmarshalConsoleError;
  return client;
}

std::shared_ptr<V2DomainCertificateRepository> NewV2DomainCertificateRepository(
    std::shared_ptr<ConsoleAPIClient> client) {
  return std::make_shared<v2DomainCertificateRepository>(std::move(client));
}

std::shared_ptr<V2TemplateRepository> NewV2TemplateRepository(std::shared_ptr<ConsoleAPIClient> client) {
  return std::make_shared<v2TemplateRepository>(std::move(client));
}

}  // namespace console
