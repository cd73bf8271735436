// The console client and repositories.
#include "api/console/console.hpp"

#include "api/clients/lookups.hpp"
#include "api/clients/service_clients.hpp"
#include "authentication/token.hpp"
#include "common/jsonrec/codec.hpp"
#include "models/json.hpp"
#include "net/url/url.hpp"
#include "common/text/format.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"

namespace console {
namespace {

/// The kind of the certificate not-found errors.
errs::Error certificateNotFound(const std::string& domain) {
  // Talks to the console API to manage domain certificates and create applications from templates.
  // Each repository turns its arguments into checked path segments, builds a request and sends it
  // through the shared console client. That client adds a token refresh and one repeat after a
  // 403, then hands back the reply together with any error. Error bodies are decoded into the
  // console's own error type when they carry a trace. The repositories translate the outcome into
  // results, and the certificate lookups and deletions check for 404 before the general error.
  return errors::NewModelNotFoundError(i18n::T("Certificate of domain"), domain);
}

class v2DomainCertificateRepository : public V2DomainCertificateRepository {
 public:
  explicit v2DomainCertificateRepository(std::shared_ptr<ConsoleAPIClient> client) : client_(std::move(client)) {}

  errs::Result<> Add(const NewDomainCertificateParams& params, const std::string& domain, const std::string& orgGUID,
                     const std::string& region) override {
    // The segments are checked first, so a refused domain or GUID returns here without a request.
    // For domain "example.com" and GUID "g1" the path is
    // "/conapi/domains/certificates/g1/example.com".
    auto url = certificatesURL(domain, orgGUID);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::PutRequest(*url);
    request.Query("region", region).Body(rest::JSONBody(params));
    return clients::Outcome(client_->SendRequest(request));
  }

  errs::Result<> Delete(const std::string& domain, const std::string& orgGUID, const std::string& region) override {
    auto url = certificatesURL(domain, orgGUID);
    if (!url) return errs::Fail(url.error());
    rest::Request request = rest::DeleteRequest(*url);
    request.Query("region", region);
    auto sent = client_->SendRequest(request);
    // This test has to precede Outcome, which would otherwise report the 404 as a general error
    // and lose the domain name.
    if (sent.Response.StatusCode == 404) return errs::Fail(certificateNotFound(domain));
    return clients::Outcome(sent);
  }

  errs::Result<models::DomainCertificate> Get(const std::string& domain, const std::string& region) override {
    auto segment = clients::DomainSegment(domain);
    if (!segment) return errs::Fail(segment.error());
    // The summary path has no organisation part, so certificatesURL cannot be used here. The
    // region goes in the query, as in the other two operations.
    rest::Request request = rest::GetRequest(client_->baseURL() + "/conapi/domains/certificate/summary/" + *segment);
    request.Query("region", region);
    models::DomainCertificate certificate;
    // The target refers to the local certificate and fills it during the send, so certificate must
    // be declared first and outlive the request.
    rest::JSONTarget<models::DomainCertificate> target(certificate);
    auto sent = client_->SendRequest(request, &target);
    // The status is checked before sent.Error so that a missing certificate gives the not-found
    // kind callers can test for.
    if (sent.Response.StatusCode == 404) return errs::Fail(certificateNotFound(domain));
    if (sent.Error) return errs::Fail(*sent.Error);
    return certificate;
  }

 private:
  // Shared by Add and Delete so both address the same resource. The domain is checked before the
  // organisation, so if both are bad the domain's error is reported.
  errs::Result<std::string> certificatesURL(const std::string& domain, const std::string& orgGUID) const {
    auto segment = clients::DomainSegment(domain);
    if (!segment) return errs::Fail(segment.error());
    auto org = net::url::PathSegment(orgGUID);
    if (!org) return errs::Fail(org.error());
    return client_->baseURL() + "/conapi/domains/certificates/" + *org + "/" + *segment;
  }

  // Held as the console type, so the calls above use its SendRequest with the 403 rule.
  std::shared_ptr<ConsoleAPIClient> client_;
};

class v2TemplateRepository : public V2TemplateRepository {
 public:
  explicit v2TemplateRepository(std::shared_ptr<ConsoleAPIClient> client) : client_(std::move(client)) {}

