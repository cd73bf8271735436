// The paging handlers of the platform's collections. Pulls in the JSON codec: include in .cpp files.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/jsonrec/codec.hpp"

namespace clients {

/// A page body (which must outlive it) read as an object with a next key (text) and a list key (kept
/// undecoded), keys matched as the JSON records match them; the one reader of the platform's page bodies,
/// under the handlers below and the plug-ins' clients. A body, or a value, that does not decode leaves its
/// part empty; that is not reported.
struct Envelope {
  std::string Next;
  /// The list's text in the body, decoded from there; absent when the key is missing.
  std::optional<std::string_view> ListBytes;
  /// The list parsed instead, for a body where an object holds a key twice.
  std::optional<jsonrec::Json> List;
};
Envelope ReadEnvelope(std::string_view body, std::string_view nextKey, std::string_view listKey);
/// As ReadEnvelope, but a body that is not JSON is the reader's error.
errs::Result<Envelope> ScanEnvelope(std::string_view body, std::string_view nextKey, std::string_view listKey);

/// What a one-pass read of a page body (ScanPage) finds besides its list.
struct ScannedPage {
  std::string Next;  // the next key's text ("" when it is missing or not a text)
  bool Object = false;
  bool HasList = false;
  /// The list could not be read in the one pass: an object holds a key twice, or the list's reader stopped.
  /// The body is then read as ReadEnvelope reads it.
  bool ReadApart = false;
};
/// A page body read once, as ReadEnvelope and Scan read it (Scan's errors): `list` reads the list key's value
/// from the cursor (jsonrec::detail::DecodeAt, SkipValue), and reads it again, over its last reading, for a
/// member that matches better (the exact key after one that differs in letter case).
errs::Result<ScannedPage> ScanPage(std::string_view body, std::string_view nextKey, std::string_view listKey,
                                   const std::function<bool(jsonrec::detail::Cursor&)>& list);

namespace detail {

/// The current path with its "pagetoken" query parameter set to `token` and the query keys sorted;
/// "" when the token is empty or the path does not parse as a URL.
std::string IAMNextPath(std::string_view currentPath, const std::string& token);

/// The error of decoding a missing list ("unexpected end of JSON input").
errs::Error MissingListError();

template <class T>
errs::Result<std::vector<T>> DecodeList(const Envelope& envelope) {
  std::vector<T> items;
  if (envelope.ListBytes) {
    if (envelope.ListBytes->starts_with('n')) return items;
    if (auto decoded = jsonrec::FromScanned(*envelope.ListBytes, items); !decoded) return errs::Fail(decoded.error());
    return items;
  }
  if (!envelope.List) return errs::Fail(MissingListError());
  if (envelope.List->is_null()) return items;
  if (auto decoded = jsonrec::FromJson(*envelope.List, items); !decoded) return errs::Fail(decoded.error());
  return items;
}

/// A page's next key and its list decoded in one pass (ScanPage); a body that reads apart is read as
/// ReadEnvelope and DecodeList read it.
template <class T>
errs::Result<Page<T>> DecodePage(std::string_view body, std::string_view nextKey, std::string_view listKey) {
  std::vector<T> items;
  jsonrec::detail::DecodeState state;
  auto scanned = ScanPage(body, nextKey, listKey, [&](jsonrec::detail::Cursor& c) {
    items.clear();
    state = {};
    return jsonrec::detail::DecodeAt(c, items, state);
  });
  if (!scanned || !scanned->Object) return errs::Fail(MissingListError());
  if (scanned->ReadApart) {
    auto envelope = ReadEnvelope(body, nextKey, listKey);
    auto decoded = DecodeList<T>(envelope);
    if (!decoded) return errs::Fail(decoded.error());
    return Page<T>{std::move(*decoded), std::move(envelope.Next)};
  }
  if (!scanned->HasList) return errs::Fail(MissingListError());
  if (state.saved) return errs::Fail(*state.saved);
  return Page<T>{std::move(items), std::move(scanned->Next)};
}

}  // namespace detail

/// Pages with "next_url" and "resources": Cloud Foundry, ZIDO, account, resource controller and
/// resource group collections. The next path is "next_url" as it is.
template <class T>
class GenericPaginatedResourcesHandler : public PaginatedResourcesHandler<T> {
 public:
  errs::Result<Page<T>> Resources(std::string_view body, std::string_view) const override {
    return detail::DecodePage<T>(body, "next_url", "resources");
  }
};

/// Pages with "nextPageToken" and "items" of the identity service; the next path is the current one
/// with "pagetoken" set.
template <class T>
class IAMPaginatedResourcesHandler : public PaginatedResourcesHandler<T> {
 public:
  errs::Result<Page<T>> Resources(std::string_view body, std::string_view currentPath) const override {
    auto page = detail::DecodePage<T>(body, "nextPageToken", "items");
    if (!page) return page;
    page->NextPath = detail::IAMNextPath(currentPath, page->NextPath);
    return page;
  }
};

/// Pages with "next" and "resources" of the global catalog; the next path is "next" as it is.
template <class T>
class ResourceCatalogPaginatedResourcesHandler : public PaginatedResourcesHandler<T> {
 public:
  explicit ResourceCatalogPaginatedResourcesHandler(std::string baseURL) : baseURL_(std::move(baseURL)) {}

