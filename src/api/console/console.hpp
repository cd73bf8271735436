// The console API: its client, its error body and the domain certificate and template repositories.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"

namespace console {

/// One entry of the console's error list; Text() is "{code: '...', message: '...'}".
struct Error {
  std::string Code;
  std::string Message;

  std::string Text() const;
  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"code", &Error::Code}, jsonrec::Field{"Message", &Error::Message}};
  }
};

/// The console's error body.
struct ErrorResponse : errs::ErrorBase {
  std::int64_t Status = 0;
  std::string Trace;
  std::vector<console::Error> Errors;

  std::string Error() const override;
  static constexpr auto JSONFields() {
    return std::tuple{jsonrec::Field{"status", &ErrorResponse::Status}, jsonrec::Field{"trace", &ErrorResponse::Trace},
                      jsonrec::Field{"errors", &ErrorResponse::Errors}};
  }
};

/// An ErrorResponse with a trace, else a ServerError with the raw body.
errs::Error unmarshalConsoleError(int statusCode, std::string_view body);

/// The console client; its request operations are those of the APIClient.
class ConsoleAPIClient : public clients::APIClient {
 public:
  using clients::APIClient::APIClient;
};

/// Base URL ConsoleEndpoint, the identity token, the console's error decoder.
std::shared_ptr<ConsoleAPIClient> NewConsoleAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient);

class V2DomainCertificateRepository {
 public:
  virtual ~V2DomainCertificateRepository() = default;
};
class V2TemplateRepository {
 public:
  virtual ~V2TemplateRepository() = default;
};

std::shared_ptr<V2DomainCertificateRepository> NewV2DomainCertificateRepository(
    std::shared_ptr<ConsoleAPIClient> client);
std::shared_ptr<V2TemplateRepository> NewV2TemplateRepository(std::shared_ptr<ConsoleAPIClient> client);

}  // namespace console
