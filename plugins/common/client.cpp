// The plug-in REST client: its token hooks on the shared token exchange, error decoding, paging and URL building.
#include "plugins/common/client.hpp"

#include <chrono>
#include <vector>

#include "api/clients/paging.hpp"
#include "api/endpoints/endpoints.hpp"
#include "common/paging/walk.hpp"
#include "common/platform/environment.hpp"
#include "common/rest/token_exchange.hpp"
#include "common/text/format.hpp"
#include "http/http.hpp"
#include "net/url/url.hpp"
#include "terminal/color.hpp"

namespace plugincommon {

std::string APIError::Error() const { return "[" + std::to_string(ErrorCode) + "] " + ErrorMessage; }

// The body's code decides the kind of error, not the HTTP status. Status 500 with
// {"code":404,"message":"gone"} gives a ResourceNotFoundError reading "[404] gone", while status
// 404 with the body "x" gives a plain error reading "[404] x". Callers that test for a missing
// resource depend on this.
errs::Error handleErrorResponse(int status, std::string_view body) {
  int64_t code = 0;
  std::string message;
  if (auto parsed = jsonrec::Parse(body); parsed && parsed->is_object()) {
    // Members that do not decode keep their zero value, as a partial decode does.
    if (auto it = parsed->find("code"); it != parsed->end() && it->is_number_integer()) code = it->get<int64_t>();
    if (auto it = parsed->find("message"); it != parsed->end() && it->is_string()) message = it->get<std::string>();
  }
  // Zero stands for a missing code, a code that is not an integer, and a literal 0 alike; in all
  // three cases a message found in the body is shown only as part of the raw body.
  if (code != 0) {
    auto api = errs::Make<APIError>(code, std::move(message));
    if (code == 404) return errs::Make<ResourceNotFoundError>(api);
    return api;
  }
  return errs::New("[" + std::to_string(status) + "] " + std::string(body));
}

std::function<std::optional<errs::Error>()> UnderivedEndpoint(std::shared_ptr<plugin::PluginContext> context,
                                                               std::string variable, TranslateFunc T) {
  // The closure shares ownership of the context and reads the API endpoint when it is called, so
  // it reports the endpoint of that moment and not the one at the client's creation.
  return [context = std::move(context), variable = std::move(variable), T = std::move(T)] {
    return endpoints::UnderivedEndpointError(variable, context->APIEndpoint(), T);
  };
}

errs::Result<> JSONValueTarget::Decode(const jsonrec::Json& value) {
  // The size is charged before the copy is made, so a value past the bound is refused without
  // being duplicated. The caller keeps its tree, which is why a copy is needed here.
  if (!paging::Hold(paging::HeapBytes(value))) return errs::Fail(paging::TooManyItems());
  Value = jsonrec::Copy(value);
  return {};
}

errs::Result<> JSONValueTarget::DecodeText(std::string_view text) {
  auto parsed = jsonrec::Parse(text);
  if (!parsed) return errs::Fail(parsed.error());
  // The tree's size is known only after parsing. On refusal the parsed tree is dropped and Value
  // keeps what it held before.
  if (!paging::Hold(paging::HeapBytes(*parsed))) return errs::Fail(paging::TooManyItems());
  Value = std::move(*parsed);
  return {};
}

Client::Client(std::string endpoint, std::shared_ptr<plugin::PluginContext> context, ClientOptions options)
    : endpoint_(std::move(endpoint)), context_(std::move(context)), options_(std::move(options)) {
  // A positive number of seconds becomes milliseconds (5 gives 5000); zero and negative values
  // both become 0.
  const int64_t seconds = context_->HTTPTimeout();
  client_ = http::NewRESTClient(
      {.InsecureSkipVerify = context_->IsSSLDisabled(),
       .Timeout = seconds > 0 ? std::chrono::milliseconds(std::chrono::seconds(seconds)) : std::chrono::milliseconds(0)},
      {});
  client_.DefaultHeader.Set("User-Agent", options_.UserAgent);
  // The defaults must be in place before options_.Token is called below, since calling an empty
  // std::function throws.
  if (!options_.Token) options_.Token = [](const plugin::PluginContext& c) { return c.IAMToken(); };
  if (!options_.RefreshToken) options_.RefreshToken = [](plugin::PluginContext& c) { return c.RefreshIAMToken(); };
  // The stored token is read once, here. Afterwards the header changes only through the Renew hook
  // in SendBuilt.
  client_.DefaultHeader.Set("Authorization", options_.Token(*context_));
  client_.DefaultHeader.Set("Accept-Language", "*");
}

rest::DoResult Client::Send(rest::Request& request, rest::Target* result) {
  // The lambda returns a copy, so the first send and the repeat both start from the caller's
  // unchanged request. Capturing by reference is enough, as SendBuilt calls it only before Send
  // returns.
  return SendBuilt([&request] { return request; }, result);
}

rest::DoResult Client::SendBuilt(const std::function<rest::Request()>& build, rest::Target* result) {
  rest::TokenExchange exchange(client_);
  exchange.Refresh = [this]() -> errs::Result<std::string> {
    auto token = options_.RefreshToken(*context_);
    if (token) return token;
    // The refresh's own error is replaced by the login hint, so callers do not see why the refresh
    // failed.
    return errs::Fail(options_.T("Login expired. Use '{{.Command}}' to relogin and try again.\n",
                                 text::Map{{"Command", terminal::EntityNameColor(context_->CLIName() + " login")}}));
  };
  // The new token goes to the default header, so the requests after this one carry it too.
  exchange.Renew = [this](rest::Request&, const std::string& token) {
    client_.DefaultHeader.Set("Authorization", token);
  };
  exchange.Decode = handleErrorResponse;
  exchange.DecodeWrapped = true;
  auto request = build();
  const std::string& url = request.rawUrl();
  // Only a request that is still a bare path is stopped; an absolute URL does not need the
  // endpoint and goes on. If the hook returns nothing, the request is sent as well.
  if (endpoint_.empty() && options_.NoEndpoint && !url.starts_with("http://") && !url.starts_with("https://")) {
    if (auto missing = options_.NoEndpoint()) return {{}, std::move(*missing)};
  }
  return exchange.Send(request, result, build);
}

rest::DoResult Client::Get(std::string_view url, rest::Target* result) {
  auto request = rest::GetRequest(URL(url));
  return Send(request, result);
}

namespace {
rest::JSONEncoder jsonBody(const jsonrec::Json& body) {
  // The encoder owns a copy of the body, so it can be run, or run again, without the caller's
  // value still being there.
  return rest::JSONEncoder{[copy = jsonrec::Copy(body)]() -> errs::Result<std::string> { return jsonrec::Dump(copy); }};
}
}  // namespace

rest::DoResult Client::Put(std::string_view url, const jsonrec::Json& body, rest::Target* result) {
  auto request = rest::PutRequest(URL(url));
  request.Body(rest::Body(jsonBody(body)));
  return Send(request, result);
}

rest::DoResult Client::Patch(std::string_view url, const jsonrec::Json& body, rest::Target* result) {
  // The method is set by name here, where the other verbs have a request maker of their own.
  auto request = rest::NewRequest(URL(url));
  request.Method("PATCH").Body(rest::Body(jsonBody(body)));
  return Send(request, result);
}

rest::DoResult Client::Post(std::string_view url, const jsonrec::Json& body, rest::Target* result) {
  auto request = rest::PostRequest(URL(url));
  request.Body(rest::Body(jsonBody(body)));
  return Send(request, result);
}

rest::DoResult Client::Delete(std::string_view url) {
  auto request = rest::DeleteRequest(URL(url));
  return Send(request, nullptr);
}

std::string Client::URL(std::string_view path) const {
  // The early return comes before the override is looked up, so the environment variable replaces
  // an endpoint but does not supply a missing one.
  if (endpoint_.empty()) return std::string(path);
  std::string prefix = endpoint_;
  if (!options_.EndpointOverrideEnv.empty()) {
    // The variable is read at each call, so a changed value applies from the next URL on. An empty
    // value counts as unset.
    if (auto env = platform::GetEnv(options_.EndpointOverrideEnv); env && !env->empty()) prefix = std::move(*env);
  }
  return prefix + net::url::CleanRequestPath(path);
}

namespace {

// One page of a listing, handed item by item to the callback as the reply is decoded (no copy of the
// page is kept): the items' texts as they stand in the page, or, where an object repeats a key, each item
// of its parsed value written compactly.
class pageTarget : public rest::ValueTarget {
 public:
  // Only a reference to the callback is kept, so it must outlive the target.
  explicit pageTarget(const std::function<errs::Result<bool>(std::string_view)>& item) : item_(item) {}

