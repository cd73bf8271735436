// The paging handlers of the platform's collections. Pulls in the JSON codec: include in .cpp files.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "api/clients/api_client.hpp"
#include "common/jsonrec/codec.hpp"

namespace clients {

namespace detail {

/// A page body read as an object with a next key (text) and a list key (kept undecoded). A body, or a
/// value, that does not decode leaves its part empty; that is not reported.
struct Envelope {
  std::string Next;
  std::optional<jsonrec::Json> List;  // absent when the key is missing
};
Envelope ReadEnvelope(std::string_view body, std::string_view nextKey, std::string_view listKey);

/// The current path with its "pagetoken" query parameter set to `token` and the query keys sorted;
/// "" when the token is empty or the path does not parse as a URL.
std::string IAMNextPath(std::string_view currentPath, const std::string& token);

/// The error of decoding a missing list ("unexpected end of JSON input").
errs::Error MissingListError();

template <class T>
errs::Result<std::vector<T>> DecodeList(const Envelope& envelope) {
  if (!envelope.List) return errs::Fail(MissingListError());
  std::vector<T> items;
  if (envelope.List->is_null()) return items;
  if (auto decoded = jsonrec::FromJson(*envelope.List, items); !decoded) return errs::Fail(decoded.error());
  return items;
}

}  // namespace detail

/// Pages with "next_url" and "resources": Cloud Foundry, ZIDO, account, resource controller and
/// resource group collections. The next path is "next_url" as it is.
template <class T>
class GenericPaginatedResourcesHandler : public PaginatedResourcesHandler<T> {
 public:
  errs::Result<Page<T>> Resources(std::string_view body, std::string_view) const override {
    const auto envelope = detail::ReadEnvelope(body, "next_url", "resources");
    auto items = detail::DecodeList<T>(envelope);
    if (!items) return errs::Fail(items.error());
    return Page<T>{std::move(*items), envelope.Next};
  }
};

/// Pages with "nextPageToken" and "items" of the identity service; the next path is the current one
/// with "pagetoken" set.
template <class T>
class IAMPaginatedResourcesHandler : public PaginatedResourcesHandler<T> {
 public:
  errs::Result<Page<T>> Resources(std::string_view body, std::string_view currentPath) const override {
    const auto envelope = detail::ReadEnvelope(body, "nextPageToken", "items");
    std::string next = detail::IAMNextPath(currentPath, envelope.Next);
    auto items = detail::DecodeList<T>(envelope);
    if (!items) return errs::Fail(items.error());
    return Page<T>{std::move(*items), std::move(next)};
  }
};

/// Pages with "next" and "resources" of the global catalog; the next path is "next" as it is.
template <class T>
class ResourceCatalogPaginatedResourcesHandler : public PaginatedResourcesHandler<T> {
 public:
  explicit ResourceCatalogPaginatedResourcesHandler(std::string baseURL) : baseURL_(std::move(baseURL)) {}

  errs::Result<Page<T>> Resources(std::string_view body, std::string_view) const override {
    const auto envelope = detail::ReadEnvelope(body, "next", "resources");
    auto items = detail::DecodeList<T>(envelope);
    if (!items) return errs::Fail(items.error());
    return Page<T>{std::move(*items), envelope.Next};
  }

  const std::string& baseURL() const { return baseURL_; }

 private:
  std::string baseURL_;
};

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
