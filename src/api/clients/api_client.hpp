// The authenticated API client: base URL and token per request, one refresh and one retry on 401,
// service error decoding, network error classification and paging.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/clients/token_providers.hpp"
#include "common/errs/errs.hpp"
#include "common/paging/held_items.hpp"
#include "common/paging/walk.hpp"
#include "common/rest/rest.hpp"
#include "configuration/core_config/repository.hpp"
#include "net/http/http.hpp"

namespace clients {

/// Gives a base URL; asked on every request.
using URLGetter = std::function<std::string()>;
/// A service's error decoder: the HTTP status and the raw body of a reply outside 200-299.
using ErrHandler = std::function<errs::Error(int statusCode, std::string_view body)>;
/// Runs on every request before it is sent.
using BeforeHandler = std::function<errs::Result<>(rest::Request& request)>;

/// The outcome of a request: the response (an empty one, status 0, when nothing came back) and the error.
struct SendResult {
  net::http::Response Response;
  std::optional<errs::Error> Error;
};

/// What a paged listing gathered before it stopped, beside the failure that stopped it (none when
/// every page was read): for listings that hand back the pages read before a failure.
template <class T>
struct Listing {
  std::vector<T> Items;
  std::optional<errs::Error> Error;
};

/// The items of one page and the path of the next one ("" when there is none).
template <class T>
struct Page {
  std::vector<T> Items;
  std::string NextPath;
};

/// Reads one page of a paged collection whose items are of type T.
template <class T>
class PaginatedResourcesHandler {
 public:
  virtual ~PaginatedResourcesHandler() = default;
  virtual errs::Result<Page<T>> Resources(std::string_view body, std::string_view currentPath) const = 0;
};

class APIClient {
 public:
  APIClient(std::shared_ptr<rest::Client> restClient, std::shared_ptr<core_config::Repository> config)
      : restClient_(std::move(restClient)), config_(std::move(config)) {}
  virtual ~APIClient() = default;

  /// Sends the prepared request with the token, the Before hook, one refresh and one retry on 401 and
  /// the error decoder; a successful body goes to `result` as rest::Client::Do decodes it.
  SendResult SendRequest(rest::Request& request, rest::Target* result = nullptr) const;

  SendResult Get(const std::string& path, rest::Target* result = nullptr) const;
  /// The body is sent as the REST client encodes it: bytes and readers as they are, JSON encoders as JSON.
  SendResult Put(const std::string& path, rest::Body body, rest::Target* result = nullptr) const;
  SendResult Patch(const std::string& path, rest::Body body, rest::Target* result = nullptr) const;
  SendResult Post(const std::string& path, rest::Body body, rest::Target* result = nullptr) const;
  SendResult Delete(const std::string& path) const;

  /// Walks a paged collection from `path`, handing each item to `callback` until it answers false. An
  /// absolute next-page URL is followed only on the base URL's scheme, host and port; a next page whose
  /// URL was read already, or one past the page limit, ends the walk with an error.
  template <class T>
  SendResult GetPaginated(std::string path, const PaginatedResourcesHandler<T>& handler,
                          const std::function<bool(const T&)>& callback) const;

  /// The URL of a path: absolute http(s) URLs unchanged, else the base URL followed by the cleaned path.
  std::string url(const std::string& path) const;
  /// The base URL's current text; "" without a getter.
  std::string baseURL() const { return BaseURL ? BaseURL() : std::string(); }

  const std::shared_ptr<rest::Client>& RESTClient() const { return restClient_; }
  const std::shared_ptr<core_config::Repository>& Config() const { return config_; }

  /// May be null: then no Authorization header is set.
  std::shared_ptr<clients::TokenProvider> TokenProvider;
  /// May be empty: then paths are used unchanged.
  URLGetter BaseURL;
  /// May be empty. The error of a request to a path while BaseURL gives "" (a service whose URL cannot be
  /// given); nothing lets the request go as it is. The request is not sent.
  std::function<std::optional<errs::Error>()> NoBaseURL;
  ErrHandler OnError;
  BeforeHandler Before;

 private:
  /// One page: the response and its raw body.
  SendResult getPage(const std::string& path, std::string& body) const;
  /// The bound of one walk, its errors in the client's catalogue.
  static paging::PageGuard pageGuard();
  /// An error when `nextPath` is an absolute URL off the origin of the collection fetched at `path`.
  std::optional<errs::Error> checkNextPath(const std::string& nextPath, const std::string& path) const;

  std::shared_ptr<rest::Client> restClient_;
  std::shared_ptr<core_config::Repository> config_;
};

/// A client over the shared REST client and the configuration, with no provider, base URL or hooks.
std::shared_ptr<APIClient> NewAPIClient(std::shared_ptr<rest::Client> restClient,
                                        std::shared_ptr<core_config::Repository> config);

/// Turns certificate and dial failures of a request to `host` into errors a user can act on; every
/// other error comes back unchanged.
errs::Error WrapNetworkErrors(const std::string& host, const errs::Error& err);

/// True for a path that begins with "http://" or "https://" (exact, case-sensitive).
bool isURL(std::string_view path);

/// The text of a failed page decoding: "Error parsing JSON: " and the handler's error.
errs::Error pageParseError(const errs::Error& cause);

template <class T>
SendResult APIClient::GetPaginated(std::string path, const PaginatedResourcesHandler<T>& handler,
                                   const std::function<bool(const T&)>& callback) const {
  SendResult last;
  if (path.empty()) return last;
  paging::PageGuard guard = pageGuard();
  auto walked = paging::Walk(
      guard, std::move(path), [this](const std::string& page) -> std::optional<std::string> { return url(page); },
      [&](const std::string& page) -> errs::Result<std::optional<std::string>> {
        std::string body;
        last = getPage(page, body);
        if (last.Error) return errs::Fail(*last.Error);
        auto resources = handler.Resources(body, page);
        if (!resources) return errs::Fail(pageParseError(resources.error()));
        // The callback may keep each item (a repository's list of every page): the copies are charged too.
        if (!paging::Hold(std::uint64_t{resources->Items.size()} * sizeof(T))) {
          return errs::Fail(paging::TooManyItems());
        }
        for (const T& item : resources->Items) {
          if (!callback(item)) return std::nullopt;
        }
        if (auto refused = checkNextPath(resources->NextPath, page)) return errs::Fail(*refused);
        if (resources->NextPath.empty()) return std::nullopt;
        return std::move(resources->NextPath);
      });
  if (!walked) last.Error = walked.error();
  return last;
}

}  // namespace clients