  errs::Result<CreateAppFromTemplateResponse> CreateAppFromTemplate(
      const std::string& templateID, const CreateAppFromTemplateParams& params) override {
    // A refused template ID ends the call before the application request is built.
    auto segment = clients::TemplateSegment(templateID);
    if (!segment) return errs::Fail(segment.error());
    rest::Request request =
        rest::PostRequest(client_->baseURL() + "/conapi/template/" + *segment + "/create_application");
    request.Body(rest::JSONBody(params));
    CreateAppFromTemplateResponse created;
    rest::JSONTarget<CreateAppFromTemplateResponse> target(created);
    auto sent = client_->SendRequest(request, &target);
    if (sent.Error) return errs::Fail(*sent.Error);
    return created;
  }

 private:
  std::shared_ptr<ConsoleAPIClient> client_;
};

}  // namespace

std::string Error::Text() const { return text::Sprintf("{code: '%s', message: '%s'}", Code, Message); }

// The wording depends on the number of entries: none gives a fixed text, one is shown alone, and
// more are joined. Two entries become "{code: 'A', message: 'x'}", a newline, then "{code: 'B',
// message: 'y'}", inside the brackets of "Multiple errors".
std::string ErrorResponse::Error() const {
  if (Errors.empty()) return i18n::T("Unknown error");
  if (Errors.size() == 1) return i18n::T("Error: {{.Error}}", text::Map{{"Error", Errors.front().Text()}});
  std::string joined;
  for (size_t i = 0; i < Errors.size(); ++i) joined += (i > 0 ? "\n" : "") + Errors[i].Text();
  return i18n::T("Multiple errors: [{{.Errors}}]", text::Map{{"Errors", joined}});
}

errs::Error unmarshalConsoleError(int statusCode, std::string_view body) {
  ErrorResponse response;
  // The trace marks a genuine console error. JSON that decodes but has no trace is treated like
  // undecodable text, and its raw body is kept with the status code.
  if (jsonrec::Unmarshal(body, response) && !response.Trace.empty()) {
    return errs::Make<ErrorResponse>(std::move(response));
  }
  return errors::NewServerError(statusCode, std::string(body));
}

clients::SendResult ConsoleAPIClient::SendRequest(rest::Request& request, rest::Target* result) const {
  auto first = clients::APIClient::SendRequest(request, result);
  // Any status other than 403 is final here, whether success or failure, and so is a 403 when no
  // provider is set to supply a new token.
  if (first.Response.StatusCode != 403 || !TokenProvider) return first;
  auto refreshed = TokenProvider->RefreshToken(RESTClient());
  if (!refreshed) {
    const errs::Error& cause = refreshed.error();
    if (cause.Is<authentication::InvalidTokenError>()) {
      // A rejected refresh token cannot be cured by trying again, so it becomes a distinct error
      // type. Other causes are wrapped below with advice to retry, keeping the original cause.
      first.Error = errs::Make<errors::NotAuthenticateError>();
    } else {
      first.Error = errs::Make<errs::WrappedError>(
          i18n::T("\nAuthentication failed. Unable to refresh auth token: {{.Error}}. Try again later.\n",
                  text::Map{{"Error", cause.Text()}}),
          cause);
    }
    // Only Error is replaced; the response is still that of the first attempt, so callers reading
    // the status see 403.
    return first;
  }
  // The new token must be on the request before it is sent again. The second reply is returned
  // whatever its status, so a repeated 403 cannot loop.
  request.Set("Authorization", *refreshed);
  return clients::APIClient::SendRequest(request, result);
}

std::shared_ptr<ConsoleAPIClient> NewConsoleAPIClient(std::shared_ptr<core_config::ReadWriter> config,
                                                      std::shared_ptr<rest::Client> restClient) {
  auto client = std::make_shared<ConsoleAPIClient>(std::move(restClient), config);
  // config is copied, not moved, at each step because the client, the endpoint binding and the
  // token provider all need it.
  clients::BindEndpoint(*client, config, &endpoints::EndpointLocator::ConsoleEndpoint);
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
