// Request helpers shared by the resource controller repositories. Pulls in the JSON codec: include in
// .cpp files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "api/clients/api_client.hpp"
#include "api/clients/paging.hpp"
#include "common/errs/errs.hpp"
#include "common/rest/json.hpp"
#include "models/resource/json.hpp"

namespace rcv2::detail {

/// The path of one member: the collection path, "/" and the ID as one path segment (net::url::PathSegment).
errs::Result<std::string> memberPath(std::string_view collection, std::string_view id);

/// Adds `value` as a further value of the parameter `name` when it is not empty.
void addParameter(rest::Request& request, const std::string& name, const std::string& value);

/// A ModelNotFoundError of that kind naming the ID.
errs::Error notFound(std::string kind, std::string id);

/// A request's outcome as a record or an error. With `notFoundKind`, a 404 reply becomes the not-found
/// error naming `id`; every other failure is the request's error as it is.
template <class T>
errs::Result<T> recordOrError(const clients::SendResult& sent, T record,
                              const std::optional<std::string>& notFoundKind = std::nullopt,
                              const std::string& id = {}) {
  if (notFoundKind && sent.Response.StatusCode == 404) return errs::Fail(notFound(*notFoundKind, id));
  if (sent.Error) return errs::Fail(*sent.Error);
  return record;
}

/// Builds the listing request and hands each record of each page (the resource controller's page
/// form) to `step` until it answers false.
template <class T>
errs::Result<> walkPages(const clients::APIClient& client, rest::Request& request,
                         const std::function<bool(const T&)>& step) {
  auto built = request.Build();
  if (!built) return errs::Fail(built.error());
  const auto handler = clients::NewRCPaginatedResources<T>();
  auto sent = client.GetPaginated<T>(built->URL, *handler, step);
  if (sent.Error) return errs::Fail(*sent.Error);
  return {};
}

/// GET of one member, the reply decoded into a T.
template <class T>
std::pair<clients::SendResult, T> getRecord(const clients::APIClient& client, const std::string& path) {
  T record;
  rest::JSONTarget<T> target(record);
  auto sent = client.Get(path, &target);
  return {std::move(sent), std::move(record)};
}

enum class Write { Post, Patch };

/// POST or PATCH of `body` as JSON, the reply decoded into an R.
template <class R, class B>
std::pair<clients::SendResult, R> writeRecord(const clients::APIClient& client, Write method, const std::string& path,
                                              B body) {
  R record;
  rest::JSONTarget<R> target(record);
  auto sent = method == Write::Patch ? client.Patch(path, rest::JSONBody(std::move(body)), &target)
                                     : client.Post(path, rest::JSONBody(std::move(body)), &target);
  return {std::move(sent), std::move(record)};
}

/// DELETE without a body; the reply's body is not read. A 404 maps as in recordOrError.
errs::Result<> deleteMember(const clients::APIClient& client, const std::string& path,
                            const std::optional<std::string>& notFoundKind = std::nullopt,
                            const std::string& id = {});

}  // namespace rcv2::detail