  errs::Result<Page<T>> Resources(std::string_view body, std::string_view) const override {
    return detail::DecodePage<T>(body, "next", "resources");
  }

  const std::string& baseURL() const { return baseURL_; }

 private:
  std::string baseURL_;
};

/// Pages decoded whole as a record P, whose items are of type P::Item: its TakeResources() and NextPath(), for a
/// service whose pages name the next one in a record of their own (the access groups' "next" {"href"}).
template <class P>
class RecordPaginatedResourcesHandler : public PaginatedResourcesHandler<typename P::Item> {
 public:
  using Item = typename P::Item;

  errs::Result<Page<Item>> Resources(std::string_view body, std::string_view) const override {
    P page;
    if (auto decoded = jsonrec::Unmarshal(body, page); !decoded) return errs::Fail(decoded.error());
    auto next = page.NextPath();
    if (!next) return errs::Fail(next.error());
    return Page<Item>{page.TakeResources(), std::move(*next)};
  }
};

/// The URL text of a request description, its query merged and encoded, or the builder's error.
errs::Result<std::string> RequestURL(rest::Request& request);

/// Walks the "next_url"/"resources" pages from `path`, handing each resource R to `step` until it answers
/// false; a stop is no error and fetches no further page.
template <class R>
errs::Result<> WalkResources(const APIClient& client, const std::string& path,
                             const std::function<bool(const R&)>& step) {
  const GenericPaginatedResourcesHandler<R> handler;
  auto sent = client.GetPaginated<R>(path, handler, step);
  if (sent.Error) return errs::Fail(*sent.Error);
  return {};
}

/// Walks the pages from `path`, converting each resource R with `convert` and handing the record to `step`.
template <class R, class Convert, class M = std::decay_t<std::invoke_result_t<Convert, const R&>>>
errs::Result<> StreamResources(const APIClient& client, const std::string& path, Convert convert,
                               const std::function<bool(const M&)>& step) {
  return WalkResources<R>(client, path, [&](const R& resource) { return step(std::invoke(convert, resource)); });
}

/// Every resource of every page from `path`, converted with `convert`, in reply order, beside the failure
/// that stopped the walk (the records gathered before it are kept).
template <class R, class Convert, class M = std::decay_t<std::invoke_result_t<Convert, const R&>>>
Listing<M> GatherResources(const APIClient& client, const std::string& path, Convert convert) {
  Listing<M> listing;
  auto walked = WalkResources<R>(client, path, [&](const R& resource) {
    listing.Items.push_back(std::invoke(convert, resource));
    return true;
  });
  if (!walked) listing.Error = walked.error();
  return listing;
}

/// As GatherResources, but a failure drops what was gathered.
template <class R, class Convert, class M = std::decay_t<std::invoke_result_t<Convert, const R&>>>
errs::Result<std::vector<M>> CollectResources(const APIClient& client, const std::string& path, Convert convert) {
  auto listing = GatherResources<R>(client, path, convert);
  if (listing.Error) return errs::Fail(*listing.Error);
  return std::move(listing.Items);
}

/// The first resource from `path`, converted; the walk stops there, so one page at most is read. None when
/// the listing is empty.
template <class R, class Convert, class M = std::decay_t<std::invoke_result_t<Convert, const R&>>>
errs::Result<std::optional<M>> FirstResource(const APIClient& client, const std::string& path, Convert convert) {
  std::optional<M> first;
  auto walked = WalkResources<R>(client, path, [&](const R& resource) {
    first = std::invoke(convert, resource);
    return false;
  });
  if (!walked) return errs::Fail(walked.error());
  return first;
}

template <class T>
std::shared_ptr<PaginatedResourcesHandler<T>> NewCCPaginatedResources() {
  return std::make_shared<GenericPaginatedResourcesHandler<T>>();
}
template <class T>
std::shared_ptr<PaginatedResourcesHandler<T>> NewAccountPaginatedResources() {
  return std::make_shared<GenericPaginatedResourcesHandler<T>>();
}
template <class T>
std::shared_ptr<PaginatedResourcesHandler<T>> NewRCPaginatedResources() {
  return std::make_shared<GenericPaginatedResourcesHandler<T>>();
}
template <class T>
std::shared_ptr<PaginatedResourcesHandler<T>> NewIAMPaginatedResources() {
  return std::make_shared<IAMPaginatedResourcesHandler<T>>();
}
template <class T>
std::shared_ptr<PaginatedResourcesHandler<T>> NewResourceCatalogPaginatedResources(std::string baseURL) {
  return std::make_shared<ResourceCatalogPaginatedResourcesHandler<T>>(std::move(baseURL));
}

}  // namespace clients