  errs::Result<> DecodeText(std::string_view text) override {
    // The items' texts are found as the page is checked, in one pass.
    std::vector<std::string_view> items;
    unsigned char list = 0;  // the first byte of the list's value
    // The callback must consume the list's value whichever way it goes, so that the scan can
    // continue behind it. The first byte is noted for the type check below, which runs only after
    // the whole page has proved readable.
    auto scanned = clients::ScanPage(text, "next", "resources", [&](jsonrec::detail::Cursor& c) {
      items.clear();
      list = c.Peek();
      if (list == '[') {
        jsonrec::detail::ItemTextsAt(c, items);
      } else {
        jsonrec::detail::SkipValue(c);
      }
      return true;
    });
    if (!scanned) return errs::Fail(scanned.error());
    // This comes before the checks on the list because a page with a repeated key is read again by
    // another road, and what this scan collected is not used for it.
    if (scanned->ReadApart) return readParsed(text);
    if (!scanned->HasList) return errs::Fail("The page has no resources.");
    // 'n' is the start of null, which passes as a list without items and so ends the walk like an
    // empty page.
    if (list != 'n' && list != '[') return notAList();
    // The page's item texts are held while they are handed out.
    if (!paging::Hold(std::uint64_t{items.capacity()} * sizeof(std::string_view))) {
      return errs::Fail(paging::TooManyItems());
    }
    return handOut(items, std::move(scanned->Next));
  }

