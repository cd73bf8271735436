// The REST client of a built-in plug-in's platform service: the plug-in's identity and the user's IAM
// token on every request, one token refresh and repeat on 401, "[%d] %s" errors, paged listings and
// request URLs from paths.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/errs/errs.hpp"
#include "common/jsonrec/codec.hpp"
#include "common/paging/held_items.hpp"
#include "common/paging/page_guard.hpp"
#include "common/rest/rest.hpp"
#include "plugin/plugin_context.hpp"
#include "plugins/common/help.hpp"

namespace plugincommon {

/// A decoded error reply: the body's "code" and "message"; reads "[code] message".
class APIError : public errs::ErrorBase {
 public:
  APIError(int64_t code, std::string message) : ErrorCode(code), ErrorMessage(std::move(message)) {}
  std::string Error() const override;
  int64_t ErrorCode;
  std::string ErrorMessage;
};

/// An error reply whose body code is 404; reads as the APIError it wraps.
class ResourceNotFoundError : public errs::ErrorBase {
 public:
  explicit ResourceNotFoundError(errs::Error err) : Err(std::move(err)) {}
  std::string Error() const override { return Err.Text(); }
  const errs::ErrorBase* Unwrap() const override { return &Err.Base(); }
  errs::Error Err;
};

/// The error of a reply outside 2xx: the body's non-zero "code" gives an APIError (a
/// ResourceNotFoundError for 404), otherwise "[status] body".
errs::Error handleErrorResponse(int status, std::string_view body);


/// A reply body kept as one JSON value: a tree charged to the held records (TooManyItemsError past the bound).
class JSONValueTarget : public rest::ValueTarget {
 public:
  errs::Result<> Decode(const jsonrec::Json& value) override;
  /// The parsed value kept as it is, never copied.
  errs::Result<> DecodeText(std::string_view text) override;
  jsonrec::Json Value;
};

struct ClientOptions {
  /// "User-Agent" of every request.
  std::string UserAgent;
  /// The environment variable whose non-empty value replaces the endpoint in URL building.
  std::string EndpointOverrideEnv;
  /// The plug-in's translation function, for the login-expired and paging texts.
  TranslateFunc T;
  /// The longest paged listing followed; past it the listing stops with an error.
  std::int64_t MaxPages = paging::MaxPages();
  /// The stored token and its refresh; the context's IAM token when not given.
  std::function<std::string(const plugin::PluginContext&)> Token = {};
  std::function<errs::Result<std::string>(plugin::PluginContext&)> RefreshToken = {};
  /// May be empty. The error of a request to a path while the endpoint is "" (a service whose URL cannot
  /// be derived); the request is not sent.
  std::function<std::optional<errs::Error>()> NoEndpoint = {};
};

/// The NoEndpoint hook of a client whose endpoint is derived from the context's API endpoint and
/// overridden by `variable`: the core's error naming that service and the variable, in the plug-in's words.
std::function<std::optional<errs::Error>()> UnderivedEndpoint(std::shared_ptr<plugin::PluginContext> context,
                                                               std::string variable, TranslateFunc T);

class Client {
 public:
  /// The HTTP client from the context (proxy, certificate checks, time limit, tracing) and the default
  /// header: User-Agent, the stored IAM token as "Authorization", "Accept-Language" "*".
  Client(std::string endpoint, std::shared_ptr<plugin::PluginContext> context, ClientOptions options);

  /// Sends the request; on 401 refreshes the token once ("Login expired..." when that fails) and sends
  /// it again with the new token, which later requests carry too. Error replies are decoded.
  rest::DoResult Send(rest::Request& request, rest::Target* result);

  /// As Send, with the request made by `build`, which is called again for the repeat after a refresh
  /// (a request that carries the tokens in its body or headers then carries the new ones).
  rest::DoResult SendBuilt(const std::function<rest::Request()>& build, rest::Target* result);

  /// The method on URL(url), with the body (JSON) where there is one.
  rest::DoResult Get(std::string_view url, rest::Target* result);
  rest::DoResult Put(std::string_view url, const jsonrec::Json& body, rest::Target* result);
  rest::DoResult Patch(std::string_view url, const jsonrec::Json& body, rest::Target* result);
  rest::DoResult Post(std::string_view url, const jsonrec::Json& body, rest::Target* result);
  rest::DoResult Delete(std::string_view url);

  /// Walks a paged listing from the absolute URL: each page's "resources" item by item to `item`, as the
  /// item's JSON text (false stops), then "next" resolved against the page's URL. An empty page ends it; so does an
  /// empty "next". A "next" on another scheme, host or port than the first page, a "next" that
  /// repeats a page already read, and more than MaxPages pages, end it with an error.
  errs::Result<> GetPaginated(const std::string& url, const std::function<errs::Result<bool>(std::string_view)>& item);

  /// Every item of the paged listing (GetPaginated) decoded as a T, in order; an item that does not
  /// decode ends the walk with its error.
  template <class T>
  errs::Result<std::vector<T>> GetPaginatedList(const std::string& url) {
    paging::HeldList<T> out;
    auto walked = GetPaginated(url, [&](std::string_view item) -> errs::Result<bool> {
      T record;
      if (auto decoded = jsonrec::FromScanned(item, record); !decoded) return errs::Fail(decoded.error());
      if (auto kept = out.Add(std::move(record)); !kept) return errs::Fail(kept.error());
      return true;
    });
    if (!walked) return errs::Fail(walked.error());
    return std::move(out).Take();
  }

  /// Walks the pages from `path`, each fetched through URL and read by `handler`: each item to `item`
  /// (false stops the walk; an error ends it as the page's), then the handler's next path ("" ends it). A
  /// body that is not JSON is the reader's error; a page the handler refuses, "Error parsing JSON: " and
  /// its error. A next path that repeats a page already read, and more than MaxPages pages, end it with an
  /// error. An empty path sends nothing.
  template <class T>
  errs::Result<> GetHandledPages(std::string path, const clients::PaginatedResourcesHandler<T>& handler,
                                 const std::function<errs::Result<bool>(const T&)>& item) {
    return walkPages(std::move(path), [&](std::string_view body, std::string_view page) -> PageRead {
      auto read = handler.Resources(body, page);
      if (!read) return errs::Fail(read.error());
      for (const T& one : read->Items) {
        auto more = item(one);
        if (!more) return errs::Fail(more.error());
        if (!*more) return std::nullopt;
      }
      return std::move(read->NextPath);
    });
  }

  /// The request URL of a path: unchanged without an endpoint, else the endpoint (or the override
  /// variable's non-empty value) followed by the cleaned path.
  std::string URL(std::string_view path) const;

  const std::string& Endpoint() const { return endpoint_; }

 private:
  /// One page read from its body and path: the next path ("" for none), nullopt when the walk stops there.
  using PageRead = errs::Result<std::optional<std::string>>;
  /// The walk under GetHandledPages; `read` reads each page, its errors become "Error parsing JSON: ...".
  errs::Result<> walkPages(std::string path, const std::function<PageRead(std::string_view, std::string_view)>& read);

  std::string endpoint_;
  std::shared_ptr<plugin::PluginContext> context_;
  ClientOptions options_;
  rest::Client client_;
};

}  // namespace plugincommon
