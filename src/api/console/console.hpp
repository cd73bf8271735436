// The console API: its client, its error body and the domain certificate and template repositories.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/fields.hpp"
#include "configuration/core_config/repository.hpp"
#include "models/certificate.hpp"

namespace console {

/// One entry of the console's error list; Text() is "{code: '...', message: '...'}".
struct Error {
  std::string Code;
  std::string Message;

  std::string Text() const;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"code", &Error::Code}, jsonrec::Field{"Message", &Error::Message}};
  }
};

/// The console's error body.
struct ErrorResponse : errs::ErrorBase {
  std::int64_t Status = 0;
  std::string Trace;
  std::vector<console::Error> Errors;

  std::string Error() const override;
  static constexpr auto JSONFields() {
    return jsonrec::Fields{jsonrec::Field{"status", &ErrorResponse::Status}, jsonrec::Field{"trace", &ErrorResponse::Trace},
                           jsonrec::Field{"errors", &ErrorResponse::Errors}};
  }
};

/// An ErrorResponse with a trace, else a ServerError with the raw body.
errs::Error unmarshalConsoleError(int statusCode, std::string_view body);

/// The console client; its request operations are those of the APIClient, and SendRequest adds one
/// rule: a 403 reply refreshes the token once and sends the request once more.
class ConsoleAPIClient : public clients::APIClient {
 public:
  using clients::APIClient::APIClient;

  /// Get, Put, Patch, Post and Delete of the APIClient do not apply the 403 rule.
  clients::SendResult SendRequest(rest::Request& request, rest::Target* result = nullptr) const;
};

/// Base URL ConsoleEndpoint, the identity token, the console's error decoder.
std::shared_ptr<ConsoleAPIClient> NewConsoleAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient);

/// The body of a certificate upload; the optional members are left out when empty.
struct NewDomainCertificateParams {
  std::string Certificate;
  std::string PrivateKey;
  std::string Password;
  bool RequireClientCertificate = false;
  bool RequestClientCertificate = false;
  std::vector<std::string> IntermediateCertificates;
  std::vector<std::string> ClientCertificates;

  static constexpr auto JSONFields() {
    using P = NewDomainCertificateParams;
    using jsonrec::kOmitEmpty;
    return jsonrec::Fields{jsonrec::Field{"cert", &P::Certificate},
                           jsonrec::Field{"key", &P::PrivateKey},
                           jsonrec::Field{"password", &P::Password, kOmitEmpty},
                           jsonrec::Field{"requireClientCert", &P::RequireClientCertificate},
                           jsonrec::Field{"requestClientCert", &P::RequestClientCertificate},
                           jsonrec::Field{"intermediateCertificates", &P::IntermediateCertificates, kOmitEmpty},
                           jsonrec::Field{"clientCertificates", &P::ClientCertificates, kOmitEmpty}};
  }
};

struct CreateAppFromTemplateParams {
  std::string Name;
  std::string Description;
  std::string Host;
  std::string DomainGUID;
  std::string SpaceGUID;
  std::string CFRegion;
  std::string URL;
  std::int64_t Memory = 0;
  std::map<std::string, std::string> Metadata;

  static constexpr auto JSONFields() {
    using P = CreateAppFromTemplateParams;
    return jsonrec::Fields{jsonrec::Field{"applicationName", &P::Name},
                           jsonrec::Field{"description", &P::Description},
                           jsonrec::Field{"host", &P::Host},
                           jsonrec::Field{"domain_guid", &P::DomainGUID},
                           jsonrec::Field{"space_guid", &P::SpaceGUID},
                           jsonrec::Field{"cfRegion", &P::CFRegion},
                           jsonrec::Field{"url", &P::URL},
                           jsonrec::Field{"memory", &P::Memory},
                           jsonrec::Field{"metadata", &P::Metadata, jsonrec::kOmitEmpty}};
  }
};

struct CreateAppFromTemplateResponse {
  std::string GUID;
  std::string Name;
  bool IsProduction = false;
  std::string SpaceGUID;
  std::string StackGUID;

  static constexpr auto JSONFields() {
    using R = CreateAppFromTemplateResponse;
    return jsonrec::Fields{jsonrec::Field{"guid", &R::GUID}, jsonrec::Field{"name", &R::Name},
                           jsonrec::Field{"production", &R::IsProduction}, jsonrec::Field{"space_guid", &R::SpaceGUID},
                           jsonrec::Field{"stack_guid", &R::StackGUID}};
  }
};

/// Certificates of domains. A domain or organisation GUID goes into the path as one escaped segment;
/// a domain "", "." or ".." is refused before anything is sent.
class V2DomainCertificateRepository {
 public:
  virtual ~V2DomainCertificateRepository() = default;
  virtual errs::Result<> Add(const NewDomainCertificateParams& params, const std::string& domain,
                             const std::string& orgGUID, const std::string& region) = 0;
  /// A 404 gives ModelNotFoundError of the translated "Certificate of domain".
  virtual errs::Result<> Delete(const std::string& domain, const std::string& orgGUID,
                                const std::string& region) = 0;
  /// A 404 gives ModelNotFoundError of the translated "Certificate of domain".
  virtual errs::Result<models::DomainCertificate> Get(const std::string& domain, const std::string& region) = 0;
};

class V2TemplateRepository {
 public:
  virtual ~V2TemplateRepository() = default;
  virtual errs::Result<CreateAppFromTemplateResponse> CreateAppFromTemplate(
      const std::string& templateID, const CreateAppFromTemplateParams& params) = 0;
};

std::shared_ptr<V2DomainCertificateRepository> NewV2DomainCertificateRepository(
    std::shared_ptr<ConsoleAPIClient> client);
std::shared_ptr<V2TemplateRepository> NewV2TemplateRepository(std::shared_ptr<ConsoleAPIClient> client);

}  // namespace console