  errs::Result<> Decode(const jsonrec::Json& value) override { return DecodeText(jsonrec::Dump(value)); }

  bool done = false;
  std::string next;

 private:
  static errs::Result<> notAList() { return errs::Fail("The page's resources are not a list."); }

  // A page read apart (an object holds a key twice): from its envelope, a parsed list's items each written
  // compactly.
  errs::Result<> readParsed(std::string_view text) {
    // The envelope gives the list either as raw bytes, whose item texts can be used directly, or
    // as a parsed value, whose items must be written out again. If neither is set, the page had no
    // list.
    auto envelope = clients::ScanEnvelope(text, "next", "resources");
    if (!envelope) return errs::Fail(envelope.error());
    std::vector<std::string_view> items;
    std::vector<std::string> written;  // the items of a parsed list
    if (envelope->ListBytes) {
      if (!envelope->ListBytes->starts_with('n') && !envelope->ListBytes->starts_with('[')) return notAList();
      items = jsonrec::ItemTexts(*envelope->ListBytes);  // none for null
    } else if (envelope->List) {
      if (!envelope->List->is_null() && !envelope->List->is_array()) return notAList();
      if (envelope->List->is_array()) {
        for (const auto& resource : *envelope->List) written.push_back(jsonrec::Dump(resource));
      }
      // The views point into the strings of `written`, so they are taken only once it is complete:
      // growth could move the strings and leave earlier views dangling. `written` must also live
      // until handOut returns.
      items.assign(written.begin(), written.end());
    } else {
      return errs::Fail("The page has no resources.");
    }
    return handOut(items, std::move(envelope->Next));
  }

