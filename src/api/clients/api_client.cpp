// The authenticated API client.
#include "api/clients/api_client.hpp"

#include "authentication/token.hpp"
#include "common/rest/token_exchange.hpp"
#include "common/text/strings.hpp"
#include "errors/errors.hpp"
#include "i18n/i18n.hpp"
#include "net/url/url.hpp"

namespace clients {
namespace {

/// Collects a reply body as it is.
class bytesTarget : public rest::SinkTarget {
 public:
  explicit bytesTarget(std::string& out) : out_(out) {}
  errs::Result<> Write(std::string_view data) override {
    out_.append(data);
    return {};
  }

 private:
  std::string& out_;
};

std::string hostOf(const std::string& rawURL) {
  auto parsed = net::url::Parse(rawURL);
  return parsed ? parsed->Host : std::string();
}

/// scheme://host:port with the scheme's default port filled in; "" for a URL without scheme or host.
std::string origin(const std::string& rawURL) {
  auto parsed = net::url::Parse(rawURL);
  if (!parsed || parsed->Scheme.empty() || parsed->Host.empty()) return "";
  std::string port = parsed->Port();
  if (port.empty()) port = parsed->Scheme == "https" ? "443" : parsed->Scheme == "http" ? "80" : "";
  return parsed->Scheme + "://" + text::ToLowerASCII(parsed->Hostname()) + ":" + port;
}

errs::Error withProxyTip(const errs::Error& err) {
  std::string tip = i18n::T(
      "TIP: If you are behind a firewall and require an HTTP proxy, verify the https_proxy environment variable is "
      "correctly set. Else, check your network connection.");
  return errs::Make<errs::WrappedError>(err.Text() + "\n" + tip, err);
}

}  // namespace

bool isURL(std::string_view path) { return path.starts_with("http://") || path.starts_with("https://"); }

errs::Error pageParseError(const errs::Error& cause) {
  return errs::Make<errs::WrappedError>(i18n::T("Error parsing JSON") + ": " + cause.Text(), cause);
}

errs::Error WrapNetworkErrors(const std::string& host, const errs::Error& err) {
  const auto* requestError = dynamic_cast<const net::url::URLError*>(&err.Base());
  if (requestError == nullptr) return err;
  const errs::ErrorBase& inner = requestError->Cause().Base();
  if (const auto* cert = dynamic_cast<const net::http::CertificateError*>(&inner)) {
    switch (cert->Verdict()) {
      case net::http::CertificateVerdict::kUnknownAuthority:
        return errors::NewInvalidSSLCert(host, i18n::T("unknown authority"));
      case net::http::CertificateVerdict::kWrongName:
        return errors::NewInvalidSSLCert(host, i18n::T("not valid for the requested host"));
      case net::http::CertificateVerdict::kExpired:
      case net::http::CertificateVerdict::kOther:
        break;
    }
    return errors::NewInvalidSSLCert(host, "");
  }
  if (const auto* op = dynamic_cast<const net::http::OpError*>(&inner); op != nullptr && op->Op() == "dial") {
    return withProxyTip(err);
  }
  // A connection that could not be set up in time is a dial failure too ("dial tcp ...: i/o timeout").
  if (const auto* timeout = dynamic_cast<const net::http::TimeoutError*>(&inner); timeout != nullptr && timeout->Dial()) {
    return withProxyTip(err);
  }
  return err;
}

std::string APIClient::url(const std::string& path) const {
  if (isURL(path) || !BaseURL) return path;
  return BaseURL() + net::url::CleanRequestPath(path);
}

SendResult APIClient::SendRequest(rest::Request& request, rest::Target* result) const {
  if (NoBaseURL && BaseURL && !isURL(request.rawUrl()) && BaseURL().empty()) {
    if (auto missing = NoBaseURL()) return {{}, std::move(*missing)};
  }
  rest::TokenExchange exchange(*restClient_);
  exchange.Prepare = [this](rest::Request& ready) -> errs::Result<> {
    if (TokenProvider) {
      auto token = TokenProvider->GetToken(restClient_);
      if (!token) return errs::Fail(token.error());
      ready.Set("Authorization", *token);
    }
    if (Before) return Before(ready);
    return {};
  };
  exchange.OnSendError = [](const rest::Request& sent, const errs::Error& err) {
    return WrapNetworkErrors(hostOf(sent.rawUrl()), err);
  };
  if (TokenProvider) {
    exchange.Refresh = [this]() -> errs::Result<std::string> {
      auto refreshed = TokenProvider->RefreshToken(restClient_);
      if (refreshed) return refreshed;
      const errs::Error& cause = refreshed.error();
      if (cause.As<authentication::InvalidTokenError>() != nullptr) {
        return errs::Fail(errs::Make<errors::NotAuthenticateError>());
      }
      std::string text =
          i18n::T("\nAuthentication failed. Unable to refresh auth token: {{.Error}}. Try again later.\n",
                  text::Map{{"Error", cause.Text()}});
      return errs::Fail(errs::Make<errs::WrappedError>(std::move(text), cause));
    };
    exchange.Renew = [](rest::Request& repeat, const std::string& token) { repeat.Set("Authorization", token); };
  }
  exchange.Decode = OnError;

  rest::DoResult done = exchange.Send(request, result);
  if (!done.Response) return {{}, std::move(done.Error)};
  return {std::move(*done.Response), std::move(done.Error)};
}

SendResult APIClient::Get(const std::string& path, rest::Target* result) const {
  rest::Request request = rest::GetRequest(url(path));
  return SendRequest(request, result);
}

SendResult APIClient::Put(const std::string& path, rest::Body body, rest::Target* result) const {
  rest::Request request = rest::PutRequest(url(path));
  request.Body(std::move(body));
  return SendRequest(request, result);
}

SendResult APIClient::Patch(const std::string& path, rest::Body body, rest::Target* result) const {
  rest::Request request = rest::NewRequest(url(path));
  request.Method("PATCH").Body(std::move(body));
  return SendRequest(request, result);
}

SendResult APIClient::Post(const std::string& path, rest::Body body, rest::Target* result) const {
  rest::Request request = rest::PostRequest(url(path));
  request.Body(std::move(body));
  return SendRequest(request, result);
}

SendResult APIClient::Delete(const std::string& path) const {
  rest::Request request = rest::DeleteRequest(url(path));
  return SendRequest(request, nullptr);
}

SendResult APIClient::getPage(const std::string& path, std::string& body) const {
  bytesTarget target(body);
  return Get(path, &target);
}

paging::PageGuard APIClient::pageGuard() {
  return paging::PageGuard([](std::string_view id, const text::Value& values) { return i18n::T(id, values); });
}

std::optional<errs::Error> APIClient::checkNextPath(const std::string& nextPath, const std::string& path) const {
  if (!isURL(nextPath)) return std::nullopt;
  std::string reference = BaseURL ? BaseURL() : std::string();
  if (reference.empty()) reference = url(path);
  const std::string expected = origin(reference);
  if (!expected.empty() && origin(nextPath) == expected) return std::nullopt;
  return errs::New(
      i18n::T("Paging stopped: the next page URL '{{.URL}}' is not on the service endpoint '{{.Endpoint}}'",
              text::Map{{"URL", nextPath}, {"Endpoint", reference}}));
}

std::shared_ptr<APIClient> NewAPIClient(std::shared_ptr<rest::Client> restClient,
                                        std::shared_ptr<core_config::Repository> config) {
  return std::make_shared<APIClient>(std::move(restClient), std::move(config));
}

}  // namespace clients
