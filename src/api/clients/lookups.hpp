// Shared shapes of the repositories: listing paths with queries, the first record of a filtered listing,
// a GET of one record, a GET by GUID with its 404 rule, and the error of a request whose reply is not read.
// Pulls in the JSON codec: include in .cpp files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "api/clients/paging.hpp"
#include "common/rest/json.hpp"
#include "errors/errors.hpp"

namespace clients {

/// Query values in the order they are added; the builder encodes them with sorted keys.
using QueryValues = std::vector<std::pair<std::string, std::string>>;

/// `path` with the query values merged and encoded, or the builder's error.
errs::Result<std::string> QueryPath(const std::string& path, const QueryValues& query);

/// The first resource R of the listing at `path`, converted; one page at most is read. An empty
/// listing gives ModelNotFoundError of `kind` and `name`.
template <class R, class Convert, class M = std::decay_t<std::invoke_result_t<Convert, const R&>>>
errs::Result<M> FindFirst(const APIClient& client, const errs::Result<std::string>& path, Convert convert,
                          const std::string& kind, const std::string& name) {
  if (!path) return errs::Fail(path.error());
  auto first = FirstResource<R>(client, *path, convert);
  if (!first) return errs::Fail(first.error());
  if (!*first) return errs::Fail(errors::NewModelNotFoundError(kind, name));
  return std::move(**first);
}

/// A GET of `path` (a path that could not be made gives its error), the reply decoded into an R.
template <class R>
errs::Result<R> GetRecord(const APIClient& client, const errs::Result<std::string>& path) {
  if (!path) return errs::Fail(path.error());
  R record;
  rest::JSONTarget<R> target(record);
  auto sent = client.Get(*path, &target);
  if (sent.Error) return errs::Fail(*sent.Error);
  return record;
}

/// Sends `request` and decodes the reply into an R. A 404 gives ModelNotFoundError of `kind` and `name`
/// whatever else failed; a reply that never arrived has status 0 and gives its error.
template <class R>
errs::Result<R> GetByGUID(const APIClient& client, rest::Request& request, const std::string& kind,
                          const std::string& name) {
  R record;
  rest::JSONTarget<R> target(record);
  auto sent = client.SendRequest(request, &target);
  if (sent.Response.StatusCode == 404) return errs::Fail(errors::NewModelNotFoundError(kind, name));
  if (sent.Error) return errs::Fail(*sent.Error);
  return record;
}

/// `separator` ("?" or "&"), "region=" and the region escaped as a query value; "" for an empty region.
std::string RegionQuery(std::string_view separator, const std::string& region);

/// The domain as one path segment (net::url::PathSegment: a "/" in it becomes %2F); "", "." and ".." are
/// refused as "Invalid domain '..'.", since the path cleaning would drop or climb them.
errs::Result<std::string> DomainSegment(std::string_view domain);
/// The same for a template ID.
errs::Result<std::string> TemplateSegment(std::string_view id);

/// The error of a request whose reply is not read.
inline errs::Result<> Outcome(const SendResult& sent) {
  if (sent.Error) return errs::Fail(*sent.Error);
  return {};
}

}  // namespace clients