  errs::Result<> handOut(const std::vector<std::string_view>& items, std::string nextPage) {
    // The page counts as the last until all items are through, so an empty page and a callback
    // that returns false both end the walk even if the page names a next one.
    done = true;
    if (items.empty()) return {};
    for (std::string_view resource : items) {
      auto more = item_(resource);
      if (!more) return errs::Fail(more.error());
      if (!*more) return {};
      // What the items became (a table's rows) passed the bound of held records.
      if (paging::HeldOver()) return errs::Fail(paging::TooManyItems());
    }
    next = std::move(nextPage);
    done = next.empty();
    return {};
  }

  const std::function<errs::Result<bool>(std::string_view)>& item_;
};

// One page read by a paging handler from its body text, once that reads as JSON.
class handledPage : public rest::ValueTarget {
 public:
  using Read = std::function<errs::Result<std::optional<std::string>>(std::string_view, std::string_view)>;
  // The reader, the page path and the translator are held by reference or view; all three must
  // outlive this target.
  handledPage(const Read& read, std::string_view page, const TranslateFunc& T) : read_(read), page_(page), T_(T) {}

  errs::Result<> DecodeText(std::string_view text) override {
    // The JSON check runs first, so a body that is not JSON gives the scanner's own error. Only
    // errors of the handler get the "Error parsing JSON" prefix.
    if (auto scanned = jsonrec::Scan(text); !scanned) return errs::Fail(scanned.error());
    auto read = read_(text, page_);
    if (!read) return errs::Fail(T_("Error parsing JSON", text::Value()) + ": " + read.error().Text());
    next = std::move(*read);
    return {};
  }

  errs::Result<> Decode(const jsonrec::Json& value) override { return DecodeText(jsonrec::Dump(value)); }

  /// The next path; nullopt when the walk stopped on this page.
  std::optional<std::string> next;

 private:
  const Read& read_;
  std::string_view page_;
  const TranslateFunc& T_;
};

}  // namespace

errs::Result<> Client::GetPaginated(const std::string& url,
                                    const std::function<errs::Result<bool>(std::string_view)>& item) {
  auto first = net::url::Parse(url);
  if (!first) return errs::Fail(first.error());
  paging::PageGuard guard(options_.T, options_.MaxPages);
  return paging::Walk(
      guard, *first, [](const net::url::URL& current) -> std::optional<std::string> { return current.Redacted(); },
      [&](const net::url::URL& current) -> errs::Result<std::optional<net::url::URL>> {
        pageTarget body(item);
        // The page's absolute URL goes straight to Send and not through Get, so neither the
        // endpoint nor its override variable is applied to it.
        auto request = rest::GetRequest(current.String());
        auto reply = Send(request, &body);
        if (reply.Error) return errs::Fail(*reply.Error);
        if (body.done) return std::nullopt;
        auto resolved = current.Parse(body.next);
        if (!resolved) return errs::Fail(resolved.error());
        // Requests carry the user's token in their default header, so a next page on another host
        // is refused before anything is sent there. The comparison is with the first page, which
        // keeps the whole walk on one server.
        if (resolved->Scheme != first->Scheme || resolved->Host != first->Host) {
          return errs::Fail(options_.T("The next page {{.URL}} is not on the server of the first page; stopped.",
                                       text::Map{{"URL", resolved->Redacted()}}));
        }
        return *resolved;
      });
}

errs::Result<> Client::walkPages(std::string path,
                                 const std::function<PageRead(std::string_view, std::string_view)>& read) {
  if (path.empty()) return {};
  paging::PageGuard guard(options_.T, options_.MaxPages);
  return paging::Walk(
      guard, std::move(path), [this](const std::string& page) -> std::optional<std::string> { return URL(page); },
      [&](const std::string& page) -> errs::Result<std::optional<std::string>> {
        handledPage body(read, page, options_.T);
        auto reply = Get(page, &body);
        if (reply.Error) return errs::Fail(*reply.Error);
        // No value means the item callback stopped the walk, and "" means the handler found no
        // further page; both end it without an error. Any other path goes back through Get and is
        // not resolved against the current page, as GetPaginated does.
        if (!body.next || body.next->empty()) return std::nullopt;
        return std::move(*body.next);
      });
}

}  // namespace plugincommon
